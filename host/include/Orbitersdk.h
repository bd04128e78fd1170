// Vessel-module API of the stand-in host.
//
// Everything a vessel module may call or override. Names follow the host's own names so a module
// written for the host builds here unchanged. Units are SI (m, kg, N, s, Pa, rad) unless a field says
// otherwise; frames are left-handed: vessel x right, y up, z forward; horizon x east, y up, z north.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define DLLCLBK extern "C" __declspec(dllexport)
#define OAPIFUNC __declspec(dllimport)
#else
#define DLLCLBK extern "C" __attribute__((visibility("default")))
#define OAPIFUNC __attribute__((visibility("default")))
#endif

#ifndef PI
#define PI 3.14159265358979323846
#endif
#define PI05 1.57079632679489661923
#define PI2 6.28318530717958647693
#define RAD (PI / 180.0)
#define DEG (180.0 / PI)

typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef int BOOL;
typedef void *HINSTANCE;
typedef void *FILEHANDLE;

// Opaque handles. Object handles carry a generation: a handle of a deleted vessel never resolves.
typedef struct ObjectHandleTag *OBJHANDLE;
typedef struct ThrusterTag *THRUSTER_HANDLE;
typedef struct ThrusterGroupTag *THGROUP_HANDLE;
typedef struct PropellantTag *PROPELLANT_HANDLE;
typedef struct AttachmentTag *ATTACHMENTHANDLE;
typedef struct MeshTag *MESHHANDLE;
typedef struct SurfaceTag *SURFHANDLE;
typedef struct ParticleStreamTag *PSTREAM_HANDLE;
typedef struct AirfoilTag *AIRFOILHANDLE;
typedef struct AnimationComponentTag *ANIMATIONCOMPONENT_HANDLE;

// ---------------------------------------------------------------------------------------------
// Vectors and matrices

// The named members share the array's storage (an anonymous struct, a language extension that every
// compiler of the host's platforms accepts).
union VECTOR3 {
    double data[3];
    __extension__ struct { double x, y, z; };
};

union MATRIX3 {
    double data[9];
    __extension__ struct { double m11, m12, m13, m21, m22, m23, m31, m32, m33; };
};

struct COLOUR4 {
    float r, g, b, a;
};

// _V and _M are the API's names, which modules use throughout.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
inline VECTOR3 _V(double x, double y, double z) {
    VECTOR3 v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}
// NOLINTNEXTLINE(bugprone-reserved-identifier)
inline MATRIX3 _M(double m11, double m12, double m13, double m21, double m22, double m23, double m31,
                  double m32, double m33) {
    MATRIX3 m;
    // clang-format off
    m.m11 = m11; m.m12 = m12; m.m13 = m13;
    m.m21 = m21; m.m22 = m22; m.m23 = m23;
    m.m31 = m31; m.m32 = m32; m.m33 = m33;
    // clang-format on
    return m;
}
inline VECTOR3 operator+(const VECTOR3 &a, const VECTOR3 &b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline VECTOR3 operator-(const VECTOR3 &a, const VECTOR3 &b) { return _V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline VECTOR3 operator-(const VECTOR3 &a) { return _V(-a.x, -a.y, -a.z); }
inline VECTOR3 operator*(const VECTOR3 &a, double f) { return _V(a.x * f, a.y * f, a.z * f); }
inline VECTOR3 operator*(double f, const VECTOR3 &a) { return _V(a.x * f, a.y * f, a.z * f); }
inline VECTOR3 operator/(const VECTOR3 &a, double f) { return _V(a.x / f, a.y / f, a.z / f); }
inline VECTOR3 &operator+=(VECTOR3 &a, const VECTOR3 &b) {
    a = a + b;
    return a;
}
inline VECTOR3 &operator-=(VECTOR3 &a, const VECTOR3 &b) {
    a = a - b;
    return a;
}
inline VECTOR3 &operator*=(VECTOR3 &a, double f) {
    a = a * f;
    return a;
}
inline VECTOR3 &operator/=(VECTOR3 &a, double f) {
    a = a / f;
    return a;
}
inline double dotp(const VECTOR3 &a, const VECTOR3 &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Component formula in this order; with the host's left-handed frames, F x r is the torque of a force
// F applied at r, and r x w the velocity of a point r of a body turning at w.
inline VECTOR3 crossp(const VECTOR3 &a, const VECTOR3 &b) {
    return _V(a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y);
}
inline double length(const VECTOR3 &a) { return std::sqrt(dotp(a, a)); }
inline VECTOR3 unit(const VECTOR3 &a) { return a / length(a); }
inline void normalise(VECTOR3 &a) { a /= length(a); }
inline VECTOR3 mul(const MATRIX3 &m, const VECTOR3 &v) {
    return _V(m.m11 * v.x + m.m12 * v.y + m.m13 * v.z, m.m21 * v.x + m.m22 * v.y + m.m23 * v.z,
              m.m31 * v.x + m.m32 * v.y + m.m33 * v.z);
}
// Transpose times vector: the inverse rotation.
inline VECTOR3 tmul(const MATRIX3 &m, const VECTOR3 &v) {
    return _V(m.m11 * v.x + m.m21 * v.y + m.m31 * v.z, m.m12 * v.x + m.m22 * v.y + m.m32 * v.z,
              m.m13 * v.x + m.m23 * v.y + m.m33 * v.z);
}
inline MATRIX3 mul(const MATRIX3 &a, const MATRIX3 &b) {
    return _M(a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31, a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32,
              a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33, a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31,
              a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32, a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33,
              a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31, a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32,
              a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33);
}

// ---------------------------------------------------------------------------------------------
// Enumerations and constants

enum THGROUP_TYPE {
    THGROUP_MAIN = 0,
    THGROUP_RETRO = 1,
    THGROUP_HOVER = 2,
    THGROUP_ATT_PITCHUP = 3,
    THGROUP_ATT_PITCHDOWN = 4,
    THGROUP_ATT_YAWLEFT = 5,
    THGROUP_ATT_YAWRIGHT = 6,
    THGROUP_ATT_BANKLEFT = 7,
    THGROUP_ATT_BANKRIGHT = 8,
    THGROUP_ATT_RIGHT = 9,
    THGROUP_ATT_LEFT = 10,
    THGROUP_ATT_UP = 11,
    THGROUP_ATT_DOWN = 12,
    THGROUP_ATT_FORWARD = 13,
    THGROUP_ATT_BACK = 14,
    THGROUP_USER = 0x40
};

enum AIRFOIL_ORIENTATION { LIFT_VERTICAL = 0, LIFT_HORIZONTAL = 1 };

enum REFFRAME { FRAME_GLOBAL = 0, FRAME_LOCAL = 1, FRAME_REFLOCAL = 2, FRAME_HORIZON = 3 };

enum AltitudeMode { ALTMODE_MEANRAD = 0, ALTMODE_GROUND = 1 };

// Frames of GetElements.
#define FRAME_ECL 0
#define FRAME_EQU 1

#define NAVMODE_KILLROT 1
#define NAVMODE_HLEVEL 2
#define NAVMODE_PROGRADE 3
#define NAVMODE_RETROGRADE 4
#define NAVMODE_NORMAL 5
#define NAVMODE_ANTINORMAL 6
#define NAVMODE_HOLDALT 7

#define MESHVIS_NEVER 0x00
#define MESHVIS_EXTERNAL 0x01
#define MESHVIS_COCKPIT 0x02
#define MESHVIS_ALWAYS 0x03
#define MESHVIS_VC 0x04
#define MESHVIS_EXTPASS 0x10

#define CAM_COCKPIT 0
#define CAM_TARGETRELATIVE 1
#define CAM_TARGETTOOBJECT 2
#define CAM_TARGETFROMOBJECT 3
#define CAM_GROUND 4

// Airfoil coefficient function: angle (rad), Mach number, Reynolds number -> lift, moment and drag
// coefficients.
typedef void (*AirfoilCoeffFunc)(double aoa, double M, double Re, double *cl, double *cm, double *cd);

// ---------------------------------------------------------------------------------------------
// Records

struct VESSELSTATUS {
    VECTOR3 rpos;       // position relative to rbody, global frame orientation, m
    VECTOR3 rvel;       // velocity relative to rbody, global frame orientation, m/s
    VECTOR3 vrot;       // angular velocity, vessel frame, rad/s
    VECTOR3 arot;       // orientation: rotation angles about the global x, y, z axes, rad
    double fuel;        // default tank level, 0..1
    double eng_main;    // main engine level, 0..1 (negative: retro)
    double eng_hovr;    // hover engine level, 0..1
    OBJHANDLE rbody;    // reference body
    OBJHANDLE base;     // surface base (unused here)
    int port;           // docking port (unused here)
    int status;         // 0 free flight, 1 landed
    VECTOR3 vdata[10];  // vdata[0] when landed: longitude, latitude (rad), heading (rad)
    double fdata[10];
    DWORD flag[10];
};

struct TOUCHDOWNVTX {
    VECTOR3 pos;       // contact point, vessel frame, m
    double stiffness;  // N/m
    double damping;    // N s/m
    double mu;         // lateral friction coefficient
    double mu_lng;     // longitudinal friction coefficient
};

struct PARTICLESTREAMSPEC {
    DWORD flags;
    double srcsize;      // particle size at creation, m
    double srcrate;      // creation rate, 1/s
    double v0;           // emission velocity, m/s
    double srcspread;    // velocity spread
    double lifetime;     // particle lifetime, s
    double growthrate;   // growth rate, m/s
    double atmslowdown;  // atmospheric slow-down
    enum LTYPE { EMISSIVE = 0, DIFFUSE = 1 } ltype;
    enum LEVELMAP { LVL_FLAT = 0, LVL_LIN = 1, LVL_SQRT = 2, LVL_PLIN = 3, LVL_PSQRT = 4 } levelmap;
    double lmin, lmax;
    enum ATMSMAP { ATM_FLAT = 0, ATM_PLIN = 1, ATM_PLOG = 2 } atmsmap;
    double amin, amax;
    SURFHANDLE tex;
};

struct ENGINESTATUS {
    double main;   // main level (negative: retro), -1..1
    double hover;  // hover level, 0..1
    int attmode;   // 0 rotational, 1 linear
};

struct ELEMENTS {
    double a;       // semi-major axis, m
    double e;       // eccentricity
    double i;       // inclination, rad
    double theta;   // longitude of ascending node, rad
    double omegab;  // longitude of periapsis, rad
    double L;       // mean longitude at epoch, rad
};

struct ORBITPARAM {
    double SMi;  // semi-minor axis, m
    double PeD;  // periapsis distance, m
    double ApD;  // apoapsis distance, m
    double MnA;  // mean anomaly, rad
    double TrA;  // true anomaly, rad
    double MnL;  // mean longitude, rad
    double TrL;  // true longitude, rad
    double EcA;  // eccentric anomaly, rad
    double Lec;  // semi-latus rectum, m
    double T;    // orbit period, s
    double PeT;  // time to next periapsis, s
    double ApT;  // time to next apoapsis, s
};

struct HUDPAINTSPEC {
    int W, H;      // display size, pixels
    int CX, CY;    // centre, pixels
    double Scale;  // pixels per degree
    int Markersize;
};

// ---------------------------------------------------------------------------------------------
// Animation components

class MGROUP_TRANSFORM {
public:
    enum TYPE { NULLTRANSFORM, ROTATE, TRANSLATE, SCALE };
    MGROUP_TRANSFORM() : mesh(0), grp(nullptr), ngrp(0) {}
    MGROUP_TRANSFORM(UINT _mesh, UINT *_grp, UINT _ngrp) : mesh(_mesh), grp(_grp), ngrp(_ngrp) {}
    virtual ~MGROUP_TRANSFORM() {}
    virtual TYPE Type() const { return NULLTRANSFORM; }
    UINT mesh;  // mesh index
    UINT *grp;  // group indices (the array is the module's and must outlive the component)
    UINT ngrp;  // number of groups
};

class MGROUP_ROTATE : public MGROUP_TRANSFORM {
public:
    MGROUP_ROTATE(UINT _mesh, UINT *_grp, UINT _ngrp, const VECTOR3 &_ref, const VECTOR3 &_axis, float _angle)
        : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), ref(_ref), axis(_axis), angle(_angle) {}
    TYPE Type() const override { return ROTATE; }
    VECTOR3 ref;   // rotation centre, mesh frame, m
    VECTOR3 axis;  // rotation axis
    float angle;   // rotation over the component's state range, rad
};

class MGROUP_TRANSLATE : public MGROUP_TRANSFORM {
public:
    MGROUP_TRANSLATE(UINT _mesh, UINT *_grp, UINT _ngrp, const VECTOR3 &_shift)
        : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), shift(_shift) {}
    TYPE Type() const override { return TRANSLATE; }
    VECTOR3 shift;  // translation over the component's state range, m
};

class MGROUP_SCALE : public MGROUP_TRANSFORM {
public:
    MGROUP_SCALE(UINT _mesh, UINT *_grp, UINT _ngrp, const VECTOR3 &_ref, const VECTOR3 &_scale)
        : MGROUP_TRANSFORM(_mesh, _grp, _ngrp), ref(_ref), scale(_scale) {}
    TYPE Type() const override { return SCALE; }
    VECTOR3 ref;    // scaling centre, mesh frame, m
    VECTOR3 scale;  // scale factors at the end of the state range
};

// ---------------------------------------------------------------------------------------------
// Lights

class OAPIFUNC LightEmitter {
public:
    enum TYPE { LT_NONE, LT_POINT, LT_SPOT };
    LightEmitter();
    virtual ~LightEmitter();
    TYPE GetType() const { return ltype; }
    void Activate(bool act);
    bool IsActive() const;
    void SetIntensity(double in);
    double GetIntensity() const;
    void SetPosition(const VECTOR3 &p);
    VECTOR3 GetPosition() const;
    void SetDirection(const VECTOR3 &d);
    VECTOR3 GetDirection() const;
    COLOUR4 GetDiffuseColour() const { return col_diff; }
    COLOUR4 GetSpecularColour() const { return col_spec; }
    COLOUR4 GetAmbientColour() const { return col_ambi; }

protected:
    TYPE ltype;
    bool active;
    double intensity;
    VECTOR3 pos;
    VECTOR3 dir;
    COLOUR4 col_diff, col_spec, col_ambi;
};

class OAPIFUNC PointLight : public LightEmitter {
public:
    PointLight(const VECTOR3 &p, double range, double att0, double att1, double att2, COLOUR4 diffuse,
               COLOUR4 specular, COLOUR4 ambient);
    double GetRange() const { return range; }
    const double *GetAttenuation() const { return att; }

protected:
    double range;
    double att[3];
};

class OAPIFUNC SpotLight : public PointLight {
public:
    SpotLight(const VECTOR3 &p, const VECTOR3 &d, double range, double att0, double att1, double att2,
              double umbra, double penumbra, COLOUR4 diffuse, COLOUR4 specular, COLOUR4 ambient);
    double GetUmbra() const { return umbra; }
    double GetPenumbra() const { return penumbra; }

protected:
    double umbra, penumbra;  // cone apertures, rad
};

// ---------------------------------------------------------------------------------------------
// Drawing surface of the head-up display

namespace oapi {
class OAPIFUNC Sketchpad {
public:
    Sketchpad();
    virtual ~Sketchpad();
    virtual DWORD SetTextColor(DWORD col);
    virtual bool Text(int x, int y, const char *str, int len);
};
}  // namespace oapi

// ---------------------------------------------------------------------------------------------
// Vessel classes

class OAPIFUNC VESSEL {
public:
    VESSEL(OBJHANDLE hVessel, int fmodel = 1);
    // Not virtual, like the host's: a module deletes its own objects through their own type.
    ~VESSEL();

    // Identity
    OBJHANDLE GetHandle() const;
    char *GetName() const;
    char *GetClassName() const;

    // Hull
    void SetSize(double size);
    double GetSize() const;
    void SetEmptyMass(double m);
    double GetEmptyMass() const;
    void SetPMI(const VECTOR3 &pmi);
    void GetPMI(VECTOR3 &pmi) const;
    void SetCrossSections(const VECTOR3 &cs);
    void GetCrossSections(VECTOR3 &cs) const;
    void SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y);
    void SetRotDrag(const VECTOR3 &rd);
    void SetTouchdownPoints(const VECTOR3 &pt1, const VECTOR3 &pt2, const VECTOR3 &pt3);
    void SetTouchdownPoints(const TOUCHDOWNVTX *tdvtx, DWORD ntdvtx);
    void SetVisibilityLimit(double vislimit, double spotlimit = -1.0);
    void ShiftCG(const VECTOR3 &shift);

    // Camera
    void SetCameraOffset(const VECTOR3 &co);
    void SetCameraDefaultDirection(const VECTOR3 &cd);
    void SetCameraDefaultDirection(const VECTOR3 &cd, double tilt);
    void SetCameraRotationRange(double left, double right, double up, double down);

    // Meshes
    UINT AddMesh(const char *meshname, const VECTOR3 *ofs = nullptr);
    UINT AddMesh(MESHHANDLE hMesh, const VECTOR3 *ofs = nullptr);
    bool DelMesh(UINT idx, bool retain_anim = false);
    void SetMeshVisibilityMode(UINT idx, WORD mode);
    UINT GetMeshCount() const;

    // Propellant
    PROPELLANT_HANDLE CreatePropellantResource(double maxmass, double mass = -1.0, double efficiency = 1.0);
    void DelPropellantResource(PROPELLANT_HANDLE &ph);
    void SetDefaultPropellantResource(PROPELLANT_HANDLE ph);
    DWORD GetPropellantCount() const;
    PROPELLANT_HANDLE GetPropellantHandleByIndex(DWORD idx) const;
    double GetPropellantMaxMass(PROPELLANT_HANDLE ph) const;
    double GetPropellantMass(PROPELLANT_HANDLE ph) const;
    void SetPropellantMass(PROPELLANT_HANDLE ph, double mass);
    double GetTotalPropellantMass() const;
    double GetFuelMass() const;

    // Thrusters
    THRUSTER_HANDLE CreateThruster(const VECTOR3 &pos, const VECTOR3 &dir, double maxth0,
                                   PROPELLANT_HANDLE hp = nullptr, double isp0 = 0.0, double isp_ref = 0.0,
                                   double p_ref = 101.4e3);
    bool DelThruster(THRUSTER_HANDLE &th);
    DWORD GetThrusterCount() const;
    THRUSTER_HANDLE GetThrusterHandleByIndex(DWORD idx) const;
    void SetThrusterResource(THRUSTER_HANDLE th, PROPELLANT_HANDLE ph);
    PROPELLANT_HANDLE GetThrusterResource(THRUSTER_HANDLE th) const;
    void SetThrusterRef(THRUSTER_HANDLE th, const VECTOR3 &pos);
    void GetThrusterRef(THRUSTER_HANDLE th, VECTOR3 &pos) const;
    void SetThrusterDir(THRUSTER_HANDLE th, const VECTOR3 &dir);
    void GetThrusterDir(THRUSTER_HANDLE th, VECTOR3 &dir) const;
    void SetThrusterMax0(THRUSTER_HANDLE th, double maxth0);
    double GetThrusterMax0(THRUSTER_HANDLE th) const;
    double GetThrusterMax(THRUSTER_HANDLE th) const;  // at the current ambient pressure
    double GetThrusterIsp0(THRUSTER_HANDLE th) const;
    double GetThrusterIsp(THRUSTER_HANDLE th) const;  // at the current ambient pressure
    void SetThrusterLevel(THRUSTER_HANDLE th, double level);
    void IncThrusterLevel(THRUSTER_HANDLE th, double dlevel);
    double GetThrusterLevel(THRUSTER_HANDLE th) const;

    // Thruster groups
    THGROUP_HANDLE CreateThrusterGroup(THRUSTER_HANDLE *th, int nth, THGROUP_TYPE type);
    bool DelThrusterGroup(THGROUP_HANDLE &thg, THGROUP_TYPE type, bool delth = false);
    bool DelThrusterGroup(THGROUP_TYPE type, bool delth = false);
    THGROUP_HANDLE GetThrusterGroupHandle(THGROUP_TYPE type) const;
    DWORD GetGroupThrusterCount(THGROUP_TYPE type) const;
    THRUSTER_HANDLE GetGroupThruster(THGROUP_TYPE type, DWORD idx) const;
    void SetThrusterGroupLevel(THGROUP_TYPE type, double level);
    void SetThrusterGroupLevel(THGROUP_HANDLE thg, double level);
    double GetThrusterGroupLevel(THGROUP_TYPE type) const;
    double GetThrusterGroupLevel(THGROUP_HANDLE thg) const;

    // Exhaust flames and particle streams
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex = nullptr);
    UINT AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3 &pos, const VECTOR3 &dir,
                    SURFHANDLE tex = nullptr);
    PSTREAM_HANDLE AddParticleStream(PARTICLESTREAMSPEC *pss, const VECTOR3 &pos, const VECTOR3 &dir,
                                     double *lvl);
    PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, PARTICLESTREAMSPEC *pss = nullptr);
    PSTREAM_HANDLE AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3 &pos,
                                    PARTICLESTREAMSPEC *pss = nullptr);

    // Aerodynamics
    void CreateAirfoil(AIRFOIL_ORIENTATION align, const VECTOR3 &ref, AirfoilCoeffFunc cf, double c, double S,
                       double A);
    void ClearAirfoilDefinitions();

    // Attachments
    ATTACHMENTHANDLE CreateAttachment(bool toparent, const VECTOR3 &pos, const VECTOR3 &dir,
                                      const VECTOR3 &rot, const char *id, bool loose = false);
    bool DelAttachment(ATTACHMENTHANDLE attachment);
    void SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3 &pos, const VECTOR3 &dir,
                             const VECTOR3 &rot);
    void GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3 &pos, VECTOR3 &dir, VECTOR3 &rot) const;
    const char *GetAttachmentId(ATTACHMENTHANDLE attachment) const;
    OBJHANDLE GetAttachmentStatus(ATTACHMENTHANDLE attachment) const;
    DWORD AttachmentCount(bool toparent) const;
    DWORD GetAttachmentIndex(ATTACHMENTHANDLE attachment) const;
    ATTACHMENTHANDLE GetAttachmentHandle(bool toparent, DWORD i) const;
    bool AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment);
    bool DetachChild(ATTACHMENTHANDLE attachment, double vel = 0.0);

    // Animations
    UINT CreateAnimation(double initial_state);
    ANIMATIONCOMPONENT_HANDLE AddAnimationComponent(UINT anim, double state0, double state1,
                                                    MGROUP_TRANSFORM *trans,
                                                    ANIMATIONCOMPONENT_HANDLE parent = nullptr);
    bool SetAnimation(UINT anim, double state);
    double GetAnimation(UINT anim) const;

    // Lights (the host owns them)
    LightEmitter *AddPointLight(const VECTOR3 &pos, double range, double att0, double att1, double att2,
                                COLOUR4 diffuse, COLOUR4 specular, COLOUR4 ambient);
    LightEmitter *AddSpotLight(const VECTOR3 &pos, const VECTOR3 &dir, double range, double att0, double att1,
                               double att2, double umbra, double penumbra, COLOUR4 diffuse, COLOUR4 specular,
                               COLOUR4 ambient);
    DWORD LightEmitterCount() const;
    LightEmitter *GetLightEmitter(DWORD i) const;

    // State
    void GetStatus(VESSELSTATUS &status) const;
    void DefSetState(const VESSELSTATUS *status);
    int GetFlightStatus() const;  // bit 0: landed
    bool GroundContact() const;
    double GetMass() const;
    OBJHANDLE GetSurfaceRef() const;
    OBJHANDLE GetGravityRef() const;
    void GetGlobalPos(VECTOR3 &pos) const;
    void GetGlobalVel(VECTOR3 &vel) const;
    void GetRelativePos(OBJHANDLE hRef, VECTOR3 &pos) const;
    void GetRelativeVel(OBJHANDLE hRef, VECTOR3 &vel) const;
    void GetAngularVel(VECTOR3 &avel) const;
    void SetAngularVel(const VECTOR3 &avel);
    void GetRotationMatrix(MATRIX3 &R) const;
    OBJHANDLE GetEquPos(double &longitude, double &latitude, double &radius) const;
    double GetAltitude() const;
    double GetAltitude(AltitudeMode mode, int *reslvl = nullptr) const;
    double GetAtmPressure() const;
    double GetAtmDensity() const;
    double GetAtmTemperature() const;
    double GetDynPressure() const;
    double GetMachNumber() const;
    double GetAirspeed() const;
    double GetGroundspeed() const;
    double GetAOA() const;
    double GetSlipAngle() const;
    double GetPitch() const;
    double GetBank() const;
    double GetYaw() const;
    bool GetGroundspeedVector(REFFRAME frame, VECTOR3 &v) const;
    bool GetAirspeedVector(REFFRAME frame, VECTOR3 &v) const;
    bool GetHorizonAirspeedVector(VECTOR3 &v) const;
    bool GetWeightVector(VECTOR3 &G) const;
    bool GetThrustVector(VECTOR3 &T) const;
    bool GetLiftVector(VECTOR3 &L) const;
    bool GetDragVector(VECTOR3 &D) const;
    bool GetForceVector(VECTOR3 &F) const;
    bool GetElements(OBJHANDLE hRef, ELEMENTS &el, ORBITPARAM *prm = nullptr, double mjd_ref = 0,
                     int frame = FRAME_ECL) const;

    // Frame conversions
    void Local2Global(const VECTOR3 &local, VECTOR3 &global) const;
    void Global2Local(const VECTOR3 &global, VECTOR3 &local) const;
    void Local2Rel(const VECTOR3 &local, VECTOR3 &rel) const;
    void GlobalRot(const VECTOR3 &rloc, VECTOR3 &rglob) const;
    void HorizonRot(const VECTOR3 &loc, VECTOR3 &hor) const;
    void HorizonInvRot(const VECTOR3 &hor, VECTOR3 &loc) const;

    // Navigation modes
    bool ActivateNavmode(int mode);
    bool DeactivateNavmode(int mode);
    bool ToggleNavmode(int mode);
    bool GetNavmodeState(int mode) const;

    // Keys and scenario lines
    int SendBufferedKey(DWORD key, bool down = true, char *kstate = nullptr);
    void ParseScenarioLineEx(char *line, void *status) const;

    OBJHANDLE hook;  // the host's handle of this vessel (generation-checked)
};

class OAPIFUNC VESSEL2 : public VESSEL {
public:
    VESSEL2(OBJHANDLE hVessel, int fmodel = 1);
    virtual void clbkSetClassCaps(FILEHANDLE cfg);
    virtual void clbkSaveState(FILEHANDLE scn);
    virtual void clbkLoadStateEx(FILEHANDLE scn, void *status);
    virtual void clbkPostCreation();
    virtual void clbkPreStep(double simt, double simdt, double mjd);
    virtual void clbkPostStep(double simt, double simdt, double mjd);
    virtual int clbkConsumeBufferedKey(DWORD key, bool down, char *kstate);
    virtual bool clbkLoadGenericCockpit();
};

class OAPIFUNC VESSEL3 : public VESSEL2 {
public:
    VESSEL3(OBJHANDLE hVessel, int fmodel = 1);
    virtual bool clbkDrawHUD(int mode, const HUDPAINTSPEC *hps, oapi::Sketchpad *skp);
};

// ---------------------------------------------------------------------------------------------
// Free functions

// Vessels
OAPIFUNC OBJHANDLE oapiCreateVessel(const char *name, const char *classname, const VESSELSTATUS &status);
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlternativeCameraTarget = nullptr);
OAPIFUNC VESSEL *oapiGetVesselInterface(OBJHANDLE hVessel);
OAPIFUNC OBJHANDLE oapiGetObjectByName(const char *name);
OAPIFUNC OBJHANDLE oapiGetVesselByName(const char *name);
OAPIFUNC DWORD oapiGetVesselCount();
OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index);
OAPIFUNC bool oapiIsVessel(OBJHANDLE hVessel);
OAPIFUNC void oapiGetObjectName(OBJHANDLE hObj, char *name, int n);
OAPIFUNC OBJHANDLE oapiGetFocusObject();
OAPIFUNC VESSEL *oapiGetFocusInterface();
OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel);
OAPIFUNC double oapiGetMass(OBJHANDLE hObj);
OAPIFUNC double oapiGetSize(OBJHANDLE hObj);
OAPIFUNC double oapiGetFuelMass(OBJHANDLE hVessel);
OAPIFUNC void oapiGetEngineStatus(OBJHANDLE hVessel, ENGINESTATUS *es);
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3 *pos);
OAPIFUNC void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3 *vel);
OAPIFUNC bool oapiGetEquPos(OBJHANDLE hVessel, double *longitude, double *latitude, double *radius);
OAPIFUNC OBJHANDLE oapiGetGbodyByName(const char *name);
OAPIFUNC OBJHANDLE oapiGetGbodyByIndex(int index);
OAPIFUNC DWORD oapiGetGbodyCount();
OAPIFUNC double oapiGetPlanetPeriod(OBJHANDLE hPlanet);

// Time and random numbers
OAPIFUNC double oapiGetSimTime();
OAPIFUNC double oapiGetSimStep();
OAPIFUNC double oapiGetSimMJD();
OAPIFUNC double oapiGetTimeAcceleration();
OAPIFUNC double oapiRand();  // uniform in [0, 1), seeded: the same run gives the same numbers

// Aerodynamics
OAPIFUNC double oapiGetInducedDrag(double cl, double A, double e);

// Meshes and textures: a mesh exists when Meshes/<name>.msh exists in the host root.
OAPIFUNC MESHHANDLE oapiLoadMeshGlobal(const char *fname);
OAPIFUNC DWORD oapiMeshGroupCount(MESHHANDLE hMesh);
OAPIFUNC SURFHANDLE oapiRegisterExhaustTexture(const char *name);
OAPIFUNC SURFHANDLE oapiRegisterParticleTexture(const char *name);

// Camera
OAPIFUNC void oapiCameraAttach(OBJHANDLE hObj, int mode);

// Scenario and configuration files. Item values are copied into the caller's buffer up to 255
// characters and a terminating zero: callers pass buffers of at least 256 characters.
OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char *&line);
OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, const char *item, const char *string);
OAPIFUNC void oapiWriteScenario_int(FILEHANDLE scn, const char *item, int i);
OAPIFUNC void oapiWriteScenario_float(FILEHANDLE scn, const char *item, double d);
OAPIFUNC void oapiWriteScenario_vec(FILEHANDLE scn, const char *item, const VECTOR3 &vec);
OAPIFUNC bool oapiReadItem_string(FILEHANDLE f, const char *item, char *string);
OAPIFUNC bool oapiReadItem_float(FILEHANDLE f, const char *item, double &d);
OAPIFUNC bool oapiReadItem_int(FILEHANDLE f, const char *item, int &i);
OAPIFUNC bool oapiReadItem_bool(FILEHANDLE f, const char *item, bool &b);
OAPIFUNC bool oapiReadItem_vec(FILEHANDLE f, const char *item, VECTOR3 &vec);

// Input boxes: the callback gets the box's id, the entered text and the user data; returning false
// keeps the box open.
typedef bool (*InputBoxCallback)(void *id, char *str, void *usrdata);
OAPIFUNC void oapiOpenInputBox(const char *title, InputBoxCallback Clbk, const char *buf = nullptr,
                               int vislen = 20, void *usrdata = nullptr);

// Log
OAPIFUNC void oapiWriteLog(const char *line);

// Module glue
OAPIFUNC void InitLib(HINSTANCE hModule);
OAPIFUNC int Date2Int(const char *date);  // "Mmm dd yyyy" -> yyyymmdd; 0 for a malformed date

// ---------------------------------------------------------------------------------------------
// Key codes (keyboard scan codes) and the key-state buffer

#define OAPI_KEY_ESCAPE 0x01
#define OAPI_KEY_1 0x02
#define OAPI_KEY_2 0x03
#define OAPI_KEY_3 0x04
#define OAPI_KEY_4 0x05
#define OAPI_KEY_5 0x06
#define OAPI_KEY_6 0x07
#define OAPI_KEY_7 0x08
#define OAPI_KEY_8 0x09
#define OAPI_KEY_9 0x0A
#define OAPI_KEY_0 0x0B
#define OAPI_KEY_MINUS 0x0C
#define OAPI_KEY_EQUALS 0x0D
#define OAPI_KEY_BACK 0x0E
#define OAPI_KEY_TAB 0x0F
#define OAPI_KEY_Q 0x10
#define OAPI_KEY_W 0x11
#define OAPI_KEY_E 0x12
#define OAPI_KEY_R 0x13
#define OAPI_KEY_T 0x14
#define OAPI_KEY_Y 0x15
#define OAPI_KEY_U 0x16
#define OAPI_KEY_I 0x17
#define OAPI_KEY_O 0x18
#define OAPI_KEY_P 0x19
#define OAPI_KEY_LBRACKET 0x1A
#define OAPI_KEY_RBRACKET 0x1B
#define OAPI_KEY_RETURN 0x1C
#define OAPI_KEY_LCONTROL 0x1D
#define OAPI_KEY_A 0x1E
#define OAPI_KEY_S 0x1F
#define OAPI_KEY_D 0x20
#define OAPI_KEY_F 0x21
#define OAPI_KEY_G 0x22
#define OAPI_KEY_H 0x23
#define OAPI_KEY_J 0x24
#define OAPI_KEY_K 0x25
#define OAPI_KEY_L 0x26
#define OAPI_KEY_SEMICOLON 0x27
#define OAPI_KEY_APOSTROPHE 0x28
#define OAPI_KEY_GRAVE 0x29
#define OAPI_KEY_LSHIFT 0x2A
#define OAPI_KEY_BACKSLASH 0x2B
#define OAPI_KEY_Z 0x2C
#define OAPI_KEY_X 0x2D
#define OAPI_KEY_C 0x2E
#define OAPI_KEY_V 0x2F
#define OAPI_KEY_B 0x30
#define OAPI_KEY_N 0x31
#define OAPI_KEY_M 0x32
#define OAPI_KEY_COMMA 0x33
#define OAPI_KEY_PERIOD 0x34
#define OAPI_KEY_SLASH 0x35
#define OAPI_KEY_RSHIFT 0x36
#define OAPI_KEY_MULTIPLY 0x37
#define OAPI_KEY_LALT 0x38
#define OAPI_KEY_SPACE 0x39
#define OAPI_KEY_CAPITAL 0x3A
#define OAPI_KEY_F1 0x3B
#define OAPI_KEY_F2 0x3C
#define OAPI_KEY_F3 0x3D
#define OAPI_KEY_F4 0x3E
#define OAPI_KEY_F5 0x3F
#define OAPI_KEY_F6 0x40
#define OAPI_KEY_F7 0x41
#define OAPI_KEY_F8 0x42
#define OAPI_KEY_F9 0x43
#define OAPI_KEY_F10 0x44
#define OAPI_KEY_NUMLOCK 0x45
#define OAPI_KEY_SCROLL 0x46
#define OAPI_KEY_NUMPAD7 0x47
#define OAPI_KEY_NUMPAD8 0x48
#define OAPI_KEY_NUMPAD9 0x49
#define OAPI_KEY_SUBTRACT 0x4A
#define OAPI_KEY_NUMPAD4 0x4B
#define OAPI_KEY_NUMPAD5 0x4C
#define OAPI_KEY_NUMPAD6 0x4D
#define OAPI_KEY_ADD 0x4E
#define OAPI_KEY_NUMPAD1 0x4F
#define OAPI_KEY_NUMPAD2 0x50
#define OAPI_KEY_NUMPAD3 0x51
#define OAPI_KEY_NUMPAD0 0x52
#define OAPI_KEY_DECIMAL 0x53
#define OAPI_KEY_RCONTROL 0x9D
#define OAPI_KEY_RALT 0xB8

#define KEYDOWN(buf, key) (((buf)[key] & 0x80) != 0)
#define KEYMOD_LSHIFT(buf) (((buf)[OAPI_KEY_LSHIFT] & 0x80) != 0)
#define KEYMOD_RSHIFT(buf) (((buf)[OAPI_KEY_RSHIFT] & 0x80) != 0)
#define KEYMOD_SHIFT(buf) (KEYMOD_LSHIFT(buf) || KEYMOD_RSHIFT(buf))
#define KEYMOD_LCONTROL(buf) (((buf)[OAPI_KEY_LCONTROL] & 0x80) != 0)
#define KEYMOD_RCONTROL(buf) (((buf)[OAPI_KEY_RCONTROL] & 0x80) != 0)
#define KEYMOD_CONTROL(buf) (KEYMOD_LCONTROL(buf) || KEYMOD_RCONTROL(buf))
#define KEYMOD_ALT(buf) ((((buf)[OAPI_KEY_LALT] & 0x80) != 0) || (((buf)[OAPI_KEY_RALT] & 0x80) != 0))
