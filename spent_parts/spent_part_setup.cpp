/*
 * Applies a SpentPartSpec record to any vessel through the host's VESSEL setters. SetUpHull and
 * CreateAirfoils run at class set-up, and AgeVessel runs once per step on the caller's age field.
 * Spent parts then share one code path and differ only in their record.
 */
#include "spent_part_setup.h"

namespace {

constexpr double kCameraUpDown = 0.4 * PI;        // rad
constexpr double kAirfoilAspectRatio = 0.16;      // the ratio the airfoil functions assume
constexpr WORD kMeshVisibility = MESHVIS_ALWAYS;  // 3

}  // namespace

void SetUpHull(VESSEL &vessel, const SpentPartSpec &part) {
    vessel.SetEmptyMass(part.emptyMass);
    vessel.SetSize(part.size);
    vessel.SetPMI(part.inertia);
    vessel.SetCrossSections(part.crossSections);
    vessel.SetTouchdownPoints(part.touchdownPoints[0], part.touchdownPoints[1], part.touchdownPoints[2]);
    vessel.SetCW(part.dragCoefficients[0], part.dragCoefficients[1], part.dragCoefficients[2],
                 part.dragCoefficients[3]);
    vessel.SetRotDrag(part.rotDrag);
    vessel.SetCameraOffset(part.cameraOffset);
    vessel.SetCameraRotationRange(PI, PI, kCameraUpDown, kCameraUpDown);
    // AddMesh with no offset places the mesh at the vessel origin; the index it returns selects
    // the mesh whose visibility is set.
    const UINT mesh = vessel.AddMesh(part.mesh);
    vessel.SetMeshVisibilityMode(mesh, kMeshVisibility);
}

void CreateAirfoils(VESSEL &vessel, const SpentPartSpec &part) {
    vessel.CreateAirfoil(LIFT_VERTICAL, part.airfoilRef, part.verticalCoeffs, part.airfoilChord,
                         part.airfoilArea, kAirfoilAspectRatio);
    vessel.CreateAirfoil(LIFT_HORIZONTAL, part.airfoilRef, part.horizontalCoeffs, part.airfoilChord,
                         part.airfoilArea, kAirfoilAspectRatio);
}

void AgeVessel(VESSEL &vessel, double &lifeTimer, double simdt, const SpentPartSpec &part) {
    lifeTimer += simdt;
    // The test is strict, so an age equal to lifeLimit still lives. With a limit of 1000 s,
    // deletion is first requested on the step that takes the age past 1000, and again on each
    // later step.
    if (lifeTimer > part.lifeLimit) oapiDeleteVessel(vessel.GetHandle(), nullptr);
}
