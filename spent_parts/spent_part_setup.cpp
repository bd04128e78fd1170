#include "spent_part_setup.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kCameraUpDown = 1.2566370614359172;  // rad, 0.4 pi
constexpr double kAirfoilAspectRatio = 0.16;          // the ratio the airfoil functions assume
constexpr WORD kMeshVisibility = MESHVIS_ALWAYS;      // 3

}  // namespace

void SetUpHull(VESSEL &vessel, const SpentPartSpec &spec) {
    vessel.SetEmptyMass(spec.emptyMass);
    vessel.SetSize(spec.size);
    vessel.SetPMI(spec.inertia);
    vessel.SetCrossSections(spec.crossSections);
    vessel.SetTouchdownPoints(spec.touchdownPoints[0], spec.touchdownPoints[1], spec.touchdownPoints[2]);
    vessel.SetCW(spec.dragCoefficients[0], spec.dragCoefficients[1], spec.dragCoefficients[2],
                 spec.dragCoefficients[3]);
    vessel.SetRotDrag(spec.rotDrag);
    vessel.SetCameraOffset(spec.cameraOffset);
    vessel.SetCameraRotationRange(kPi, kPi, kCameraUpDown, kCameraUpDown);
    const UINT mesh = vessel.AddMesh(spec.mesh);
    vessel.SetMeshVisibilityMode(mesh, kMeshVisibility);
}

void CreateAirfoils(VESSEL &vessel, const SpentPartSpec &spec) {
    vessel.CreateAirfoil(LIFT_VERTICAL, spec.airfoilRef, spec.verticalCoeffs, spec.airfoilChord,
                         spec.airfoilArea, kAirfoilAspectRatio);
    vessel.CreateAirfoil(LIFT_HORIZONTAL, spec.airfoilRef, spec.horizontalCoeffs, spec.airfoilChord,
                         spec.airfoilArea, kAirfoilAspectRatio);
}

void AgeVessel(VESSEL &vessel, double &lifeTimer, double simdt, const SpentPartSpec &spec) {
    lifeTimer += simdt;
    if (lifeTimer > spec.lifeLimit) oapiDeleteVessel(vessel.GetHandle(), nullptr);
}
