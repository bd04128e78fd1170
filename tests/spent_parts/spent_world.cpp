/*
 * Each test gets its own host world built on the build's host root. Load turns Ship descriptions
 * into one scenario file that the host loads, so it must follow SetUp. The Saved helpers read a
 * vessel's block back from the host's current scenario text, and LogLines filters the host's log
 * events. Each call reads the world's state at that moment.
 */
#include "spent_world.h"

#include <sstream>

#include "temp_dir.h"

void SpentWorld::SetUp() {
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    world = std::make_unique<vhost::HostWorld>(settings);
}

void SpentWorld::TearDown() { world.reset(); }

void SpentWorld::Load(const std::vector<Ship> &ships) {
    std::ostringstream text;
    text << "BEGIN_SHIPS\n";
    for (const Ship &s : ships) {
        // 400 km circular orbit: nothing of the spent parts' behaviour depends on where they fly. A
        // ship's own line of a key takes the place of the default (a scenario gives each key once).
        text << s.name << ":" << s.className << "\n";
        for (const char *line :
             {"STATUS Orbiting Earth", "RPOS 6771010 0 0", "RVEL 0 0 7672.6", "AROT 0 0 0", "VROT 0 0 0"}) {
            // The key keeps its trailing space (for example "RPOS "), so a ship line counts as
            // overriding only when it starts with that whole word.
            const std::string key = std::string(line).substr(0, std::string(line).find(' ') + 1);
            bool given = false;
            // The check is a case-sensitive prefix test. A ship's own line replaces the default,
            // and its lines are written after the defaults.
            for (const std::string &own : s.lines) given |= own.rfind(key, 0) == 0;
            if (!given) text << "  " << line << "\n";
        }
        for (const std::string &line : s.lines) text << "  " << line << "\n";
        text << "END\n";
    }
    text << "END_SHIPS\n";

    std::string error;
    // Every Load writes to the same file name in the process folder, which replaces the previous
    // scenario file.
    ASSERT_TRUE(world->LoadScenario(vtest::ProcessTempDir().Write("spent.scn", text.str()), error)) << error;
}

std::vector<std::string> SpentWorld::SavedLines(const std::string &name) {
    std::istringstream in(world->ScenarioText());
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        const size_t start = line.find_first_not_of(' ');
        const std::string trimmed = start == std::string::npos ? "" : line.substr(start);
        if (!inside) {
            // A block starts at the first line beginning with "name:" and runs to its first "END".
            inside = trimmed.rfind(name + ":", 0) == 0;
        } else if (trimmed == "END") {
            break;
        } else {
            lines.push_back(trimmed);
        }
    }
    return lines;
}

int SpentWorld::SavedLineIndex(const std::string &name, const std::string &key) {
    const std::vector<std::string> lines = SavedLines(name);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(key + " ", 0) == 0) return static_cast<int>(i);
    return -1;
}

std::string SpentWorld::SavedValue(const std::string &name, const std::string &key) {
    const int i = SavedLineIndex(name, key);
    // The value skips the key and its space, so "ANMS 0 0.5" gives "0 0.5".
    return i < 0 ? "" : SavedLines(name)[i].substr(key.size() + 1);
}

std::vector<std::string> SpentWorld::LogLines(const std::string &name) {
    std::vector<std::string> lines;
    for (const vhost::Event &e : world->Events())
        if (e.kind == "log" && e.text.find(name) != std::string::npos) lines.push_back(e.text);
    return lines;
}
