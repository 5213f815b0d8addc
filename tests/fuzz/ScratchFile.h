#pragma once
// The readers under fuzzing take a path, so each input is written to a file of this process's own
// under $TMPDIR (or /tmp) and removed again as soon as the input has been read, together with any
// file the reader wrote beside it. (An input that stops the harness stays; libFuzzer keeps it anyway.)
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class ScratchFile {
public:
    // Writes size bytes to a file named after the harness; ok() tells whether that worked.
    ScratchFile(const char* harness, const char* extension, const uint8_t* data, size_t size)
    {
        const char* root = std::getenv("TMPDIR");
        path = std::string(root && *root ? root : "/tmp") + "/kaldrex_fuzz_" + harness + "_" +
               std::to_string(getpid()) + extension;
        if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
            written = std::fwrite(data, 1, size, f) == size;
            written = std::fclose(f) == 0 && written;
        }
    }
    ~ScratchFile()
    {
        std::remove(path.c_str());
        for (const std::string& other : beside) std::remove(other.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool ok() const { return written; }
    const char* c_str() const { return path.c_str(); }
    // A path next to the input (the input's path with suffix appended), removed with it.
    std::string Beside(const std::string& suffix)
    {
        beside.push_back(path + suffix);
        return beside.back();
    }

private:
    std::string path;
    std::vector<std::string> beside;
    bool written = false;
};
