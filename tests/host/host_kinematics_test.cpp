// Kinematic queries and frame conversions over the world's state: a landed vessel on the turning
// body, a free vessel's frames, and a child placed on its parent's attachment point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host_test_support.h"

using namespace vhost_test;

namespace {

constexpr double kRadius = 6371010.0;        // m
constexpr double kOmega = 2 * PI / 86164.1;  // rad/s

void ExpectVec(const VECTOR3 &a, const VECTOR3 &b, double tol, const char *what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(HostKinematics, LandedVesselStandsAtItsPlaceAndTurnsWithTheSurface) {
    struct Case {
        double lngDeg, latDeg, headingDeg;
    };
    const Case cases[] = {{-80.6, 28.6, 90}, {0, 0, 0}, {135, -45, 200}, {10, 89, 45}};
    for (const Case &c : cases) {
        auto w = MakeWorld();
        double lng = c.lngDeg * RAD, lat = c.latDeg * RAD, hdg = c.headingDeg * RAD;
        OBJHANDLE h = w->CreateVessel("L", "HostTest/hosttest", LandedStatus(lng, lat, hdg));
        VESSEL *v = oapiGetVesselInterface(h);
        for (int frame = 0; frame < 2; ++frame) {
            // The test module's touchdown points put its origin 2 m above the ground, y up, nose forward.
            double elng, elat, erad;
            EXPECT_EQ(v->GetEquPos(elng, elat, erad), oapiGetGbodyByName("Earth"));
            EXPECT_NEAR(elng, lng, 1e-9);
            EXPECT_NEAR(elat, lat, 1e-9);
            EXPECT_NEAR(erad, kRadius + 2.0, 1e-6);
            EXPECT_NEAR(v->GetAltitude(), 2.0, 1e-6);
            EXPECT_NEAR(v->GetAltitude(ALTMODE_GROUND), 2.0, 1e-6);
            VECTOR3 hz;
            v->HorizonRot(_V(0, 0, 1), hz);
            ExpectVec(hz, _V(std::sin(hdg), 0, std::cos(hdg)), 1e-9, "nose along the heading");
            v->HorizonRot(_V(0, 1, 0), hz);
            ExpectVec(hz, _V(0, 1, 0), 1e-9, "up is up");
            v->HorizonRot(_V(1, 0, 0), hz);
            ExpectVec(hz, _V(std::cos(hdg), 0, -std::sin(hdg)), 1e-9, "right wing");
            VECTOR3 back;
            v->HorizonInvRot(_V(0.3, -0.4, 0.5), back);
            v->HorizonRot(back, hz);
            ExpectVec(hz, _V(0.3, -0.4, 0.5), 1e-12, "HorizonInvRot undoes HorizonRot");
            // Relative to the body's centre it moves east with the surface.
            VECTOR3 rv;
            MATRIX3 R;
            v->GetRelativeVel(v->GetSurfaceRef(), rv);
            v->GetRotationMatrix(R);
            v->HorizonRot(tmul(R, rv), hz);
            ExpectVec(hz, _V(kOmega * (kRadius + 2.0) * std::cos(lat), 0, 0), 1e-6, "surface velocity");
            EXPECT_NEAR(v->GetGroundspeed(), 0.0, 1e-9);
            VECTOR3 gs;
            ASSERT_TRUE(v->GetGroundspeedVector(FRAME_HORIZON, gs));
            ExpectVec(gs, _V(0, 0, 0), 1e-9, "ground speed vector");
            EXPECT_EQ(v->GetFlightStatus() & 1, 1);
            w->RunUntil(3600.0, 10.0);  // an hour later it stands at the same place
        }
    }
}

TEST(HostKinematics, FrameConversionsOfAFreeVesselAgree) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 1e5, -2e5), _V(10, 20, 7500));
    s.arot = _V(0.3, -0.7, 1.1);
    s.vrot = _V(0.01, 0, 0);
    OBJHANDLE h = w->CreateVessel("F", "HostTest/hosttest", s);
    VESSEL *v = oapiGetVesselInterface(h);
    VECTOR3 p = _V(1, 2, 3), g, back, rel, rot;
    v->Local2Global(p, g);
    v->Global2Local(g, back);
    ExpectVec(back, p, 1e-4, "Global2Local undoes Local2Global (global values are 1 AU large)");
    v->Local2Rel(p, rel);
    v->GlobalRot(p, rot);
    ExpectVec(rel, s.rpos + rot, 1e-9, "Local2Rel is rpos plus the rotated vector");
    VESSELSTATUS back2;
    v->GetStatus(back2);
    ExpectVec(back2.arot, s.arot, 1e-12, "orientation angles");
    ExpectVec(back2.rpos, s.rpos, 0, "position");
    // A positive x rate lifts the nose towards +y.
    VECTOR3 nose0, nose1;
    v->GlobalRot(_V(0, 0, 1), nose0);
    w->Step(1.0);
    v->GlobalRot(_V(0, 0, 1), nose1);
    VECTOR3 up;
    v->GlobalRot(_V(0, 1, 0), up);
    EXPECT_GT(dotp(nose1 - nose0, up), 0.0);
}

TEST(HostKinematics, ChildSitsOnItsParentsPointAndDetachesWithTheGivenSpeed) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    s.arot = _V(0.2, 0.4, -0.3);
    OBJHANDLE p = w->CreateVessel("P", "HostTest/hosttest", s);
    OBJHANDLE c = w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(0, 0, 0), _V(0, 0, 0)));
    VESSEL *pv = oapiGetVesselInterface(p), *cv = oapiGetVesselInterface(c);
    ATTACHMENTHANDLE pa = pv->GetAttachmentHandle(false, 0), ca = cv->GetAttachmentHandle(true, 0);
    ASSERT_TRUE(pv->AttachChild(c, pa, ca));
    EXPECT_FALSE(cv->AttachChild(p, cv->GetAttachmentHandle(false, 0), pv->GetAttachmentHandle(true, 0)))
        << "a loop of attachments";
    EXPECT_EQ(pv->GetAttachmentStatus(pa), c);
    EXPECT_EQ(cv->GetAttachmentStatus(ca), p);
    // The child's point (0,-2,0) lies on the parent's point (0,2,0), directions opposite.
    VECTOR3 pp, cp, pd, cd;
    pv->Local2Rel(_V(0, 2, 0), pp);
    cv->Local2Rel(_V(0, -2, 0), cp);
    ExpectVec(cp, pp, 1e-6, "points meet");
    pv->GlobalRot(_V(0, 1, 0), pd);
    cv->GlobalRot(_V(0, -1, 0), cd);
    ExpectVec(cd, -pd, 1e-12, "directions opposite");
    w->Step(10.0);
    cv->Local2Rel(_V(0, -2, 0), cp);
    pv->Local2Rel(_V(0, 2, 0), pp);
    ExpectVec(cp, pp, 1e-6, "still there after a step");
    pv->SetAttachmentParams(pa, _V(0, 3, 0), _V(0, 1, 0), _V(1, 0, 0));
    pv->Local2Rel(_V(0, 3, 0), pp);
    cv->Local2Rel(_V(0, -2, 0), cp);
    ExpectVec(cp, pp, 1e-6, "follows a moved point at once");
    EXPECT_EQ(oapiGetMass(p), pv->GetEmptyMass() + pv->GetPropellantMass(pv->GetPropellantHandleByIndex(0)));
    ASSERT_TRUE(pv->DetachChild(pa, 3.0));
    VECTOR3 pvel, cvel;
    pv->GetGlobalVel(pvel);
    cv->GetGlobalVel(cvel);
    ExpectVec(cvel - pvel, pd * 3.0, 1e-9, "separation speed along the parent's point");
    EXPECT_EQ(pv->GetAttachmentStatus(pa), nullptr);
    EXPECT_FALSE(pv->DetachChild(pa, 1.0));
}

TEST(HostKinematics, LandedVesselFollowsNewTouchdownPointsAndHeading) {
    auto w = MakeWorld();
    const double lng = -80.6 * RAD, lat = 28.6 * RAD, hdg = 30 * RAD;
    VESSEL *v =
        oapiGetVesselInterface(w->CreateVessel("L", "HostTest/hosttest", LandedStatus(lng, lat, hdg)));
    ASSERT_NE(v, nullptr);
    w->Step(0.1);
    VECTOR3 hz;
    v->HorizonRot(_V(0, 0, 1), hz);
    ExpectVec(hz, _V(std::sin(hdg), 0, std::cos(hdg)), 1e-9, "nose along the heading");
    // Points in a plane normal to z, 30 m behind the origin: nose up, -y towards the heading.
    v->SetTouchdownPoints(_V(0, -5, -30), _V(-5, 3, -30), _V(5, 3, -30));
    w->Step(0.1);
    v->HorizonRot(_V(0, 0, 1), hz);
    ExpectVec(hz, _V(0, 1, 0), 1e-9, "nose up");
    v->HorizonRot(_V(0, -1, 0), hz);
    ExpectVec(hz, _V(std::sin(hdg), 0, std::cos(hdg)), 1e-9, "-y along the heading");
    EXPECT_NEAR(v->GetAltitude(), 30.0, 1e-6);
    const double hdg2 = 250 * RAD;
    const VESSELSTATUS turned = LandedStatus(lng, lat, hdg2);
    v->DefSetState(&turned);
    w->Step(0.1);
    v->HorizonRot(_V(0, -1, 0), hz);
    ExpectVec(hz, _V(std::sin(hdg2), 0, std::cos(hdg2)), 1e-9, "-y along the new heading");
    v->HorizonRot(_V(0, 0, 1), hz);
    ExpectVec(hz, _V(0, 1, 0), 1e-9, "still nose up");
}

TEST(HostKinematics, HorizonQueriesFollowAnOrientationSetInPlace) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 1e5, -2e5), _V(10, 20, 7500));
    VESSEL *v = oapiGetVesselInterface(w->CreateVessel("F", "HostTest/hosttest", s));
    ASSERT_NE(v, nullptr);
    // Horizon axes in global terms: up from the centre, east along the turn, north towards +y.
    const VECTOR3 up = unit(s.rpos), east = unit(_V(-s.rpos.z, 0, s.rpos.x)),
                  north = unit(_V(0, 1, 0) - up * up.y);
    for (const VECTOR3 &arot : {_V(0.3, -0.7, 1.1), _V(-1.2, 0.4, 0.2)}) {
        s.arot = arot;
        v->DefSetState(&s);  // the same place, another orientation
        VECTOR3 g, hz;
        v->GlobalRot(_V(0, 0, 1), g);
        v->HorizonRot(_V(0, 0, 1), hz);
        ExpectVec(hz, _V(dotp(g, east), dotp(g, up), dotp(g, north)), 1e-12, "nose in the horizon frame");
        EXPECT_NEAR(v->GetPitch(), std::asin(dotp(g, up)), 1e-12);
    }
}

TEST(HostKinematics, SurfaceTurnsEastOnceASiderealDayWithLongitudeZeroOnXAtTheEpoch) {
    // The body's rotation angle is 0 at MJD 51544.5, where longitude 0 lies on +x and 90 deg east on
    // +z; it turns by 2 pi each sidereal day of 86164.1 s, west to east (from +x towards +z). A plain
    // vessel stands with its origin on the ground; its longitude reads within -180 and 180 deg whatever
    // the body's angle.
    const double sidereal = 86164.1 / 86400.0;  // days
    struct Case {
        double days;  // after the epoch
        double lngDeg;
        double globalDeg;  // where it stands, from +x towards +z
    };
    const Case cases[] = {{0, 0, 0},
                          {0, 90, 90},
                          {sidereal, 0, 0},
                          {sidereal / 4, 0, 90},
                          {sidereal / 4, 90, 180},
                          {sidereal / 2, -45, 135},
                          {sidereal / 4, 170, 260}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.days) + " days, longitude " + std::to_string(c.lngDeg));
        char text[256];
        std::snprintf(text, sizeof text,
                      "BEGIN_ENVIRONMENT\n  Date MJD %.17g\nEND_ENVIRONMENT\nBEGIN_SHIPS\nL:HostTest/plain\n"
                      "  STATUS Landed Earth\n  POS %.17g 0\n  HEADING 0\nEND\nEND_SHIPS\n",
                      51544.5 + c.days, c.lngDeg);
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(WriteScenario("epoch", text), error)) << error;
        const double g = c.globalDeg * RAD;
        ExpectVec(w->View("L").rpos, _V(std::cos(g), 0, std::sin(g)) * kRadius, 1e-3, "place in global axes");
        double lng = 0, lat = 0, rad = 0;
        w->Interface("L")->GetEquPos(lng, lat, rad);
        EXPECT_NEAR(lng, c.lngDeg * RAD, 1e-9);
    }
}

// The status record's orientation angles of a vessel turned in flight, or standing on the ground,
// rebuild its orientation as R = Rx(a) Ry(b) Rz(c), also where b is +-90 deg (a nose-up vessel
// standing at longitude 0 at the epoch points along +x); and a save loads back with the same
// orientation.
TEST(HostKinematics, StatusAnglesRebuildTheOrientationTheVesselHas) {
    const auto fromAngles = [](const VECTOR3 &a) {
        const MATRIX3 rx = _M(1, 0, 0, 0, std::cos(a.x), -std::sin(a.x), 0, std::sin(a.x), std::cos(a.x));
        const MATRIX3 ry = _M(std::cos(a.y), 0, std::sin(a.y), 0, 1, 0, -std::sin(a.y), 0, std::cos(a.y));
        const MATRIX3 rz = _M(std::cos(a.z), -std::sin(a.z), 0, std::sin(a.z), std::cos(a.z), 0, 0, 0, 1);
        return mul(rx, mul(ry, rz));
    };
    struct Case {
        const char *name;
        VECTOR3 vrot;  // rad/s, turned for 1 s in flight
        bool noseUp;   // standing nose up at longitude 0 instead
    };
    const Case cases[] = {{"pitch", {{0.3, 0, 0}}, false},
                          {"yaw and bank", {{0, -0.5, 0.7}}, false},
                          {"tumble", {{0.4, 0.9, -1.3}}, false},
                          {"nose up", {{0, 0, 0}}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWorld();
        VESSELSTATUS s = FreeStatus(_V(7e6, 1e5, -2e5), _V(10, 20, 7500));
        s.arot = _V(0.3, -0.7, 1.1);
        s.vrot = c.vrot;
        if (c.noseUp) s = LandedStatus(0, 0, 30 * RAD);
        VESSEL *v = oapiGetVesselInterface(w->CreateVessel("V", "HostTest/hosttest", s));
        ASSERT_NE(v, nullptr);
        if (c.noseUp) {
            v->SetTouchdownPoints(_V(0, -5, -30), _V(-5, 3, -30), _V(5, 3, -30));
            v->DefSetState(&s);  // placed on its new points at once
        } else {
            w->Step(1.0);
        }
        MATRIX3 R;
        v->GetRotationMatrix(R);
        if (c.noseUp) {
            ASSERT_NEAR(R.m13, 1.0, 1e-12) << "nose along +x";
        }
        VESSELSTATUS got;
        v->GetStatus(got);
        const MATRIX3 rebuilt = fromAngles(got.arot);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(rebuilt.data[i], R.data[i], 1e-9) << i;
        if (c.noseUp) continue;
        std::string error;
        const std::string path = TempPath("turned");
        ASSERT_TRUE(w->SaveScenario(path, error)) << error;
        w.reset();  // one world at a time
        auto again = MakeWorld();
        ASSERT_TRUE(again->LoadScenario(path, error)) << error;
        MATRIX3 loaded;
        again->Interface("V")->GetRotationMatrix(loaded);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(loaded.data[i], R.data[i], 1e-9) << i;
    }
}

// A child turns with its parent: the same angular velocity in global axes, each given in its own
// frame, before and after a step.
TEST(HostKinematics, ChildTurnsWithItsSpinningParent) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    s.arot = _V(0.2, 0.4, -0.3);
    s.vrot = _V(0.1, 0.2, -0.3);
    VESSEL *pv = oapiGetVesselInterface(w->CreateVessel("P", "HostTest/hosttest", s));
    VESSEL *cv = oapiGetVesselInterface(
        w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(0, 0, 0), _V(0, 0, 0))));
    ASSERT_TRUE(pv && cv);
    // A point turned against the parent's axes, so the two frames differ.
    ATTACHMENTHANDLE pa = pv->CreateAttachment(false, _V(1, 2, 3), unit(_V(1, 1, 0)), _V(0, 0, 1), "X");
    ASSERT_TRUE(pv->AttachChild(cv->GetHandle(), pa, cv->GetAttachmentHandle(true, 0)));
    for (int frame = 0; frame < 2; ++frame) {
        MATRIX3 rp, rc;
        VECTOR3 wp, wc;
        pv->GetRotationMatrix(rp);
        cv->GetRotationMatrix(rc);
        pv->GetAngularVel(wp);
        cv->GetAngularVel(wc);
        ExpectVec(mul(rc, wc), mul(rp, wp), 1e-12, "the same rotation in global axes");
        w->Step(0.1);
    }
}

// A landed vessel stands on the plane of its first three touchdown points, whichever of them moves.
TEST(HostKinematics, LandedVesselFollowsAChangeOfAnyOfItsFirstThreePoints) {
    const VECTOR3 p[3] = {_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1)};  // the test module's
    for (int moved = 0; moved < 3; ++moved) {
        SCOPED_TRACE(moved);
        auto w = MakeWorld();
        VESSEL *v =
            oapiGetVesselInterface(w->CreateVessel("L", "HostTest/hosttest", LandedStatus(0.3, 0.5, 0.2)));
        ASSERT_NE(v, nullptr);
        w->Step(0.1);
        VECTOR3 q[3] = {p[0], p[1], p[2]};
        q[moved].y -= 1.0;
        v->SetTouchdownPoints(q[0], q[1], q[2]);
        w->Step(0.1);
        const VECTOR3 up = unit(-crossp(q[1] - q[0], q[2] - q[0]));  // the plane's normal, vessel frame
        VECTOR3 hz;
        v->HorizonRot(up, hz);
        ExpectVec(hz, _V(0, 1, 0), 1e-9, "the points' normal along the local vertical");
    }
}

// A stack three high rides as one: each child's point stays on its parent's while the base flies, and
// moving the base moves the whole stack at once.
TEST(HostKinematics, StackOfThreeRidesOnItsBase) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    s.vrot = _V(0.05, -0.02, 0.03);
    VESSEL *v[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "S" + std::to_string(i);
        v[i] = oapiGetVesselInterface(
            w->CreateVessel(name, "HostTest/hosttest", i == 0 ? s : FreeStatus(_V(0, 0, 0), _V(0, 0, 0))));
        ASSERT_NE(v[i], nullptr);
    }
    for (int i = 1; i < 3; ++i)
        ASSERT_TRUE(v[i - 1]->AttachChild(v[i]->GetHandle(), v[i - 1]->GetAttachmentHandle(false, 0),
                                          v[i]->GetAttachmentHandle(true, 0)));
    const auto expectStacked = [&](const char *when) {
        for (int i = 1; i < 3; ++i) {
            VECTOR3 up, down;
            v[i - 1]->Local2Rel(_V(0, 2, 0), up);
            v[i]->Local2Rel(_V(0, -2, 0), down);
            ExpectVec(down, up, 1e-6, when);
        }
    };
    expectStacked("attached");
    w->Step(10.0);
    expectStacked("after a step");
    s.rpos = _V(0, 7e6, 0);
    v[0]->DefSetState(&s);
    expectStacked("the base moved");
}

// Positions and velocities relative to another vessel or to the body, the global position (the body's
// centre lies 1 AU out on +x), and the weight of the whole mass, propellant included, in the vessel's
// frame.
TEST(HostKinematics, RelativeStateGlobalPositionAndWeightOfAFreeVessel) {
    constexpr double kMu = 398600439968871.2, kAu = 149597870700.0;
    auto w = MakeWorld();
    VESSELSTATUS sa = FreeStatus(_V(7e6, 1e5, -2e5), _V(10, 20, 7500));
    sa.arot = _V(0.3, -0.7, 1.1);
    const VESSELSTATUS sb = FreeStatus(_V(6.9e6, -3e5, 4e5), _V(-30, 7400, 5));
    OBJHANDLE a = w->CreateVessel("A", "HostTest/hosttest", sa),
              b = w->CreateVessel("B", "HostTest/plain", sb);
    VESSEL *va = oapiGetVesselInterface(a);
    ASSERT_TRUE(va && b);
    VECTOR3 x;
    va->GetRelativePos(b, x);
    ExpectVec(x, sa.rpos - sb.rpos, 1e-9, "position relative to B");
    va->GetRelativeVel(b, x);
    ExpectVec(x, sa.rvel - sb.rvel, 1e-12, "velocity relative to B");
    va->GetRelativePos(va->GetSurfaceRef(), x);
    ExpectVec(x, sa.rpos, 0, "position relative to the body");
    va->GetRelativeVel(va->GetSurfaceRef(), x);
    ExpectVec(x, sa.rvel, 0, "velocity relative to the body");
    va->GetGlobalPos(x);
    ExpectVec(x, sa.rpos + _V(kAu, 0, 0), 1e-4, "global position");
    oapiGetGlobalPos(b, &x);
    ExpectVec(x, sb.rpos + _V(kAu, 0, 0), 1e-4, "global position of B");
    oapiGetGlobalPos(oapiGetGbodyByName("Earth"), &x);
    ExpectVec(x, _V(kAu, 0, 0), 0, "the body's centre");
    // The test module: 1000 kg empty and a full 500 kg tank.
    const double r = length(sa.rpos);
    const VECTOR3 weight = sa.rpos * (-kMu * 1500.0 / (r * r * r));
    MATRIX3 R;
    va->GetRotationMatrix(R);
    ASSERT_TRUE(va->GetWeightVector(x));
    ExpectVec(x, tmul(R, weight), 1e-9, "weight, vessel frame");
    ASSERT_TRUE(va->GetForceVector(x));
    ExpectVec(x, tmul(R, weight), 1e-9, "coasting outside the air: the force is the weight");
}

// A landed vessel turns with the surface: its angular velocity is the body's, given in its own frame,
// and a rate set on it changes nothing.
TEST(HostKinematics, LandedVesselTurnsAtTheBodysRateWhateverRateIsSet) {
    auto w = MakeWorld();
    VESSEL *v =
        oapiGetVesselInterface(w->CreateVessel("L", "HostTest/hosttest", LandedStatus(0.3, 0.5, 0.2)));
    ASSERT_NE(v, nullptr);
    for (int frame = 0; frame < 2; ++frame) {
        v->SetAngularVel(_V(1, 2, 3));
        MATRIX3 R;
        VECTOR3 rate;
        v->GetRotationMatrix(R);
        v->GetAngularVel(rate);
        ExpectVec(mul(R, rate), _V(0, kOmega, 0), 1e-15, "the body's rotation");
        w->Step(0.1);
    }
}

// Detaching: the child leaves with its point's velocity at that moment, the rotation just given to
// the parent included (a point r of a body turning at w moves at r x w), plus the speed given along
// the point's direction, however long the direction vector is.
TEST(HostKinematics, DetachedChildLeavesWithItsPointsVelocityPlusTheSpeedAlongTheDirection) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    s.arot = _V(0.2, 0.4, -0.3);
    VESSEL *pv = oapiGetVesselInterface(w->CreateVessel("P", "HostTest/hosttest", s));
    VESSEL *cv = oapiGetVesselInterface(
        w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(0, 0, 0), _V(0, 0, 0))));
    ASSERT_TRUE(pv && cv);
    ATTACHMENTHANDLE pa = pv->CreateAttachment(false, _V(1, 2, 3), _V(0, 2, 0), _V(0, 0, 1), "X");
    ASSERT_TRUE(pv->AttachChild(cv->GetHandle(), pa, cv->GetAttachmentHandle(true, 0)));
    w->Step(0.1);
    const VECTOR3 rate = _V(0.1, -0.2, 0.3);  // rad/s, parent frame
    pv->SetAngularVel(rate);
    ASSERT_TRUE(pv->DetachChild(pa, 3.0));
    MATRIX3 R;
    pv->GetRotationMatrix(R);
    VECTOR3 pp, cp, pvel, cvel;
    pv->GetRelativePos(pv->GetSurfaceRef(), pp);
    cv->GetRelativePos(cv->GetSurfaceRef(), cp);
    pv->GetRelativeVel(pv->GetSurfaceRef(), pvel);
    cv->GetRelativeVel(cv->GetSurfaceRef(), cvel);
    const VECTOR3 expected = crossp(cp - pp, mul(R, rate)) + mul(R, _V(0, 1, 0)) * 3.0;
    ExpectVec(cvel - pvel, expected, 1e-9, "the point's velocity plus 3 m/s along its direction");
}

// A child hangs on one parent: once attached by one of its points it cannot be attached by another.
TEST(HostKinematics, AnAttachedChildCannotBeAttachedAgainByAnotherOfItsPoints) {
    auto w = MakeWorld();
    const VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    VESSEL *a = oapiGetVesselInterface(w->CreateVessel("A", "HostTest/hosttest", s));
    VESSEL *b = oapiGetVesselInterface(w->CreateVessel("B", "HostTest/hosttest", s));
    VESSEL *c = oapiGetVesselInterface(w->CreateVessel("C", "HostTest/hosttest", s));
    ASSERT_TRUE(a && b && c);
    ATTACHMENTHANDLE second = c->CreateAttachment(true, _V(0, 0, 2), _V(0, 0, 1), _V(0, 1, 0), "Q");
    ASSERT_TRUE(
        a->AttachChild(c->GetHandle(), a->GetAttachmentHandle(false, 0), c->GetAttachmentHandle(true, 0)));
    EXPECT_FALSE(b->AttachChild(c->GetHandle(), b->GetAttachmentHandle(false, 0), second));
    EXPECT_EQ(c->GetAttachmentStatus(second), nullptr);
    EXPECT_EQ(b->GetAttachmentStatus(b->GetAttachmentHandle(false, 0)), nullptr);
    EXPECT_EQ(c->GetAttachmentStatus(c->GetAttachmentHandle(true, 0)), a->GetHandle());
}

// A shift of the centre of gravity by s moves everything the vessel defined by -s. In flight the vessel
// moves by s, so each of its parts stays where it was; a landed vessel stands on its moved points and
// its children stay on its moved point at once.
TEST(HostKinematics, ShiftOfTheCentreOfGravityMovesEveryPartBackAndTheVesselForward) {
    auto w = MakeWorld();
    VESSELSTATUS s = FreeStatus(_V(7e6, 1e5, -2e5), _V(10, 20, 7500));
    s.arot = _V(0.3, -0.7, 1.1);
    VESSEL *v = oapiGetVesselInterface(w->CreateVessel("F", "HostTest/hosttest", s));
    ASSERT_NE(v, nullptr);
    v->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, -3), nullptr, 1, 2, 3);
    PARTICLESTREAMSPEC pss{};
    v->AddExhaustStream(v->GetThrusterHandleByIndex(1), &pss);
    const vhost::VesselView before = w->View("F");
    VECTOR3 noseBefore;
    v->Local2Rel(_V(0, 0, 5), noseBefore);
    const VECTOR3 shift = _V(0.5, -1, 2);
    v->ShiftCG(shift);
    const vhost::VesselView after = w->View("F");
    ExpectVec(after.hull.cgShift, shift, 0, "the shift is kept");
    ExpectVec(after.meshes[0].offset, before.meshes[0].offset - shift, 1e-12, "mesh");
    ExpectVec(after.thrusters[1].pos, before.thrusters[1].pos - shift, 1e-12, "thruster");
    ExpectVec(after.attachments[0].pos, before.attachments[0].pos - shift, 1e-12, "attachment point");
    ExpectVec(after.hull.touchdown[2].pos, before.hull.touchdown[2].pos - shift, 1e-12, "touchdown point");
    ExpectVec(after.airfoils[0].ref, before.airfoils[0].ref - shift, 1e-12, "airfoil");
    ExpectVec(after.exhausts[0].pos, before.exhausts[0].pos - shift, 1e-12, "exhaust");
    ExpectVec(after.streams[0].pos, before.streams[0].pos - shift, 1e-12, "particle stream");
    ExpectVec(after.camera.offset, before.camera.offset - shift, 1e-12, "camera");
    VECTOR3 noseAfter;
    v->Local2Rel(_V(0, 0, 5) - shift, noseAfter);
    ExpectVec(noseAfter, noseBefore, 1e-6, "a point of the vessel stays where it was");
}

TEST(HostKinematics, LandedVesselsChildStaysOnItsPointWhenTheCentreOfGravityShifts) {
    auto w = MakeWorld();
    VESSEL *pad =
        oapiGetVesselInterface(w->CreateVessel("Pad", "HostTest/hosttest", LandedStatus(0.3, 0.5, 0.2)));
    VESSEL *c = oapiGetVesselInterface(
        w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(0, 0, 0), _V(0, 0, 0))));
    ASSERT_TRUE(pad && c);
    ASSERT_TRUE(pad->AttachChild(c->GetHandle(), pad->GetAttachmentHandle(false, 0),
                                 c->GetAttachmentHandle(true, 0)));
    w->Step(0.1);
    const VECTOR3 shift = _V(0, 1.5, 0.5);
    pad->ShiftCG(shift);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        VECTOR3 onPad, onChild;
        pad->Local2Rel(_V(0, 2, 0) - shift, onPad);
        c->Local2Rel(_V(0, -2, 0), onChild);
        ExpectVec(onChild, onPad, 1e-6, "the child's point on the pad's moved point");
        w->Step(0.1);
    }
    // It stands on its moved points: 2 m below the origin before the shift, 3.5 m after it.
    EXPECT_NEAR(pad->GetAltitude(), 3.5, 1e-6);
}

// A module that shifts the centre of gravity while a vessel is still being made (here in
// clbkPostCreation after loading it, as a vehicle rebuilds its stages) only sets the geometry up:
// the position loaded already is the centre of gravity's.
TEST(HostKinematics, ShiftOfTheCentreOfGravityDuringSetUpLeavesTheLoadedPositionAlone) {
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("shifted",
                                              "BEGIN_SHIPS\nS:HostTest/hosttest\n  STATUS Orbiting Earth\n"
                                              "  RPOS 7000000 100 -200\n  RVEL 0 0 7500\n"
                                              "  AROT 10 20 30\n  SHIFTCG 0.5 -1 2\nEND\nEND_SHIPS\n"),
                                error))
        << error;
    const vhost::VesselView v = w->View("S");
    ExpectVec(v.rpos, _V(7000000, 100, -200), 0, "the loaded position");
    ExpectVec(v.hull.cgShift, _V(0.5, -1, 2), 0, "the shift made");
    ExpectVec(v.meshes[0].offset, _V(-0.5, 1, -1), 1e-12, "the geometry set up");
}

// Navigation modes 1 to 31 switch on and off and read back; a mode outside them cannot be switched on
// and the call says so.
TEST(HostKinematics, NavigationModesSwitchOnAndOffAndOnlyThoseThatExist) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("V", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))));
    ASSERT_NE(v, nullptr);
    for (int mode : {-1, 0, 32}) {
        EXPECT_FALSE(v->ActivateNavmode(mode)) << mode;
        EXPECT_FALSE(v->ToggleNavmode(mode)) << mode;
        EXPECT_FALSE(v->GetNavmodeState(mode)) << mode;
    }
    EXPECT_TRUE(w->View("V").navmodes.empty());
    EXPECT_TRUE(v->ActivateNavmode(NAVMODE_HLEVEL));
    EXPECT_TRUE(v->ToggleNavmode(31));
    EXPECT_TRUE(v->GetNavmodeState(NAVMODE_HLEVEL));
    EXPECT_EQ(w->View("V").navmodes, (std::vector<int>{NAVMODE_HLEVEL, 31}));
    EXPECT_TRUE(v->DeactivateNavmode(NAVMODE_HLEVEL));
    EXPECT_TRUE(v->ToggleNavmode(31));
    EXPECT_FALSE(v->GetNavmodeState(NAVMODE_HLEVEL));
    EXPECT_FALSE(v->GetNavmodeState(31));
    EXPECT_TRUE(w->View("V").navmodes.empty());
}

// An attachment leads from a parent's point for children to a child's point towards parents; a landed
// vessel attached as a child leaves the ground and rides on its parent; a save names the child's point
// and then the parent's.
TEST(HostKinematics, AttachmentsLeadFromAPointForChildrenToAPointTowardsAParent) {
    auto w = MakeWorld();
    VESSEL *p = oapiGetVesselInterface(
        w->CreateVessel("P", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))));
    VESSEL *c =
        oapiGetVesselInterface(w->CreateVessel("C", "HostTest/hosttest", LandedStatus(0.3, 0.5, 0.2)));
    ASSERT_TRUE(p && c);
    ATTACHMENTHANDLE forChildren = p->GetAttachmentHandle(false, 0),
                     towardsParent = c->GetAttachmentHandle(true, 0);
    EXPECT_FALSE(p->AttachChild(c->GetHandle(), forChildren, c->GetAttachmentHandle(false, 0)));
    EXPECT_FALSE(p->AttachChild(c->GetHandle(), p->GetAttachmentHandle(true, 0), towardsParent));
    EXPECT_EQ(p->GetAttachmentStatus(forChildren), nullptr);
    // Its second point towards parents, index 1, on the parent's point 0.
    ATTACHMENTHANDLE second = c->CreateAttachment(true, _V(0, 0, 2), _V(0, 0, 1), _V(0, 1, 0), "Q");
    ASSERT_TRUE(p->AttachChild(c->GetHandle(), forChildren, second));
    EXPECT_EQ(c->GetFlightStatus(), 0) << "off the ground";
    w->Step(1.0);
    VECTOR3 onParent, onChild;
    p->Local2Rel(_V(0, 2, 0), onParent);
    c->Local2Rel(_V(0, 0, 2), onChild);
    ExpectVec(onChild, onParent, 1e-6, "rides on the parent's point");
    EXPECT_NE(w->VesselScenarioText("C").find("\n  ATTACHED 1:0,P\n"), std::string::npos)
        << w->VesselScenarioText("C");
}

// The ground speed in each frame. A quarter sidereal day after the epoch the body has turned by 90 deg:
// longitude 0 lies on +z and east there is -x. A vessel 100 km over longitude 0 on the equator moves
// 100 m/s east and 20 m/s up over the ground; in the body-fixed frame (x through longitude 0, z
// through 90 deg east) that is (20, 0, 100).
TEST(HostKinematics, GroundSpeedInEachFrame) {
    const double r = kRadius + 100e3;
    char text[400];
    std::snprintf(text, sizeof text,
                  "BEGIN_ENVIRONMENT\n  Date MJD %.17g\nEND_ENVIRONMENT\nBEGIN_SHIPS\nG:HostTest/plain\n"
                  "  STATUS Orbiting Earth\n  RPOS 0 0 %.17g\n  RVEL %.17g 0 20\nEND\nEND_SHIPS\n",
                  51544.5 + 86164.1 / 86400.0 / 4, r, -r * kOmega - 100);
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("frames", text), error)) << error;
    VESSEL *v = w->Interface("G");
    const struct {
        REFFRAME frame;
        VECTOR3 expected;
        const char *name;
    } cases[] = {{FRAME_GLOBAL, _V(-100, 0, 20), "global"},
                 {FRAME_LOCAL, _V(-100, 0, 20), "vessel (axes along the global ones)"},
                 {FRAME_HORIZON, _V(100, 20, 0), "horizon"},
                 {FRAME_REFLOCAL, _V(20, 0, 100), "body-fixed"}};
    for (const auto &c : cases) {
        VECTOR3 gs;
        ASSERT_TRUE(v->GetGroundspeedVector(c.frame, gs)) << c.name;
        ExpectVec(gs, c.expected, 1e-6, c.name);
    }
}
