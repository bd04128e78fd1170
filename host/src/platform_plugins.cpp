// Stand-ins of the platform plug-ins: the sound client and the graphics-client layer, each present or
// not by a host setting; and the host side of the module glue.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "OrbiterSoundSDK40.h"
#include "gcAPI.h"
#include "text.h"
#include "vessel_access.h"

using namespace vhost;

namespace {

constexpr int kMaxSoundId = 59;  // vessel sound identifiers 0..59
constexpr int kMaxSlot = 60;     // wave slots 1..60
constexpr int kMaxOption = 24;   // option numbers 1..24

World *SoundWorld() {
    World *w = CurrentWorld();
    return w && w->settings.sound ? w : nullptr;
}

// The call goes to the host log and to the sound client's own log file in the host root.
void SoundCall(World &w, const std::string &text) {
    w.Log("sound", nullptr, text);
    std::ofstream log(w.settings.root + "/SoundClient.log", std::ios::app);
    if (log) log << Format("%.3f ", w.simTime) << text << "\n";
}

bool ValidId(int id) { return id >= 0 && id <= kMaxSoundId; }
bool ValidSlot(int slot) { return slot >= 1 && slot <= kMaxSlot; }

}  // namespace

int ConnectToOrbiterSoundDLL(OBJHANDLE hVessel) {
    World *w = SoundWorld();
    if (!w) return -1;
    Vessel *v = w->Find(hVessel);
    if (!v) return -1;
    // One identifier per vessel: its position in the creation order, within the client's range.
    int id = 0;
    for (const auto &p : w->vessels) {
        if (p.get() == v) break;
        ++id;
    }
    if (!ValidId(id)) return -1;
    SoundCall(*w, "ConnectToOrbiterSoundDLL " + v->name + " -> " + std::to_string(id));
    return id;
}

int SoundLoadVesselWave(int id, int slot, const char *filename, int playtype) {
    World *w = SoundWorld();
    if (!w || !ValidId(id) || !ValidSlot(slot) || !filename) return 0;
    SoundCall(*w, Format("SoundLoadVesselWave %d %d %s %d", id, slot, filename, playtype));
    return 1;
}

int SoundSetOption(int id, int option, int value) {
    World *w = SoundWorld();
    if (!w || !ValidId(id) || option < 1 || option > kMaxOption) return 0;
    SoundCall(*w, Format("SoundSetOption %d %d %d", id, option, value));
    return 1;
}

int SoundPlayVesselWave(int id, int slot, int loop, int volume, int frequency) {
    World *w = SoundWorld();
    if (!w || !ValidId(id) || !ValidSlot(slot)) return 0;
    SoundCall(*w, Format("SoundPlayVesselWave %d %d %d %d %d", id, slot, loop, volume, frequency));
    return 1;
}

int SoundStopVesselWave(int id, int slot) {
    World *w = SoundWorld();
    if (!w || !ValidId(id) || !ValidSlot(slot)) return 0;
    SoundCall(*w, Format("SoundStopVesselWave %d %d", id, slot));
    return 1;
}

bool LocateGraphicsClient() {
    World *w = CurrentWorld();
    if (!w) return false;
    if (!w->settings.graphicsClient) {
        w->WriteLog("gcAPI: [Graphics Client Not Found]");
        return false;
    }
    return true;
}

bool IsGraphicsClientPresent() {
    World *w = CurrentWorld();
    return w && w->settings.graphicsClient;
}

void InitLib(HINSTANCE) {}

int Date2Int(const char *date) {
    static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!date) return 0;
    char mon[4] = {0};
    int day = 0, year = 0, used = 0;
    if (std::sscanf(date, "%3s %d %d%n", mon, &day, &year, &used) != 3 || date[used] != '\0') return 0;
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(mon, kMonths[m]) == 0 && day >= 1 && day <= 31 && year > 0 && year <= 9999)
            return year * 10000 + (m + 1) * 100 + day;
    return 0;
}
