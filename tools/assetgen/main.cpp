// kaldrex_assetgen RESDIR: writes every generated image, piece of music and sound effect of the game.
// kaldrex_assetgen --icons DIR: writes the desktop's icons of the game (for an install).
// kaldrex_assetgen --sfx RESDIR: writes the sound effects alone, as the full run writes them.
#include "Generators.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--icons") return GenerateDesktopIcons(argv[2]) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--sfx") return GenerateSoundEffects(argv[2]) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESDIR | --icons DIR | --sfx RESDIR\n", argv[0]);
        return 2;
    }
    const std::string res = argv[1];
    bool ok = GenerateImages(res);
    ok = GenerateGround(res) && ok;
    ok = GenerateMusic(res) && ok;
    ok = GenerateSoundEffects(res) && ok;
    ok = GenerateWindowIcon(res) && ok;
    return ok ? 0 : 1;
}
