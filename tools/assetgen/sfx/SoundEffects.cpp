// The game's sound effects, synthesised from fixed seeds into res/sfx.
#include "Generators.h"

#include "sfx/Effects.h"
#include "sfx/WavWriter.h"

#include <cstdio>
#include <filesystem>

bool GenerateSoundEffects(const std::string& resDir)
{
    const std::string dir = resDir + "/sfx";
    std::error_code ec;
    // With ec passed nothing is thrown; a directory that could not be made shows up as failed
    // writes below.
    std::filesystem::create_directories(dir, ec);
    bool ok = true;
    for (const sfx::Effect& effect : sfx::Effects()) {
        const std::string path = dir + "/" + effect.name + ".wav";
        if (!wav::Write(sfx::ToPcm(effect.make()), path)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
            // Carries on after a failure, so that one run reports every file it could not write.
            ok = false;
        }
    }
    return ok;
}
