// Test-facing face of the stand-in host: a world on a host root that tests and the flight runner set
// up, step and look at. One world exists at a time; the module API acts on it.
//
//   vhost::HostSettings s;  s.root = "<build>";        // Modules/, Config/Vessels/, Meshes/, Scenarios/
//   vhost::HostWorld world(s);
//   world.LoadScenario("Scenarios/Default.scn", error);  // or world.CreateVessel(...)
//   world.Step(0.1);  world.SendKey(OAPI_KEY_V);  world.AnswerInputBox("300");
//   vhost::VesselView v = world.View("Vireo9");  world.Events();  world.ToJson();
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostView.h"
#include "Orbitersdk.h"

namespace vhost {

class World;

struct HostSettings {
    std::string root = ".";       // host root directory
    bool sound = false;           // the sound plug-in is loaded
    bool graphicsClient = false;  // a graphics client with its extended interface is loaded
    double timeAccel = 1.0;       // time acceleration: a frame of dt advances dt * timeAccel
};

// A text the host keeps as the modules' bytes (names, titles, log lines), as valid UTF-8: valid UTF-8
// sequences stay as they are, every other byte is read as Latin-1 ("Inc\xB0(" gives "Inc\xC2\xB0(").
OAPIFUNC std::string Utf8Text(const std::string &bytes);

// The shortest "%g" text, of at least `fewestDigits` significant digits, that reads back to the same
// double: 15 for scenario files ("1000000", not "1e+06"), 6 for messages ("1e+10").
OAPIFUNC std::string ShortestNumberText(double d, int fewestDigits);

class OAPIFUNC HostWorld {
public:
    explicit HostWorld(const HostSettings &settings);  // throws std::logic_error if a world exists
    ~HostWorld();                                      // every vessel goes (ovcExit) with the world
    HostWorld(const HostWorld &) = delete;
    HostWorld &operator=(const HostWorld &) = delete;

    // Scenarios: a path (".scn" may be left out), absolute, or relative: from the current folder when a
    // file is there, else from the host root's Scenarios/ (a name with folders that is not there from
    // the host root itself). A scenario found nowhere is an error that says where it was looked for and
    // lists the scenarios there.
    bool LoadScenario(const std::string &path, std::string &error);
    bool SaveScenario(const std::string &path, std::string &error);
    std::string ScenarioText();  // what SaveScenario would write
    // One vessel's part of that text ("NAME:CLASS" to "END"), "" when there is no such vessel: cheap
    // enough to look at the vessel's saved state after every frame.
    std::string VesselScenarioText(const std::string &name);
    std::string ResolveScenario(const std::string &path) const;  // the file LoadScenario reads ("": none)

    // oapiCreateVessel; null (and an "error" event) when it fails.
    OBJHANDLE CreateVessel(const std::string &name, const std::string &className, const VESSELSTATUS &status);
    void DeleteVessel(OBJHANDLE h);

    // One frame of dt seconds (times the time acceleration).
    void Step(double dt);
    // Frames of dt until the simulation time reaches t.
    void RunUntil(double t, double dt);
    double SimTime() const;
    double Mjd() const;

    // Switches of the platform plug-ins and the time acceleration.
    void SetSound(bool on);
    void SetGraphicsClient(bool on);
    void SetTimeAcceleration(double factor);

    // Focus vessel: keys, input boxes and the display go to it.
    OBJHANDLE Focus() const;
    bool SetFocus(const std::string &name);

    // A buffered key (down) to the focus vessel; gives its handler's result, 0 without a focus.
    int SendKey(DWORD key, bool shift = false, bool ctrl = false, bool down = true);
    // Key names as the runner's --key takes them ("V", "Shift+E", "SUBTRACT").
    static bool ParseKey(const std::string &name, DWORD &key, bool &shift, bool &ctrl);

    bool InputBoxOpen() const;
    std::string InputBoxTitle() const;
    // Hands a text to the open box; true when its callback accepted it (the box closes), false when it
    // refused it (the box stays open) or no box is open.
    bool AnswerInputBox(const std::string &text);

    // Draws the focus vessel's head-up display; its texts appear in its view (hud).
    bool DrawHud();

    // Inspection.
    std::vector<VesselView> Vessels() const;  // creation order
    bool Has(const std::string &name) const;
    VesselView View(const std::string &name) const;  // empty view (name "") when none
    VESSEL *Interface(const std::string &name) const;
    const EventLog &Events() const;
    std::string ToJson() const;  // time, vessels, events

private:
    std::unique_ptr<World> world_;
};

}  // namespace vhost
