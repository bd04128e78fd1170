// Shared by the launch pad's tests: a world on the build's host root with a pad landed at a site, and
// the rockets of the test module standing at its launch positions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostWorld.h"

namespace pad_test {

constexpr const char *kPad = "Pad";

// What stands on the pad: a rocket class of the test module (empty: nothing) at "PDA" and "PDB", and
// lines of the pad's own state appended to its block.
struct PadScene {
    std::string classA;
    std::string classB;
    std::string padLines;
    double mjd = 60000.0;
};

std::unique_ptr<vhost::HostWorld> MakeWorld(bool graphicsClient = false);
// Loads the scene into the world (the pad has the focus); fails the test when it cannot.
void Load(vhost::HostWorld &w, const PadScene &scene);
std::string ScenarioFor(const PadScene &scene);

// Main level of a rocket standing on the pad, set as its engine would.
void SetMainLevel(vhost::HostWorld &w, const std::string &rocket, double level);

// The pad's view parts the tests look at.
const vhost::AttachmentRecord &Point(const vhost::VesselView &pad, const std::string &id);
double ThrusterLevel(const vhost::VesselView &pad, int index);
std::vector<double> AnimationStates(const vhost::VesselView &pad);
std::vector<bool> LightsOn(const vhost::VesselView &pad);
// The pad's saved scenario line of a key ("UMB", "TOWER", "TIMR"), without the key; empty when none.
std::string SavedLine(vhost::HostWorld &w, const std::string &key);
// The pad's saved values for the key against the expected ones, each within 1e-12 (the numbers, not
// their texts: "0.99" for a saved "0.9900"); empty when they agree, else what differs.
std::string SavedValuesDiffer(vhost::HostWorld &w, const std::string &key, const std::string &want);

// Thruster indices in creation order.
enum Effect { VENT_B = 0, VENT_A = 1, SMOKE_B = 2, SMOKE_A = 3 };

}  // namespace pad_test
