// Feeds arbitrary bytes to the settings reader as the text of a Kaldrex.ini. Whatever it reads must
// survive a save and a second read unchanged, since the options screen writes back exactly what it
// holds. Everything happens in memory: the harness leaves no files behind.
#include "base/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Settings read;
    read.Parse(reinterpret_cast<const char*>(data), size);
    const std::string saved = read.Text();
    Settings again;
    // Start the second read from values no file can leave behind by accident.
    for (const SettingsField& f : kSettingsFields) f.Set(again, f.intField ? -12345 : !f.Get(read));
    again.Parse(saved.data(), saved.size());
    if (read != again) std::abort();
    return 0;
}
