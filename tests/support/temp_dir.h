// Temporary files of the tests: a folder of its own under the temporary directory ($TMPDIR, else
// /tmp), removed with everything in it when the object goes. ctest runs tests several at once, each in
// a process of its own: every folder gets a name no other process has (mkdtemp).
#pragma once

#include <string>

namespace vtest {

class TempDir {
public:
    // A new empty folder "<prefix>_XXXXXX"; throws when it cannot be made.
    explicit TempDir(const std::string &prefix = "vireo");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &Path() const { return path_; }
    // The path of a file in the folder.
    std::string File(const std::string &name) const { return path_ + "/" + name; }
    // Writes a file in the folder (folders on its way made) and gives its path; throws when it cannot.
    std::string Write(const std::string &name, const std::string &text) const;

private:
    std::string path_;
};

// The folder of this test process's loose files (scenarios written to be loaded, files saved to be read
// back), made when first asked for and removed when the process exits.
const TempDir &ProcessTempDir();

// Copies the tree of folder `from` into `to` (made when missing) as hard links: a host root of a test's
// own over the build's files, since the host refuses links that lead out of its root. Throws when it
// cannot.
void LinkTree(const std::string &from, const std::string &to);

}  // namespace vtest
