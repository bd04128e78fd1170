// Finding a scenario by its name, and saying where the host looked when it is nowhere.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>

#include "scenario.h"
#include "scenario_parts.h"
#include "text.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

bool HasExtension(const std::string &name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".scn") == 0;
}

bool IsFileThere(const std::string &path) {
    std::error_code ec;
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

// The scenarios of the current folder and of the host root's Scenarios/, by the names that find them
// (one in a folder below Scenarios/ with its folders, "Physics/PlainOrbit"), the nearest to `asked`
// first: by the scenario's own name, then the whole name.
std::vector<std::string> ScenarioNames(const std::string &root, const std::string &asked) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".scn" && it->is_regular_file(ec))
            names.push_back(it->path().stem().string());
    const fs::path dir = fs::path(root) / "Scenarios";
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".scn" || !it->is_regular_file(ec)) continue;
        names.push_back(it->path().lexically_relative(dir).replace_extension().string());
    }
    const std::string bare = HasExtension(asked) ? asked.substr(0, asked.size() - 4) : asked;
    const std::string stem = fs::path(bare).filename().string();
    auto rank = [&](const std::string &name) {
        return std::make_tuple(EditDistance(stem, fs::path(name).filename().string()),
                               EditDistance(bare, name), name);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string &a, const std::string &b) { return rank(a) < rank(b); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::string ScenarioNotFound(const World &w, const std::string &asked, const std::string &path) {
    if (!asked.empty() && asked[0] == '/') return "cannot open scenario " + path + ": no such file";
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    const std::string &root = w.settings.root;
    std::string text = "no scenario \"" + Printable(asked) + "\" in the current folder (" + cwd +
                       (asked.find('/') == std::string::npos ?
                            ") or in " + root + "/Scenarios" :
                            "), in " + root + "/Scenarios or in the host root (" + root + ")");
    const std::vector<std::string> names = ScenarioNames(root, asked);
    if (names.empty()) return text + "; there are no scenarios there";
    constexpr size_t kListed = 10;
    text += "; the scenarios there, nearest first: ";
    for (size_t i = 0; i < names.size() && i < kListed; ++i) text += (i ? ", " : "") + Printable(names[i]);
    if (names.size() > kListed) text += " (and " + std::to_string(names.size() - kListed) + " more)";
    return text;
}

std::string ResolveScenario(const World &w, const std::string &name) {
    const std::string withExtension = HasExtension(name) ? name : name + ".scn";
    if (!name.empty() && name[0] == '/') return withExtension;
    for (const std::string &p : {name, withExtension}) {
        std::error_code ec;
        if (!p.empty() && IsFileThere(p)) {
            // Without "..": a file the user names from here may lie outside the host root, and the
            // host takes no path that climbs out of a folder.
            const fs::path abs = fs::absolute(p, ec).lexically_normal();
            if (!ec) return abs.string();
        }
    }
    // Else under the host root's Scenarios/, a name with folders as a bare name ("Reference/vireo4_two");
    // one with folders that is not there from the host root itself ("Scenarios/Physics/PlainOrbit").
    // From the host root a name with ".." is taken only while it stays below Scenarios/.
    const std::string &root = w.settings.root;
    const fs::path below = fs::path(withExtension).lexically_normal();
    const std::string inScenarios = root + "/Scenarios/" + below.string();
    const fs::path asked(name);
    if (std::find(asked.begin(), asked.end(), "..") != asked.end())
        return *below.begin() == ".." ? std::string() : inScenarios;
    if (name.find('/') == std::string::npos || IsFileThere(inScenarios)) return inScenarios;
    return root + "/" + withExtension;
}

}  // namespace vhost
