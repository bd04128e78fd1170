// Kinematic queries and frame conversions over the world's state: a landed vessel on the turning
// body, a free vessel's frames, and a child placed on its parent's attachment point.
#include <gtest/gtest.h>

#include <cmath>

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
