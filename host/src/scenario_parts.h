// What the parts of the scenario code share: reading lines, and the error for a scenario found nowhere.
#pragma once

#include <string>
#include <vector>

#include "world.h"

namespace vhost {

// The words of a line, between blanks (spaces and tabs).
std::vector<std::string> Words(const std::string &s);
// A key of the file's format, compared without regard to case.
bool IsKey(const std::string &key, const char *name);
// One of the host's own vessel keys (STATUS ... VROT, PRPLEVEL, THLEVEL, NAVMODE, ATTACHED).
bool IsHostKey(const std::string &key);
// The error for a scenario that is nowhere: where the host looked, once each, and what it found there.
std::string ScenarioNotFound(const World &w, const std::string &asked, const std::string &path);

}  // namespace vhost
