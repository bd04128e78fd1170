// Scenario state: the vehicle's lines as saved, read back, and turned into meshes, stage set-up, mass,
// cut-off altitude, inclination and sound after creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

std::string Cls(const BuildRow &b) { return std::string("VireoTest/lvtest_") + b.module; }

std::string Fmt(const char *format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

bool Logged(const VehicleWorld &w, const std::string &text) {
    for (const vhost::Event &e : w.EventsOf("log")) {
        if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(ScenarioSave, LinesFollowTheHostsInTheirFormats) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        const std::string text = w.world.ScenarioText();
        const std::vector<std::string> lines = ModuleLines(text, "LV");
        // The inclination is the launch latitude, 28.5 deg (0.49742 rad), as the host works it out from
        // the vehicle's position.
        EXPECT_NEAR(w.State().state.targetInclination, 28.5 * 0.017453292519943295, 1e-12);
        const std::string cutoff = Fmt("%0.1f", b.cutoffFactor * 200000);
        std::vector<std::string> want = {"FAIR 0", "SRBS 0"};
        if (ThreeStage(b)) want.push_back("ANMS 0 0.0000 0 0.0000 0.0000");
        want.push_back("SOST 0 0 0 0 0");
        want.push_back("SOPR 0.4974 200000.0 200000.0 " + cutoff + " 0.00 1.5708");
        EXPECT_EQ(lines, want);
        // After the host's own lines.
        const size_t block = text.find("LV:");
        EXPECT_LT(text.find("STATUS", block), text.find("FAIR", block));
        EXPECT_LT(text.find("POS", block), text.find("FAIR", block));
    }
    // The reference build's texts with the class set-up's defaults.
    VehicleWorld w(kBuilds[1]);
    LvState f = w.State();
    f.state.cutoffAltitude = 186000;
    f.state.targetInclination = 0;
    w.Set(f);
    EXPECT_EQ(ModuleLines(w.world.ScenarioText(), "LV"),
              (std::vector<std::string>{"FAIR 0", "SRBS 0", "ANMS 0 0.0000 0 0.0000 0.0000", "SOST 0 0 0 0 0",
                                        "SOPR 0.0000 200000.0 200000.0 186000.0 0.00 1.5708"}));
    // Values far beyond the fields' usual range still fit the 256-character text: written as the
    // bound they would be read back as.
    f.state.perigeeAltitude = 1e300;
    f.state.spinPhase = -1e300;
    w.Set(f);
    for (const std::string &l : ModuleLines(w.world.ScenarioText(), "LV")) EXPECT_LE(l.size() - 5, 255u) << l;
    EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "ANMS"), "0 -1000000000.0000 0 0.0000 0.0000");
    EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "SOPR"),
              "0.0000 1000000000.0 200000.0 186000.0 0.00 1.5708");
}

TEST(ScenarioLoad, KeysValuesAndTheHostsLines) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        {
            // Lower-case key; a "SOPR" line with two numbers; an "ANMS" line; an unknown line.
            VehicleWorld w(b, VehicleScenario(Cls(b), {"sost 1 1 4 1 1", "SOPR 0.5 220000",
                                                       "ANMS 2 0.25 1 0.5 0.125", "WHATEVER 12"}));
            const LvState f = w.State();
            EXPECT_EQ(f.state.flightStage, 1);
            EXPECT_EQ(f.state.firstStageAutopilotOn, 1);
            EXPECT_EQ(f.state.ascentPhase, 4);
            EXPECT_EQ(f.state.upperStageAutopilotOn, 1);
            EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::BURN);
            EXPECT_EQ(f.state.targetInclination, 0.5);  // above the latitude's 0.4974 rad: kept
            EXPECT_EQ(f.state.perigeeAltitude, 220000.0);
            EXPECT_EQ(f.state.apogeeAltitude, 200000.0);
            EXPECT_EQ(f.state.cutoffAltitude, std::max(b.cutoffFactor * 220000, 100000.0));
            EXPECT_EQ(f.state.sequenceTimer, 0.0);
            EXPECT_EQ(f.state.pitchCommand, 1.5707963267948966);
            if (ThreeStage(b)) {
                EXPECT_EQ(f.state.spinState, 2);
                EXPECT_EQ(f.state.spinPhase, 0.25);
                EXPECT_EQ(f.state.yoyoState, 1);
                EXPECT_EQ(f.state.yoyoDeployment, 0.5);
                EXPECT_EQ(f.state.spinRate, 0.125);
                EXPECT_FALSE(Logged(w, "unknown line \"ANMS"));
            } else {
                EXPECT_TRUE(Logged(w, "unknown line \"ANMS 2 0.25 1 0.5 0.125\""));
                EXPECT_EQ(f.state.spinState, 0);
            }
            EXPECT_TRUE(Logged(w, "unknown line \"WHATEVER 12\""));
        }
        for (int stage : {7, -1, 2000000000}) {
            VehicleWorld w(b, VehicleScenario(Cls(b), {"SOST " + std::to_string(stage) + " 0 0 0 0"}));
            const int want = stage < 0 ? 0 : ThreeStage(b) ? 2 : 1;
            EXPECT_EQ(w.State().state.flightStage, want) << "SOST " << stage;
        }
        {
            // Reading stops at the first value that does not parse; out-of-range numbers saturate.
            VehicleWorld w(
                b, VehicleScenario(Cls(b), {"FAIR x", "SRBS 99999999999999999999", "SOST 0 1 oops 1 1"}));
            const LvState f = w.State();
            EXPECT_EQ(f.state.fairingJettisoned, 0);
            EXPECT_EQ(f.state.boosterGroupsSpent, 2147483647);
            EXPECT_EQ(f.state.firstStageAutopilotOn, 1);
            EXPECT_EQ(f.state.ascentPhase, 0);
            EXPECT_EQ(f.state.upperStageAutopilotOn, 0);
        }
        {
            // Flags, phases and step numbers other than the named ones are kept and saved back as
            // they came; the fairing at 2 is not on (0), so its mass does not count.
            VehicleWorld w(b, VehicleScenario(Cls(b), {"FAIR 2", "SOST 0 2 9 -1 5"}));
            const LvState f = w.State();
            EXPECT_EQ(f.state.fairingJettisoned, 2);
            EXPECT_EQ(f.state.firstStageAutopilotOn, 2);
            EXPECT_EQ(static_cast<int>(f.state.ascentPhase), 9);
            EXPECT_EQ(f.state.upperStageAutopilotOn, -1);
            EXPECT_EQ(static_cast<int>(f.state.upperStageSequence), 5);
            EXPECT_EQ(w.View().hull.emptyMass, b.emptyMassBase[0] + 5680 + (ThreeStage(b) ? 900 : 0));
            const std::string text = w.world.ScenarioText();
            EXPECT_EQ(ScenarioValue(text, "LV", "FAIR"), "2");
            EXPECT_EQ(ScenarioValue(text, "LV", "SOST"), "0 2 9 -1 5");
        }
        std::string saved;
        {
            // A real that is not finite stops the reading; larger ones are bounded, so the saved lines
            // fit and read back as they were saved.
            VehicleWorld w(b, VehicleScenario(Cls(b), {"SOPR 1e300 -1e300 nan 5", "ANMS 2 -1e308 1 inf 3"}));
            const LvState f = w.State();
            EXPECT_EQ(f.state.targetInclination, 1e9);
            EXPECT_EQ(f.state.perigeeAltitude, -1e9);
            EXPECT_EQ(f.state.apogeeAltitude, 200000.0);
            EXPECT_EQ(f.state.cutoffAltitude, 100000.0);
            if (ThreeStage(b)) {
                EXPECT_EQ(f.state.spinState, 2);
                EXPECT_EQ(f.state.spinPhase, -1e9);
                EXPECT_EQ(f.state.yoyoState, 1);
                EXPECT_EQ(f.state.yoyoDeployment, 0.0);
                EXPECT_EQ(f.state.spinRate, 0.0);
            }
            saved = w.world.ScenarioText();
        }
        VehicleWorld again(b, saved);
        EXPECT_EQ(ModuleLines(again.world.ScenarioText(), "LV"), ModuleLines(saved, "LV"));
    }
}

// Meshes that a restored state removes.
std::vector<std::string> ExpectedGone(const BuildRow &b, int spent, int fairing, int stage, int yoyo) {
    std::vector<int> gone;
    if (ThreeStage(b) && yoyo == 3) gone.push_back(MotorMeshIndex(b) + 1);
    int lowest = 0;
    if (b.boosters == 9) lowest = spent == 1 ? 10 : spent == 2 ? 7 : spent == 3 ? 4 : 0;
    if (b.boosters != 9 && spent == 1) lowest = 4;
    if (lowest > 0) {
        for (int m = lowest; m < 4 + b.boosters; ++m) gone.push_back(m);
    }
    if (fairing == 1) {
        gone.push_back(1);
        gone.push_back(2);
    }
    if (stage >= 1) gone.push_back(3);
    if (stage == 2) gone.push_back(0);
    std::sort(gone.begin(), gone.end());
    std::vector<std::string> out;
    for (int m : gone) out.push_back(std::to_string(m));
    return out;
}

TEST(PostCreation, RestoresMeshesStageAndMass) {
    for (const BuildRow &b : kBuilds) {
        const std::vector<int> states =
            b.boosters == 9 ? std::vector<int>{0, 1, 2, 3, 5} : std::vector<int>{0, 1, 2};
        for (int spent : states) {
            for (int fairing : {0, 1}) {
                for (int stage = 0; stage < (ThreeStage(b) ? 3 : 2); ++stage) {
                    for (int yoyo : ThreeStage(b) ? std::vector<int>{0, 3} : std::vector<int>{0}) {
                        SCOPED_TRACE(std::string(b.module) + " SRBS " + std::to_string(spent) + " FAIR " +
                                     std::to_string(fairing) + " stage " + std::to_string(stage) + " yo-yo " +
                                     std::to_string(yoyo));
                        VehicleWorld w(
                            b, VehicleScenario(Cls(b), {"FAIR " + std::to_string(fairing),
                                                        "SRBS " + std::to_string(spent),
                                                        "ANMS 0 0 " + std::to_string(yoyo) + " 0 0",
                                                        "SOST " + std::to_string(stage) + " 0 0 0 0"}));
                        const vhost::VesselView v = w.View();
                        EXPECT_EQ(DeletedMeshes(v), ExpectedGone(b, spent, fairing, stage, yoyo));
                        EXPECT_EQ(v.groups.size(), stage == 0 ? 7u : stage == 1 ? 7u : 1u);
                        EXPECT_EQ(v.hull.size, stage == 0 ? 20.0 : stage == 1 ? 5.0 : 3.0);
                        double base;
                        if (b.boosters == 9) {
                            base = spent >= 0 && spent <= 2 ? b.emptyMassBase[spent] : b.emptyMassBase[3];
                        } else {
                            base = spent == 0 ? b.emptyMassBase[0] : b.emptyMassBase[3];
                        }
                        const double stages = stage == 0                  ? 5680 + (ThreeStage(b) ? 900 : 0) :
                                              stage == 1 && ThreeStage(b) ? 900 :
                                                                            0;
                        EXPECT_EQ(v.hull.emptyMass, base + stages + (fairing ? 0 : 880));
                    }
                }
            }
        }
    }
}

TEST(PostCreation, CutoffRuleAndInclinationFromTheLatitude) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        for (double perigee : {50000.0, 100000.0, 200000.0}) {
            VehicleWorld w(b,
                           VehicleScenario(Cls(b), {"SOPR 0 " + Fmt("%0.1f", perigee) + " 300000 123 0 1"}));
            EXPECT_EQ(w.State().state.cutoffAltitude, std::max(b.cutoffFactor * perigee, 100000.0))
                << perigee;
        }
    }
    const double deg = 0.017453292519943295;
    const struct {
        double latitude;     // deg
        double inclination;  // deg, loaded
        double want;         // deg
    } cases[] = {{28.5, 0, 28.5}, {-5, 0, -5}, {28.5, -30, -30}, {28.5, 10, 28.5}, {-5, 3, -5}};
    for (const auto &c : cases) {
        VehicleWorld w(
            kBuilds[1],
            VehicleScenario(Cls(kBuilds[1]), {"SOPR " + Fmt("%0.6f", c.inclination * deg)}, c.latitude));
        EXPECT_NEAR(w.State().state.targetInclination, c.want * deg, 1e-6)
            << c.latitude << " " << c.inclination;
    }
    // A vessel made in flight starts from the defaults: 0.95 x 200000 m and the launch latitude.
    {
        VehicleWorld w(kBuilds[1]);
        EXPECT_EQ(w.State().state.cutoffAltitude, 190000.0);
        EXPECT_NEAR(w.State().state.targetInclination, 28.5 * deg, 1e-9);
    }
    EXPECT_EQ(VehicleWorld(kBuilds[5]).State().state.cutoffAltitude, 196000.0);
}

// The attitude rate cap is not saved: a loaded flight starts again from the default 5 deg/s, whatever
// its ascent phase, and only the end of a roll programme flown after the load sets 2 deg/s.
TEST(PostCreation, RateCapStartsAtFiveDegreesPerSecondAfterALoad) {
    const double deg = 0.017453292519943295;
    for (const BuildRow &b : {kBuilds[1], kBuilds[10]}) {
        for (const char *sost : {"SOST 0 1 0 0 0", "SOST 0 1 1 0 0", "SOST 0 1 2 0 0", "SOST 0 1 3 0 0",
                                 "SOST 0 1 4 0 0", "SOST 1 0 6 1 1", "SOST 1 0 0 0 0"}) {
            VehicleWorld w(b, VehicleScenario(Cls(b), {sost}));
            EXPECT_EQ(w.State().work.maxAttitudeRate, 5 * deg) << b.module << " " << sost;
        }
    }
}

TEST(PostCreation, SoundWithAndWithoutThePlugIn) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        {
            WorldOptions o;
            o.sound = true;
            VehicleWorld w(b, o);
            std::vector<std::string> calls;
            for (const vhost::Event &e : w.EventsOf("sound")) calls.push_back(e.text);
            EXPECT_EQ(calls,
                      (std::vector<std::string>{
                          "ConnectToOrbiterSoundDLL LV -> 0",
                          "SoundLoadVesselWave 0 1 Sound\\Vessel\\countdown1.wav 0",
                          "SoundLoadVesselWave 0 2 Sound\\Vessel\\undocking.wav 4", "SoundSetOption 0 16 0",
                          "SoundSetOption 0 1 0", "SoundSetOption 0 12 0", "SoundSetOption 0 13 0",
                          "SoundSetOption 0 14 0", "SoundSetOption 0 17 0", "SoundSetOption 0 11 0"}));
            EXPECT_EQ(w.State().work.soundId, 0);
        }
        {
            VehicleWorld w(b);
            EXPECT_EQ(w.State().work.soundId, -1);
            ASSERT_TRUE(w.Call("JettisonFairing"));
            ASSERT_TRUE(w.Call("JettisonFirstStage"));
            if (ThreeStage(b)) {
                ASSERT_TRUE(w.Call("JettisonSecondStage"));
            }
            w.world.Step(0.1);
            EXPECT_TRUE(w.EventsOf("sound").empty());
            EXPECT_TRUE(w.world.Has("Vireo2_Stg1"));
        }
    }
}

// Every tank that holds propellant a fill of its own and every thruster a level of its own, with as
// many digits as a double holds: the host's level lines grow long, and a level that lands on another
// tank or thruster shows.
void DistinctLevels(VESSEL *v) {
    for (DWORD i = 0; i < v->GetPropellantCount(); ++i) {
        PROPELLANT_HANDLE t = v->GetPropellantHandleByIndex(i);
        if (v->GetPropellantMass(t) > 0) v->SetPropellantMass(t, v->GetPropellantMaxMass(t) * (i + 1) / 13.0);
    }
    for (DWORD i = 0; i < v->GetThrusterCount(); ++i) {
        v->SetThrusterLevel(v->GetThrusterHandleByIndex(i), (i + 1) / 97.0);
    }
}

// The vehicle's block after each save of a save-load chain, starting from a vehicle brought to a stage
// with its tanks and thrusters at levels of their own.
std::vector<std::vector<std::string>> SaveLoadChain(const BuildRow &b, const std::vector<const char *> &ops,
                                                    bool spin) {
    std::vector<std::vector<std::string>> saves;
    std::string text;
    {
        VehicleWorld w(b);
        for (const char *op : ops) EXPECT_TRUE(w.Call(op)) << op;
        DistinctLevels(w.vessel);
        if (spin && ThreeStage(b)) {
            LvState f = w.State();
            f.state.spinState = SPINNING;
            f.state.spinPhase = 0.123456;
            f.state.spinRate = 0.25;
            f.state.yoyoDeployment = 0.5;
            f.state.sequenceTimer = 12.345;
            f.state.firstStageAutopilotOn = 0;
            f.state.upperStageAutopilotOn = 1;
            f.state.ascentPhase = STAGED;
            f.state.upperStageSequence = UpperStageSequence::BURN;
            w.Set(f);
        }
        text = w.world.ScenarioText();
        saves.push_back(VesselLines(text, "LV"));
    }
    for (int round = 0; round < 2; ++round) {
        VehicleWorld w(b, text);
        text = w.world.ScenarioText();
        saves.push_back(VesselLines(text, "LV"));
    }
    return saves;
}

TEST(ScenarioRoundTrip, SaveLoadSaveIsStableAtEveryStage) {
    const std::vector<std::vector<const char *>> stages = {
        {},
        {"JettisonFairing"},
        {"JettisonFairing", "JettisonFirstStage"},
        {"JettisonFirstStage", "JettisonFairing", "JettisonSecondStage"},
        {"JettisonFirstStage", "JettisonFairing", "JettisonSecondStage", "ReleaseYoyos"},
    };
    for (const BuildRow &b : kBuilds) {
        for (size_t s = 0; s < stages.size(); ++s) {
            if (!ThreeStage(b) && s >= 3) continue;
            for (bool spin : {false, true}) {
                SCOPED_TRACE(std::string(b.module) + " stage " + std::to_string(s) +
                             (spin ? " spinning" : ""));
                const auto saves = SaveLoadChain(b, stages[s], spin);
                ASSERT_EQ(saves.size(), 3u);
                EXPECT_FALSE(saves[2].empty());
                EXPECT_EQ(saves[1], saves[2]);
                // No line is too long for the host to read back.
                for (const std::string &line : saves[0]) EXPECT_LE(line.size(), 255u) << line;
                // The first save reads back as itself too, values held at more digits than their
                // lines print included; only a third stage set spinning by hand comes back with its
                // table done.
                if (!spin || s < 3) {
                    EXPECT_EQ(saves[0], saves[1]);
                }
            }
        }
    }
}

// A countdown clock loaded at the bound of a saved value (1e9 s) runs in flight and is saved; the save
// reads back as it was saved, and the clock stays at the bound.
TEST(ScenarioRoundTrip, CountdownClockAtTheBoundOfASavedValueReadsBackAsSaved) {
    const BuildRow &b = kBuilds[1];
    std::string saved;
    {
        VehicleWorld w(b,
                       VehicleScenario(Cls(b), {"SOST 0 1 0 0 0", "SOPR 0.5 200000 200000 186000 5e9 1.2"}));
        ASSERT_EQ(w.State().state.sequenceTimer, 1e9) << "set-up: the loader bounds the clock";
        ASSERT_TRUE(w.State().state.firstStageAutopilotOn);
        for (int i = 0; i < 10; ++i) w.world.Step(0.5);
        EXPECT_EQ(w.State().state.sequenceTimer, 1e9);
        saved = w.world.ScenarioText();
    }
    std::string sopr = ScenarioValue(saved, "LV", "SOPR");
    ASSERT_GE(std::count(sopr.begin(), sopr.end(), ' '), 4) << sopr;
    for (int field = 0; field < 4; ++field) sopr.erase(0, sopr.find(' ') + 1);
    EXPECT_EQ(sopr.substr(0, sopr.find(' ')), "1000000000.00");
    VehicleWorld again(b, saved);
    EXPECT_EQ(again.State().state.sequenceTimer, 1e9);
    EXPECT_EQ(ModuleLines(again.world.ScenarioText(), "LV"), ModuleLines(saved, "LV"));
}

// Only the spin table's last turn sheds the second stage. A saved third stage whose table still turns
// (a hand-made or damaged file) comes back with its table done, and turning on sheds nothing: no second
// spent stage, no second shift of the centre of gravity.
TEST(ScenarioRestore, ThirdStageWithATurningTableShedsNoSecondStage) {
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        for (const char *anms : {"ANMS 1 0.5 0 0 0.1", "ANMS 2 0.999 0 0 0.25"}) {
            SCOPED_TRACE(std::string(b.module) + " " + anms);
            VehicleWorld w(b, VehicleScenario(Cls(b), {"FAIR 1", "SRBS 3", anms, "SOST 2 0 6 0 2"}));
            ASSERT_EQ(w.State().state.flightStage, THIRD_STAGE);
            const size_t log = w.LogSize();
            for (int i = 0; i < 20; ++i) w.world.Step(0.1);
            EXPECT_EQ(w.CreatedSince(log), std::vector<std::string>{});
            EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "ANMS").substr(0, 2), "3 ");
        }
    }
}

// A third stage saved in flight is restored where it was: the restore's shift of the centre of gravity
// moves its geometry onto the saved position, not the vessel away from it.
TEST(ScenarioRoundTrip, RestoredThirdStageKeepsItsPosition) {
    WorldOptions free;
    free.free = true;
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        SCOPED_TRACE(b.module);
        std::string saved;
        {
            VehicleWorld w(b, free);
            for (const char *op : {"JettisonFirstStage", "JettisonFairing", "JettisonSecondStage"}) {
                ASSERT_TRUE(w.Call(op)) << op;
            }
            saved = w.world.ScenarioText();
        }
        VehicleWorld w(b, saved);
        ASSERT_EQ(w.State().state.flightStage, THIRD_STAGE);
        const std::string again = w.world.ScenarioText();
        for (const char *key : {"RPOS", "RVEL", "AROT"}) {
            EXPECT_EQ(ScenarioValue(again, "LV", key), ScenarioValue(saved, "LV", key)) << key;
        }
    }
}

}  // namespace
}  // namespace lvtest
