// Graphics-client layer of the stand-in host.
//
// Whether a graphics client with its extended interface is loaded is a host setting.
#pragma once

#include "Orbitersdk.h"

// Looks for a loaded graphics client; without one it writes "gcAPI: [Graphics Client Not Found]" to the
// host log, once per call.
OAPIFUNC bool LocateGraphicsClient();
OAPIFUNC bool IsGraphicsClientPresent();
