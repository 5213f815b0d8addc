// kaldrex_assetgen RESDIR: writes every generated image and piece of music of the game.
#include "Generators.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESDIR\n", argv[0]);
        return 2;
    }
    const std::string res = argv[1];
    bool ok = GenerateImages(res);
    ok = GenerateGround(res) && ok;
    ok = GenerateMusic(res) && ok;
    return ok ? 0 : 1;
}
