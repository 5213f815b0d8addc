#include "app/Settings.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/RegularFile.h"

const char* const Settings::kFileName = "Kaldrex.ini";

Settings& Settings::Instance()
{
    static Settings instance = [] {
        Settings s;
        s.Load(kFileName);
        return s;
    }();
    return instance;
}

void Settings::Load(const char* path)
{
    // A FIFO or a device in the file's place would block the game before its window appears.
    FILE* f = OpenRegularFile(path, kMaxTextFileBytes);
    if (!f) return;

    struct Key { const char* name; int* intField; bool* boolField; };
    const Key keys[] = {
        {"iScreenWidth:", &iScreenWidth, nullptr},   {"iScreenHeight:", &iScreenHeight, nullptr},
        {"iShaderQuality:", &iShaderQuality, nullptr}, {"iDifficulty:", &iDifficulty, nullptr},
        {"bFullscreen:", nullptr, &bFullscreen},     {"bShaders:", nullptr, &bShaders},
        {"bBloom:", nullptr, &bBloom},               {"bMusic:", nullptr, &bMusic},
        {"bVBOs:", nullptr, &bVBOs},                 {"bAutofire:", nullptr, &bAutofire},
        {"bShowFPS:", nullptr, &bShowFPS},
    };

    // A line longer than the buffer arrives in pieces, each read as a line of its own.
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // The key buffer has room for the longest word a 511-character line can hold plus its
        // terminator; the width 511 keeps the scan inside it.
        char key[512];
        std::memset(key, 0, sizeof key);
        int value = 0;
        std::sscanf(line, "%511s %d", key, &value);
        for (const Key& k : keys) {
            if (std::strcmp(key, k.name) != 0) continue;
            if (k.intField) *k.intField = value;
            else *k.boolField = value != 0;
        }
    }
    std::fclose(f);
}

void Settings::Save()
{
    if (persistent) SaveTo(kFileName);
}

namespace {

// The file a save replaces: the path itself, or what its chain of links finally names, so that a
// Kaldrex.ini linked to a copy kept elsewhere stays a link and the copy gets the new settings. Empty
// when the chain cannot be followed (a loop, a link that cannot be read).
std::string FinalTarget(const char* path)
{
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        char link[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), link, sizeof link - 1);
        if (length <= 0) return std::string();
        const std::string named(link, size_t(length));
        const size_t slash = target.rfind('/');
        // A relative link is read from the folder the link lies in.
        if (named[0] == '/' || slash == std::string::npos) target = named;
        else target = target.substr(0, slash + 1) + named;
    }
    return std::string();
}

// Creates a file of a fresh name beside target, exclusively: an existing file, and above all a link
// planted under the name, makes the attempt fail instead of being written through. The new file gets
// the mode of an ordinary new file (0666 less the umask). Returns the descriptor and sets name.
int CreateScratchFile(const std::string& target, std::string& name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char noise[8];
        if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != ssize_t(sizeof noise)) {
            // No entropy yet this early after boot: the clock and the process still give a name
            // nobody can be sure to have planted, and the exclusive create guards the rest.
            const unsigned long long mix = (unsigned long long)std::time(nullptr) * 2654435761ULL ^
                                           (unsigned long long)getpid() << 20 ^ (unsigned long long)attempt;
            std::memcpy(noise, &mix, sizeof noise);
        }
        name = target + ".";
        for (unsigned char n : noise) name += kLetters[n % (sizeof kLetters - 1)];
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

void Settings::SaveTo(const char* path) const
{
    // The settings go to a file beside the old one, which is replaced only once the new one is
    // whole: a write that fails half-way (a full disk) must not leave the player with no settings.
    const std::string target = FinalTarget(path);
    if (target.empty()) return;

    // Only a regular file is replaced, and only one the player may write: a file made read-only
    // keeps its settings, and a FIFO, a device or a folder under the name stay as they are.
    struct stat old;
    const bool replacing = stat(target.c_str(), &old) == 0;
    if (replacing && (!S_ISREG(old.st_mode) || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) return;
    if (!replacing && errno != ENOENT) return;

    std::string temporary;
    const int fd = CreateScratchFile(target, temporary);
    if (fd < 0) return;
    // The new file keeps the old one's permissions (a file kept private stays private).
    if (replacing && fchmod(fd, old.st_mode & 0777) != 0) {
        close(fd);
        unlink(temporary.c_str());
        return;
    }
    FILE* f = fdopen(fd, "w");
    if (!f) {
        close(fd);
        unlink(temporary.c_str());
        return;
    }
    std::fprintf(f, "iScreenWidth: %d\n", iScreenWidth);
    std::fprintf(f, "iScreenHeight: %d\n", iScreenHeight);
    std::fprintf(f, "iShaderQuality: %d\n", iShaderQuality);
    std::fprintf(f, "iDifficulty: %d\n", iDifficulty);
    std::fprintf(f, "bFullscreen: %d\n", bFullscreen ? 1 : 0);
    std::fprintf(f, "bShaders: %d\n", bShaders ? 1 : 0);
    std::fprintf(f, "bBloom: %d\n", bBloom ? 1 : 0);
    std::fprintf(f, "bMusic: %d\n", bMusic ? 1 : 0);
    std::fprintf(f, "bVBOs: %d\n", bVBOs ? 1 : 0);
    std::fprintf(f, "bAutofire: %d\n", bAutofire ? 1 : 0);
    std::fprintf(f, "bShowFPS: %d\n", bShowFPS ? 1 : 0);
    // On the disk before the old file goes: a crash right after the rename leaves the new settings.
    const bool written = std::fflush(f) == 0 && !std::ferror(f) && fsync(fileno(f)) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0)
        unlink(temporary.c_str());
}
