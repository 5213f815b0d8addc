#pragma once
// Scratch folders for the tests: made under $TMPDIR (or /tmp), named after what they hold, and removed
// with everything in them when they go out of scope, whether the test passed or not.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

// Where scratch files go: $TMPDIR when it is set, /tmp otherwise.
inline std::string TempRoot()
{
    const char* root = getenv("TMPDIR");
    return root && *root ? std::string(root) : std::string("/tmp");
}

class TempDir {
public:
    // A new empty folder TempRoot()/<prefix>XXXXXX; path() is empty when it could not be made.
    explicit TempDir(const std::string& prefix = "kaldrex-test-")
    {
        std::string pattern = TempRoot() + "/" + prefix + "XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) dir = name.data();
    }
    ~TempDir() { Remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dir; }
    std::string File(const std::string& name) const { return dir + "/" + name; }

    // Leaves the folder where it is, to look at after the run.
    void Keep() { dir.clear(); }

    // Removes the folder and what it holds now (links are removed, never followed).
    void Remove()
    {
        if (dir.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        dir.clear();
    }

private:
    std::string dir;
};

}  // namespace testsupport
