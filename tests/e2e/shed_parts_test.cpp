// The default flight seen frame by frame: every part the vehicle sheds starts at its release point on
// the vehicle as it is at the end of the frame, and long frames keep every vessel finite.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "HostWorld.h"

namespace {

struct ShedPart {
    const char *prefix;  // object names that start with it
    double offset;       // m, distance of the release point from the vehicle's origin
};
// Release points of the vehicle's separations (vessel frame, m): boosters (1.7, 0, -22.2) turned
// about z, core (0, 0, -14.8), fairing halves (0, 0, 5), second stage at the origin, yo-yo weights of
// the Star 37FM build (0, +-4, 0.32). The second stage leaves from where the vehicle's origin was, and
// the third stage's centre of gravity then lies 3.78 m ahead of it.
const ShedPart kParts[] = {
    {"Vireo_SRB_", 22.2649}, {"Vireo2_Stg1", 14.8},   {"Vireo_Fair_", 5.0},
    {"Vireo2_Stg2", 3.78},   {"Vireo_Yoyo_", 4.0128},
};

VECTOR3 Pos(VESSEL *v) {
    VECTOR3 p;
    v->GetRelativePos(v->GetSurfaceRef(), p);
    return p;
}

std::unique_ptr<vhost::HostWorld> DefaultFlight() {
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    auto world = std::make_unique<vhost::HostWorld>(settings);
    std::string error;
    EXPECT_TRUE(world->LoadScenario("Scenarios/Default.scn", error)) << error;
    return world;
}

TEST(ShedParts, EveryPartStartsAtItsReleasePointWithinAMetre) {
    auto world = DefaultFlight();
    std::map<std::string, double> seen;  // name -> distance from the vehicle in its first frame
    bool spun = false, fired = false;
    while (world->SimTime() < 760.0) {
        world->Step(0.1);
        VESSEL *lv = world->Interface("Vireo9");
        ASSERT_NE(lv, nullptr);
        // The user's steps: spin-up and release of the third stage, then its motor.
        if (!spun && world->SimTime() > 650.0) spun = world->SendKey(OAPI_KEY_G) == 1;
        if (!fired && world->Has("Vireo2_Stg2")) {
            lv->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
            fired = true;
        }
        for (const vhost::VesselView &v : world->Vessels()) {
            if (v.name == "Vireo9" || v.name == "Bastion" || seen.count(v.name)) continue;
            seen[v.name] = length(Pos(world->Interface(v.name)) - Pos(lv));
        }
    }
    ASSERT_EQ(seen.size(), 15u) << "nine boosters, core, two fairing halves, second stage, two weights";
    for (const auto &s : seen) {
        const ShedPart *part = nullptr;
        for (const ShedPart &p : kParts)
            if (s.first.rfind(p.prefix, 0) == 0) part = &p;
        ASSERT_NE(part, nullptr) << s.first;
        EXPECT_NEAR(s.second, part->offset, 1.0) << s.first << " one frame after its separation";
    }
}

TEST(ShedParts, DefaultFlightWithTwoSecondFramesStaysFinite) {
    auto world = DefaultFlight();
    world->RunUntil(900.0, 2.0);
    for (const vhost::VesselView &v : world->Vessels()) {
        SCOPED_TRACE(v.name);
        for (double x :
             {v.rpos.x, v.rpos.y, v.rpos.z, v.rvel.x, v.rvel.y, v.rvel.z, v.vrot.x, v.vrot.y, v.vrot.z})
            EXPECT_TRUE(std::isfinite(x));
        EXPECT_LT(length(v.vrot), 10.0) << "no runaway tumble";
    }
    for (const vhost::Event &e : world->Events()) EXPECT_NE(e.kind, "error") << e.vessel << ": " << e.text;
}

}  // namespace
