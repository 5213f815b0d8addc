#include "base/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/GameFolders.h"
#include "platform/RegularFile.h"

const char* const Settings::kFileName = "Kaldrex.ini";

Settings& Settings::Instance()
{
    static Settings instance = [] {
        Settings s;
        s.Load(GameFolders::Instance().Config(kFileName).c_str());
        return s;
    }();
    return instance;
}

namespace {

constexpr size_t kFieldCount = sizeof kSettingsFields / sizeof kSettingsFields[0];

// Each line of the file belongs to exactly one setting.
constexpr bool FileLinesAreEachUsedOnce()
{
    for (size_t line = 0; line < kFieldCount; ++line) {
        size_t uses = 0;
        for (const SettingsField& f : kSettingsFields) uses += size_t(f.fileLine) == line;
        if (uses != 1) return false;
    }
    return true;
}
static_assert(FileLinesAreEachUsedOnce(), "every setting needs a line of the file of its own");

// The read buffer of a line, as the settings file has always been read: a longer line arrives in
// pieces of 511 characters, each read as a line of its own.
constexpr size_t kLineBuffer = 512;

}  // namespace

void Settings::Load(const char* path)
{
    // A FIFO or a device in the file's place would block the game before its window appears.
    FILE* f = OpenRegularFile(path, kMaxTextFileBytes);
    if (!f) return;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, got);
    std::fclose(f);
    Parse(text.data(), text.size());
}

void Settings::Parse(const char* text, size_t size)
{
    size_t at = 0;
    while (at < size) {
        // One piece: up to and with the next line end, at most 511 characters.
        size_t length = 0;
        while (length < kLineBuffer - 1 && at + length < size)
            if (text[at + length++] == '\n') break;
        char line[kLineBuffer];
        std::memcpy(line, text + at, length);
        line[length] = '\0';
        at += length;

        // The key buffer has room for the longest word a 511-character line can hold plus its
        // terminator; the width 511 keeps the scan inside it. A NUL byte ends the line's text.
        char key[kLineBuffer];
        std::memset(key, 0, sizeof key);
        int value = 0;
        std::sscanf(line, "%511s %d", key, &value);
        const size_t keyLength = std::strlen(key);
        if (keyLength == 0 || key[keyLength - 1] != ':') continue;
        key[keyLength - 1] = '\0';
        for (const SettingsField& field : kSettingsFields)
            if (std::strcmp(key, field.name) == 0) field.Set(*this, value);
    }
}

std::string Settings::Text() const
{
    std::string text;
    for (int line = 0; line < int(kFieldCount); ++line) {
        for (const SettingsField& field : kSettingsFields) {
            if (field.fileLine != line) continue;
            text += field.name;
            text += ": ";
            text += std::to_string(field.Get(*this));
            text += '\n';
        }
    }
    return text;
}

bool Settings::operator==(const Settings& other) const
{
    for (const SettingsField& field : kSettingsFields)
        if (field.Get(*this) != field.Get(other)) return false;
    return true;
}

void Settings::Save()
{
    if (persistent) SaveTo(GameFolders::Instance().Config(kFileName).c_str());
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
    const std::string text = Text();
    std::fwrite(text.data(), 1, text.size(), f);
    // On the disk before the old file goes: a crash right after the rename leaves the new settings.
    const bool written = std::fflush(f) == 0 && !std::ferror(f) && fsync(fileno(f)) == 0;
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), target.c_str()) != 0)
        unlink(temporary.c_str());
}
