// Sound-plug-in client of the stand-in host.
//
// Whether the sound plug-in is loaded is a host setting. Without it ConnectToOrbiterSoundDLL gives -1,
// and every call with the identifier -1 (or a slot or option out of range) does nothing and returns 0.
// Calls that reach the plug-in are recorded in the host's event log and in the client's own log file.
#pragma once

#include "Orbitersdk.h"

// Play types of SoundLoadVesselWave.
#define DEFAULT 0
#define INTERNAL_ONLY 1
#define BOTHVIEW_FADED_CLOSE 2
#define BOTHVIEW_FADED_MEDIUM 3
#define BOTHVIEW_FADED_FAR 4
#define EXTERNAL_ONLY 5
#define RADIO_SOUND 6

#define NOLOOP 0
#define LOOP 1

// Vessel sound identifiers run from 0 to 59, wave slots from 1 to 60, option numbers from 1 to 24.
OAPIFUNC int ConnectToOrbiterSoundDLL(OBJHANDLE hVessel);
OAPIFUNC int SoundLoadVesselWave(int id, int slot, const char *filename, int playtype);
OAPIFUNC int SoundSetOption(int id, int option, int value);
OAPIFUNC int SoundPlayVesselWave(int id, int slot, int loop = NOLOOP, int volume = 255, int frequency = 0);
OAPIFUNC int SoundStopVesselWave(int id, int slot);
