// What the launch-vehicle test modules export besides the host's entry points: a copy of the vessel
// object's state, a way to put a state into it, and calls of the vehicle's own operations that keys
// and autopilots make in flight. The records have the same layout in every build.
#pragma once

#include "Orbitersdk.h"
#include "vehicle_state.h"

// The vehicle's state records and the host's empty mass of the vessel at the copy (kg).
struct LvState {
    double hostEmptyMass;
    VehicleSetUp setup;
    FlightState state;
    WorkingValues work;
};

// Copy of the state: right after the class set-up (afterSetup 1) or now (0).
typedef void (*LvTestStateFunc)(VESSEL *v, int afterSetup, LvState *out);
// Writes the flight state and the working values; what the set-up made stays.
typedef void (*LvTestSetStateFunc)(VESSEL *v, const LvState *in);
// Runs one operation by its member name ("JettisonFairing", "ConfigureSecondStage", ...); false when
// the name is unknown.
typedef bool (*LvTestCallFunc)(VESSEL *v, const char *op);
// Runs a guidance operation with a result ("TargetInsertionSpeed", "ComputeLaunchHeading"); false
// when the name is unknown.
typedef bool (*LvTestValueFunc)(VESSEL *v, const char *op, double *result);
