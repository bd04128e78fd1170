// VESSEL: state, kinematic queries, frame conversions and navigation modes. Every query is exact over
// the state the world holds.
#include <cmath>

#include "environment.h"
#include "kinematics.h"
#include "physics/aerodynamics.h"
#include "physics/orbit.h"
#include "status.h"
#include "vessel_access.h"

using namespace vhost;

namespace {

// Queries read this default-constructed vessel when Rec gives null, so the const queries return
// its values instead of dereferencing null. Methods that must tell "no vessel" apart check Rec
// themselves.
const Vessel kNoVessel{};

const Vessel &St(const VESSEL *self) {
    Vessel *v = Rec(self);
    return v ? *v : kNoVessel;
}

// rpos is relative to the single body, and adding kBodyPosition makes it global.
VECTOR3 GlobalPos(const Vessel &v) { return kBodyPosition + v.state.rpos; }

// Weight and thrust, vessel frame, N.
VECTOR3 Weight(const Vessel &v) {
    // Inverse-square attraction to the body: g = -mu·m·r/|r|³, so doubling the distance quarters
    // the weight. At r ≤ 0 the result is zero rather than a division by zero. tmul rotates the
    // global vector into the vessel frame.
    double r = length(v.state.rpos);
    if (r <= 0) return _V(0, 0, 0);
    VECTOR3 g = v.state.rpos * (-kBodyMu * v.Mass() / (r * r * r));
    return tmul(v.state.R, g);
}

// A thruster at level 0 gives no thrust, whatever its other values: a vehicle carries dozens of them
// idle, so they are passed over.
VECTOR3 Thrust(const Vessel &v) {
    VECTOR3 f = _V(0, 0, 0);
    // The pressure is read once and used for every thruster.
    const double pressure = AtmosphereAt(v).pressure;
    for (const auto &t : v.thrusters)
        if (t->rec.level != 0.0) f += t->rec.dir * ThrusterThrust(*t, pressure);
    return f;
}

}  // namespace

void VESSEL::GetStatus(VESSELSTATUS &status) const {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    // With no world or no vessel, the caller gets a zeroed status.
    if (w && v)
        FillStatus(*w, *v, status);
    else
        status = VESSELSTATUS{};
}

void VESSEL::DefSetState(const VESSELSTATUS *status) {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    if (w && v && status) ApplyStatus(*w, *v, *status);
}

// Only Landed reports 1, and every other status reports 0.
int VESSEL::GetFlightStatus() const { return St(this).state.status == FlightStatus::Landed ? 1 : 0; }

bool VESSEL::GroundContact() const { return St(this).state.status == FlightStatus::Landed; }

double VESSEL::GetMass() const { return St(this).Mass(); }

OBJHANDLE VESSEL::GetSurfaceRef() const { return Rec(this) ? BodyHandle() : nullptr; }

OBJHANDLE VESSEL::GetGravityRef() const { return Rec(this) ? BodyHandle() : nullptr; }

void VESSEL::GetGlobalPos(VECTOR3 &pos) const { pos = GlobalPos(St(this)); }

void VESSEL::GetGlobalVel(VECTOR3 &vel) const { vel = St(this).state.rvel; }

void VESSEL::GetRelativePos(OBJHANDLE hRef, VECTOR3 &pos) const {
    const Vessel &v = St(this);
    World *w = CurrentWorld();
    Vessel *other = w ? w->Find(hRef) : nullptr;
    // An unknown hRef falls back to the position relative to the body. GetRelativeVel does the
    // same for velocity.
    pos = other ? v.state.rpos - other->state.rpos : v.state.rpos;
}

void VESSEL::GetRelativeVel(OBJHANDLE hRef, VECTOR3 &vel) const {
    const Vessel &v = St(this);
    World *w = CurrentWorld();
    Vessel *other = w ? w->Find(hRef) : nullptr;
    vel = other ? v.state.rvel - other->state.rvel : v.state.rvel;
}

void VESSEL::GetAngularVel(VECTOR3 &avel) const { avel = St(this).state.vrot; }

void VESSEL::SetAngularVel(const VECTOR3 &avel) {
    // Only a free vessel takes the angular velocity. A landed or attached one ignores it and gives
    // no signal.
    if (Vessel *v = Rec(this))
        if (v->state.status == FlightStatus::Free) v->state.vrot = avel;
}

void VESSEL::GetRotationMatrix(MATRIX3 &R) const { R = St(this).state.R; }

OBJHANDLE VESSEL::GetEquPos(double &longitude, double &latitude, double &radius) const {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    if (!w || !v) {
        longitude = latitude = radius = 0;
        return nullptr;
    }
    // The longitude takes in the body's rotation at the world's current MJD.
    EquatorialPosition(v->state.rpos, BodyRotationAngle(w->Mjd()), longitude, latitude, radius);
    return BodyHandle();
}

double VESSEL::GetAltitude() const { return Rec(this) ? Altitude(St(this)) : 0.0; }

double VESSEL::GetAltitude(AltitudeMode, int *reslvl) const {
    // The body is a smooth sphere: the ground lies at the mean radius.
    if (reslvl) *reslvl = 0;
    return GetAltitude();
}

double VESSEL::GetAtmPressure() const { return Rec(this) ? AtmosphereAt(St(this)).pressure : 0.0; }
double VESSEL::GetAtmDensity() const { return Rec(this) ? AtmosphereAt(St(this)).density : 0.0; }
double VESSEL::GetAtmTemperature() const { return Rec(this) ? AtmosphereAt(St(this)).temperature : 0.0; }

double VESSEL::GetDynPressure() const {
    if (!Rec(this)) return 0.0;
    double v = length(AirVelocity(St(this)));
    // q = ½ρv². For example, ρ = 1.2 and v = 100 give 6000.
    return 0.5 * AtmosphereAt(St(this)).density * v * v;
}

double VESSEL::GetMachNumber() const {
    if (!Rec(this)) return 0.0;
    double a = AtmosphereAt(St(this)).speedOfSound;
    // Where the speed of sound is 0 (no atmosphere), the Mach number is 0 rather than a division
    // by zero.
    return a > 0 ? length(AirVelocity(St(this))) / a : 0.0;
}

double VESSEL::GetAirspeed() const { return length(AirVelocity(St(this))); }

// Both speeds come from the same air velocity, so this returns what GetAirspeed returns.
double VESSEL::GetGroundspeed() const { return length(AirVelocity(St(this))); }

// The air velocity is turned into the vessel frame before the angle is taken.
double VESSEL::GetAOA() const { return AngleOfAttack(tmul(St(this).state.R, AirVelocity(St(this)))); }

double VESSEL::GetSlipAngle() const { return SlipAngle(tmul(St(this).state.R, AirVelocity(St(this)))); }

namespace {

// Vessel axes in the horizon frame; a module asks several times a frame, so the vessel keeps the last.
const MATRIX3 &VesselToHorizon(const Vessel &v) {
    Vessel::HorizonAxes &h = v.horizonAxes;
    // horizonAxes is written through a const reference, so the cache can change in const queries.
    // SameBits compares exact bits, so any change in position or attitude rebuilds the axes. The
    // returned reference changes whenever a later call rebuilds them.
    if (!h.valid || !SameBits(h.rpos, v.state.rpos) || !SameBits(h.R, v.state.R)) {
        h.axes = mul(Transpose(HorizonFrame(v.state.rpos)), v.state.R);
        h.rpos = v.state.rpos;
        h.R = v.state.R;
        h.valid = true;
    }
    return h.axes;
}

}  // namespace

double VESSEL::GetPitch() const {
    const MATRIX3 &m = VesselToHorizon(St(this));
    double s = m.m23;  // vertical component of the nose
    // Rounding can push m23 just beyond ±1, where asin would give NaN, so it is clamped first.
    return std::asin(s > 1 ? 1 : (s < -1 ? -1 : s));
}

double VESSEL::GetBank() const {
    // Angle of the vessel's up axis from the vertical plane through the nose; positive with +x raised.
    const MATRIX3 &m = VesselToHorizon(St(this));
    return std::atan2(m.m21, m.m22);
}

double VESSEL::GetYaw() const {
    const MATRIX3 &m = VesselToHorizon(St(this));
    // The heading comes from the nose's two horizontal components.
    return std::atan2(m.m13, m.m33);
}

namespace {

bool InFrame(const Vessel &v, REFFRAME frame, const VECTOR3 &global, VECTOR3 &out) {
    switch (frame) {
    case FRAME_GLOBAL: out = global; return true;
    case FRAME_LOCAL: out = tmul(v.state.R, global); return true;
    case FRAME_REFLOCAL: {
        World *w = CurrentWorld();
        // With no world, the body's rotation is taken at kEpochMjd.
        out = tmul(BodyRotation(BodyRotationAngle(w ? w->Mjd() : kEpochMjd)), global);
        return true;
    }
    case FRAME_HORIZON: out = tmul(HorizonFrame(v.state.rpos), global); return true;
    }
    // A frame not handled above returns false and leaves out unchanged.
    return false;
}

}  // namespace

bool VESSEL::GetGroundspeedVector(REFFRAME frame, VECTOR3 &v) const {
    const Vessel &s = St(this);
    // With no vessel this returns false before any conversion happens.
    return Rec(this) && InFrame(s, frame, AirVelocity(s), v);
}

bool VESSEL::GetAirspeedVector(REFFRAME frame, VECTOR3 &v) const { return GetGroundspeedVector(frame, v); }

bool VESSEL::GetHorizonAirspeedVector(VECTOR3 &v) const { return GetGroundspeedVector(FRAME_HORIZON, v); }

bool VESSEL::GetWeightVector(VECTOR3 &G) const {
    G = Weight(St(this));
    return Rec(this) != nullptr;
}

bool VESSEL::GetThrustVector(VECTOR3 &T) const {
    T = Thrust(St(this));
    // All thrusters idle or a missing vessel give a zero vector and false.
    return length(T) > 0;
}

bool VESSEL::GetLiftVector(VECTOR3 &L) const {
    L = St(this).state.lift;
    return length(L) > 0;
}

bool VESSEL::GetDragVector(VECTOR3 &D) const {
    D = St(this).state.drag;
    return length(D) > 0;
}

bool VESSEL::GetForceVector(VECTOR3 &F) const {
    const Vessel &v = St(this);
    // The result is the sum of weight, thrust, lift and drag. It reports true whenever the vessel
    // exists, even if the sum is zero.
    F = Weight(v) + Thrust(v) + v.state.lift + v.state.drag;
    return Rec(this) != nullptr;
}

bool VESSEL::GetElements(OBJHANDLE, ELEMENTS &el, ORBITPARAM *prm, double, int) const {
    // Equatorial and ecliptic frames coincide here (the body's equator is the global x-z plane).
    if (!Rec(this)) return false;
    const Vessel &v = St(this);
    // The reference object, the time and the flags are ignored, and elements are always taken
    // about the one body.
    return OrbitalElements(v.state.rpos, v.state.rvel, kBodyMu, el, prm);
}

void VESSEL::Local2Global(const VECTOR3 &local, VECTOR3 &global) const {
    const Vessel &v = St(this);
    global = GlobalPos(v) + mul(v.state.R, local);
}

void VESSEL::Global2Local(const VECTOR3 &global, VECTOR3 &local) const {
    const Vessel &v = St(this);
    // This inverts Local2Global: it subtracts the global position, then applies the transposed
    // rotation. Local2Rel below skips the body offset.
    local = tmul(v.state.R, global - GlobalPos(v));
}

void VESSEL::Local2Rel(const VECTOR3 &local, VECTOR3 &rel) const {
    const Vessel &v = St(this);
    rel = v.state.rpos + mul(v.state.R, local);
}

void VESSEL::GlobalRot(const VECTOR3 &rloc, VECTOR3 &rglob) const { rglob = mul(St(this).state.R, rloc); }

void VESSEL::HorizonRot(const VECTOR3 &loc, VECTOR3 &hor) const { hor = mul(VesselToHorizon(St(this)), loc); }

void VESSEL::HorizonInvRot(const VECTOR3 &hor, VECTOR3 &loc) const {
    loc = tmul(VesselToHorizon(St(this)), hor);
}

bool VESSEL::ActivateNavmode(int mode) {
    Vessel *v = Rec(this);
    if (!v || mode < 1 || mode > 31) return false;
    // Modes 1 to 31 map to the bits of the same number, so bit 0 stays unused. Asking for a mode
    // that is already active returns false.
    unsigned bit = 1u << mode;
    if (v->navmodes & bit) return false;
    v->navmodes |= bit;
    return true;
}

bool VESSEL::DeactivateNavmode(int mode) {
    Vessel *v = Rec(this);
    if (!v || mode < 1 || mode > 31) return false;
    unsigned bit = 1u << mode;
    if (!(v->navmodes & bit)) return false;
    v->navmodes &= ~bit;
    return true;
}

bool VESSEL::ToggleNavmode(int mode) {
    // Out-of-range modes read as inactive, and ActivateNavmode then rejects them, so the toggle
    // returns false.
    return GetNavmodeState(mode) ? DeactivateNavmode(mode) : ActivateNavmode(mode);
}

bool VESSEL::GetNavmodeState(int mode) const {
    Vessel *v = Rec(this);
    return v && mode >= 1 && mode <= 31 && (v->navmodes & (1u << mode));
}
