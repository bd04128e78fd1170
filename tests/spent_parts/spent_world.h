// A host world on the build's host root for the spent-part suites, with scenario fixtures written to a
// temporary file and the saved scenario lines of a vessel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostWorld.h"

class SpentWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One vessel in a low circular orbit with the given extra scenario lines.
    struct Ship {
        std::string name;
        std::string className;
        std::vector<std::string> lines;
    };
    // Loads the ships as one scenario; fails the test if the host refuses it.
    void Load(const std::vector<Ship> &ships);

    // The value text of the vessel's saved line with this key ("" when there is none), and the index of
    // that line among the vessel's saved lines (-1 when there is none).
    std::string SavedValue(const std::string &name, const std::string &key);
    int SavedLineIndex(const std::string &name, const std::string &key);
    std::vector<std::string> SavedLines(const std::string &name);

    // Host log lines that mention the vessel.
    std::vector<std::string> LogLines(const std::string &name);

    std::unique_ptr<vhost::HostWorld> world;
};
