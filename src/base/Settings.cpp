#include "base/Settings.h"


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

void Settings::SaveTo(const char* path) const
{
    ReplaceFileWhole(path, Text());
}
