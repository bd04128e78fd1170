// Light emitters the host owns for its vessels (recorded, never drawn).
#include "Orbitersdk.h"

// Every emitter starts switched off at the vessel origin, pointing along +z, with intensity 1,
// white diffuse and specular colour and no ambient colour; ltype stays LT_NONE until a derived
// constructor replaces it.
LightEmitter::LightEmitter()
    : ltype(LT_NONE),
      active(false),
      intensity(1.0),
      pos(_V(0, 0, 0)),
      dir(_V(0, 0, 1)),
      col_diff{1, 1, 1, 1},
      col_spec{1, 1, 1, 1},
      col_ambi{0, 0, 0, 0} {}

LightEmitter::~LightEmitter() = default;

// The setters only store their argument, without range checks: a negative intensity or a zero
// direction is kept as given.
void LightEmitter::Activate(bool act) { active = act; }
bool LightEmitter::IsActive() const { return active; }
void LightEmitter::SetIntensity(double in) { intensity = in; }
double LightEmitter::GetIntensity() const { return intensity; }
void LightEmitter::SetPosition(const VECTOR3 &p) { pos = p; }
VECTOR3 LightEmitter::GetPosition() const { return pos; }
void LightEmitter::SetDirection(const VECTOR3 &d) { dir = d; }
VECTOR3 LightEmitter::GetDirection() const { return dir; }

// The base constructor has already set the defaults, so this body overwrites the type, position
// and all three colours; att keeps the constant, linear and quadratic coefficients in the order
// passed.
PointLight::PointLight(const VECTOR3 &p, double r, double att0, double att1, double att2, COLOUR4 diffuse,
                       COLOUR4 specular, COLOUR4 ambient)
    : range(r), att{att0, att1, att2} {
    ltype = LT_POINT;
    pos = p;
    col_diff = diffuse;
    col_spec = specular;
    col_ambi = ambient;
}

// The point light's constructor does all the shared work; only the type and direction change here,
// and umbra and penumbra are stored unchecked.
SpotLight::SpotLight(const VECTOR3 &p, const VECTOR3 &d, double r, double att0, double att1, double att2,
                     double u, double pu, COLOUR4 diffuse, COLOUR4 specular, COLOUR4 ambient)
    : PointLight(p, r, att0, att1, att2, diffuse, specular, ambient), umbra(u), penumbra(pu) {
    ltype = LT_SPOT;
    dir = d;
}
