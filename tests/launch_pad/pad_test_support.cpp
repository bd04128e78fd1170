/*
 * Helpers for the launch pad tests: they build a host world, write a generated scenario to a
 * temporary file and load it, and then read results back. Results come either from a vessel's view
 * or from the text of the saved scenario. The saved text is scanned from the pad's header line to
 * its first END, so only the pad's own block is read.
 */
#include "pad_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "temp_dir.h"

namespace pad_test {

namespace {

// An empty class gives no block at all. Otherwise the rocket is landed at the pad's site, and its
// ATTACHED line binds the rocket's attachment 0 to the pad's point numbered by point: 0 is PDA and
// 1 is PDB, the order the pad creates them.
std::string RocketBlock(const std::string &name, const std::string &cls, int point) {
    if (cls.empty()) return "";
    return name + ":" + cls +
           "\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 0\n  ATTACHED 0:" + std::to_string(point) +
           "," + kPad + "\nEND\n";
}

}  // namespace

std::unique_ptr<vhost::HostWorld> MakeWorld(bool graphicsClient) {
    vhost::HostSettings s;
    s.root = VIREO_HOST_ROOT;
    s.graphicsClient = graphicsClient;
    return std::make_unique<vhost::HostWorld>(s);
}

// The date is printed with six decimals. padLines is inserted verbatim just before the pad's END,
// so each of its lines must carry its own two-space indent and trailing newline.
std::string ScenarioFor(const PadScene &scene) {
    char date[64];
    std::snprintf(date, sizeof date, "%.6f", scene.mjd);
    return std::string("BEGIN_DESC\nLaunch pad test\nEND_DESC\n\n") +
           "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD " + date + "\nEND_ENVIRONMENT\n\n" +
           "BEGIN_FOCUS\n  Ship " + kPad + "\nEND_FOCUS\n\n" + "BEGIN_SHIPS\n" + kPad +
           ":bastion\n  STATUS Landed Earth\n  POS -80.6 28.6\n  HEADING 0\n" + scene.padLines + "END\n" +
           RocketBlock("RocketA", scene.classA, 0) + RocketBlock("RocketB", scene.classB, 1) + "END_SHIPS\n";
}

void Load(vhost::HostWorld &w, const PadScene &scene) {
    std::string error;
    // The host's error text is streamed into the failure message. Because this is a void helper,
    // the ASSERT ends only Load, not the calling test.
    ASSERT_TRUE(w.LoadScenario(vtest::ProcessTempDir().Write("pad.scn", ScenarioFor(scene)), error)) << error;
}

void SetMainLevel(vhost::HostWorld &w, const std::string &rocket, double level) {
    VESSEL *v = w.Interface(rocket);
    ASSERT_NE(v, nullptr) << rocket;
    v->SetThrusterGroupLevel(THGROUP_MAIN, level);
}

// For an unknown id this records a non-fatal failure and returns a static default record, so the
// caller can still read fields and go on checking.
const vhost::AttachmentRecord &Point(const vhost::VesselView &pad, const std::string &id) {
    for (const vhost::AttachmentRecord &a : pad.attachments)
        if (a.id == id) return a;
    static const vhost::AttachmentRecord none;
    ADD_FAILURE() << "no attachment point " << id;
    return none;
}

// at() throws std::out_of_range for an index past the pad's thrusters instead of reading beyond
// them.
double ThrusterLevel(const vhost::VesselView &pad, int index) { return pad.thrusters.at(index).level; }

std::vector<double> AnimationStates(const vhost::VesselView &pad) {
    std::vector<double> states;
    for (const vhost::AnimationRecord &a : pad.animations) states.push_back(a.state);
    return states;
}

std::vector<bool> LightsOn(const vhost::VesselView &pad) {
    std::vector<bool> on;
    for (const vhost::LightRecord &l : pad.lights) on.push_back(l.active);
    return on;
}

// The match prefix ends with a space, so "UMB" never matches a "UMBX" line, and a saved key with
// nothing after it is not found. The first matching line inside the block wins.
std::string SavedLine(vhost::HostWorld &w, const std::string &key) {
    std::istringstream text(w.ScenarioText());
    std::string line;
    bool inPad = false;
    while (std::getline(text, line)) {
        if (line.rfind(std::string(kPad) + ":", 0) == 0) inPad = true;
        if (inPad && line == "END") break;
        const std::string prefix = "  " + key + " ";
        if (inPad && line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    }
    return "";
}

// Wanted values are read one by one; a saved text that runs out early differs at the first wanted
// number it cannot supply. Once every wanted value has matched, any further saved number still
// counts as a difference.
std::string SavedValuesDiffer(vhost::HostWorld &w, const std::string &key, const std::string &want) {
    const std::string saved = SavedLine(w, key);
    std::istringstream a(saved), b(want);
    double x = 0, y = 0;
    while (b >> y) {
        if (!(a >> x) || std::fabs(x - y) > 1e-12) return key + " " + saved + ", not " + want;
    }
    return a >> x ? key + " " + saved + " holds more than " + want : std::string();
}

}  // namespace pad_test
