// HostWorld: the world a test or the runner drives.
#include "HostWorld.h"

#include <stdexcept>

#include "input.h"
#include "lifecycle.h"
#include "scenario.h"
#include "view.h"

namespace vhost {

// Only one world may exist at a time, since the module API functions reach it through
// CurrentWorld; the settings are copied first, and the world becomes current only once it is
// built.
HostWorld::HostWorld(const HostSettings &s) {
    if (CurrentWorld()) throw std::logic_error("a host world exists already");
    Settings settings;
    settings.root = s.root;
    settings.sound = s.sound;
    settings.graphicsClient = s.graphicsClient;
    settings.timeAccel = s.timeAccel;
    world_ = std::make_unique<World>(settings);
    SetCurrentWorld(world_.get());
}

// Shutdown order: closing begins, every vessel is marked dying and the deletions run while the
// world is still current, so module callbacks made during deletion still reach it; only then is
// the current world cleared.
HostWorld::~HostWorld() {
    world_->BeginClosing();
    for (const auto &v : world_->vessels) MarkDying(*world_, *v);
    RunDeletions(*world_);
    SetCurrentWorld(nullptr);
}

std::string HostWorld::ResolveScenario(const std::string &path) const {
    return vhost::ResolveScenario(*world_, path);
}

bool HostWorld::LoadScenario(const std::string &path, std::string &error) {
    return vhost::LoadScenario(*world_, path, error);
}

bool HostWorld::SaveScenario(const std::string &path, std::string &error) {
    return vhost::SaveScenario(*world_, path, error);
}

std::string HostWorld::ScenarioText() { return vhost::ScenarioText(*world_); }

std::string HostWorld::VesselScenarioText(const std::string &name) {
    Vessel *v = world_->FindByName(name);
    // A vessel marked dying but not yet deleted counts as absent here and gives an empty text.
    return v && !v->dying ? vhost::VesselScenarioText(*world_, *v) : std::string();
}

OBJHANDLE HostWorld::CreateVessel(const std::string &name, const std::string &className,
                                  const VESSELSTATUS &status) {
    return oapiCreateVessel(name.c_str(), className.c_str(), status);
}

void HostWorld::DeleteVessel(OBJHANDLE h) { oapiDeleteVessel(h); }

// dt is the caller's step; the frame advances dt times the time acceleration, so dt 0.1 at a
// factor of 10 makes a 1 s frame.
void HostWorld::Step(double dt) { StepFrame(*world_, dt * world_->settings.timeAccel); }

void HostWorld::RunUntil(double t, double dt) {
    // A zero, negative or NaN dt returns at once. Without this the loop would never end; the 1e-9
    // margin keeps the rounding of summed steps from adding one more step just short of t.
    if (!(dt > 0)) return;
    while (world_->simTime + 1e-9 < t) Step(dt);
}

double HostWorld::SimTime() const { return world_->simTime; }
double HostWorld::Mjd() const { return world_->Mjd(); }

void HostWorld::SetSound(bool on) { world_->settings.sound = on; }
void HostWorld::SetGraphicsClient(bool on) { world_->settings.graphicsClient = on; }
void HostWorld::SetTimeAcceleration(double factor) { world_->settings.timeAccel = factor; }

OBJHANDLE HostWorld::Focus() const { return oapiGetFocusObject(); }

bool HostWorld::SetFocus(const std::string &name) {
    Vessel *v = world_->FindByName(name);
    if (!v) return false;
    // Focus is kept as the vessel's id and is turned back into a handle wherever it is used.
    world_->focus = v->id;
    return true;
}

int HostWorld::SendKey(DWORD key, bool shift, bool ctrl, bool down) {
    Vessel *v = world_->Find(reinterpret_cast<OBJHANDLE>(world_->focus));
    // With no focused vessel, or a dying one, no key is delivered and the result is 0.
    if (!v || v->dying) return 0;
    return DeliverKey(*world_, *v, key, down, shift, ctrl);
}

bool HostWorld::ParseKey(const std::string &name, DWORD &key, bool &shift, bool &ctrl) {
    return ParseKeyName(name, key, shift, ctrl);
}

bool HostWorld::InputBoxOpen() const { return world_->inputBox != nullptr; }

std::string HostWorld::InputBoxTitle() const {
    return world_->inputBox ? world_->inputBox->title : std::string();
}

bool HostWorld::AnswerInputBox(const std::string &text) {
    bool accepted = false;
    // True only when a box was open and its callback accepted the text; the call's own result says
    // only that a box was open.
    return vhost::AnswerInputBox(*world_, text, accepted) && accepted;
}

bool HostWorld::DrawHud() {
    Vessel *v = world_->Find(reinterpret_cast<OBJHANDLE>(world_->focus));
    // No HUD is drawn without a focused vessel.
    return v && vhost::DrawHud(*world_, *v);
}

std::vector<VesselView> HostWorld::Vessels() const {
    std::vector<VesselView> out;
    for (const auto &v : world_->vessels) out.push_back(MakeView(*world_, *v));
    return out;
}

// Has, View and Interface go by FindByName alone, with no check for a dying vessel.
bool HostWorld::Has(const std::string &name) const { return world_->FindByName(name) != nullptr; }

VesselView HostWorld::View(const std::string &name) const {
    Vessel *v = world_->FindByName(name);
    // An unknown name gives a default-built view.
    return v ? MakeView(*world_, *v) : VesselView{};
}

VESSEL *HostWorld::Interface(const std::string &name) const {
    Vessel *v = world_->FindByName(name);
    return v ? v->iface : nullptr;
}

const EventLog &HostWorld::Events() const { return world_->events; }

std::string HostWorld::ToJson() const { return WorldJson(*world_); }

}  // namespace vhost
