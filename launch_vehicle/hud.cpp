// Head-up display lines over the host's own display, and the camera view.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "launch_vehicle.h"

namespace {

constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kGreen = 0x66FF66;
constexpr DWORD kAutopilotColour = 0x66FFFF;
constexpr double kScalePerPixel = 0.00130208;  // rows are laid out for a display 768 pixels high
constexpr double kWideAspect = 0.7284;         // H/W below this: the column moves right and up

// Rows of the lines from the inclination line on close up where a build has no third-stage line.
int LowerRowShift() { return kThreeStage ? 0 : 16; }

// Position of the column on a display of W x H pixels; rows in units of the 768-pixel layout.
class HudColumn {
public:
    HudColumn(oapi::Sketchpad *skp, int width, int height) : skp_(skp), scale_(height * kScalePerPixel) {
        if (static_cast<double>(height) / width < kWideAspect) {
            x0_ = ((width * 16) / 1024) * 10;
            y0_ = static_cast<int>(scale_ * -88);
        }
    }
    // Draws one formatted line at row k in its colour; the colour is set anew for every line.
    void Line(DWORD colour, int k, const char *format, ...) const {
        char text[256];
        va_list args;
        va_start(args, format);
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start has just set args up.
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        skp_->SetTextColor(colour);
        skp_->Text(x0_ + 10, y0_ + static_cast<int>(scale_ * k), text, static_cast<int>(std::strlen(text)));
    }

private:
    oapi::Sketchpad *skp_;
    double scale_;
    int x0_ = 0;
    int y0_ = 0;
};

}  // namespace

bool LaunchVehicle::clbkDrawHUD(int mode, const HUDPAINTSPEC *hps, oapi::Sketchpad *skp) {
    VESSEL3::clbkDrawHUD(mode, hps, skp);
    if (!hps || !skp) return true;
    const HudColumn hud(skp, hps->W, hps->H);

    if (work.payloadCount < 3) hud.Line(kGreen, 152, "P = Attach Payload");
    for (int slot = 0; slot < 3; ++slot) {
        hud.Line(kWhite, 168 + 16 * slot, "Payload_%d: %s %dkg", slot + 1, work.payloadNames[slot],
                 static_cast<int>(work.payloadMasses[slot]));
    }
    if (state.flightStage == SECOND_STAGE) {
        const double mass = GetMass();
        const double propellant = GetPropellantMass(setup.secondStageTank);
        const double isp = GetThrusterIsp(setup.stageEngines[SECOND_STAGE]);
        const double deltaV = isp * std::log(mass / (mass - propellant));
        const double rcs = GetPropellantMass(setup.rcsTank);  // kg
        hud.Line(kWhite, 216, "2nd Stage dV %0.2fm/s : RCS Prop. %0.1fkg", deltaV, rcs);
    }
    if (kThreeStage) {
        const double dry = kConfig.thirdStageDryMass;
        const double propellant = GetPropellantMass(setup.thirdStageTank);
        const double *m = work.payloadMasses;
        const double deltaV = GetThrusterIsp(setup.stageEngines[THIRD_STAGE]) *
                              std::log((propellant + dry + m[0] + m[1] + m[2]) / (dry + m[0] + m[1] + m[2]));
        hud.Line(kWhite, 232, "3rd Stage dV %0.2f m/s", deltaV);
    }
    const int k = 248 - LowerRowShift();  // row of the inclination line
    hud.Line(kWhite, k, "L = Enter Orbit Inc: %0.2f\xB0", state.targetInclination * DEG);
    hud.Line(kWhite, k + 16, "K = Enter Orbit Apogee: %dkm", static_cast<int>(state.apogeeAltitude / 1000));
    hud.Line(kWhite, k + 32, "M = Enter Orbit Perigee: %dkm", static_cast<int>(state.perigeeAltitude / 1000));
    if (state.firstStageAutopilotOn != 0 || state.upperStageAutopilotOn != 0) {
        hud.Line(kAutopilotColour, k + 48, "V = Launch Autopilot Active");
    } else {
        hud.Line(kGreen, k + 48, "V = Start Launch Autopilot");
    }
    if (state.flightStage == FIRST_STAGE) hud.Line(kGreen, k + 64, "N = Jettison 1st Stage");
    if (kThreeStage && state.flightStage == SECOND_STAGE && state.fairingJettisoned == 1) {
        hud.Line(kGreen, k + 64, "G = Spin-Up/Jettison 3rd Stage");
    }
    if (state.fairingJettisoned == 0) {
        hud.Line(kGreen, k + 80, "J = Jettison Fairing");
    } else if (work.payloadCount > 0) {
        hud.Line(kGreen, k + 80, "J = Jettison Payload");
    }
    hud.Line(kGreen, k + 96, "E = Set View +Z/-Z");
    return true;
}

void LaunchVehicle::SetCameraView() {
    SetCameraDefaultDirection(work.aftView ? _V(0, 0, -1) : _V(0, 0, 1), 0);
    oapiCameraAttach(GetHandle(), 2);
}

bool LaunchVehicle::clbkLoadGenericCockpit() {
    SetCameraView();
    return true;
}
