// The game's icon: for its own window in res/, and at the desktop's sizes for an install.
#include "Generators.h"

#include "images/Art.h"

#include <cstdio>

// Draws the icon at 64 pixels and saves it as a BMP. WriteBmp makes the img folder if needed, so
// resDir need not be prepared. On failure the path goes to stderr and the caller gets false.
bool GenerateWindowIcon(const std::string& resDir)
{
    const std::string path = resDir + "/img/icon.bmp";
    if (WriteBmp(path, ToImage(art::Icon(64)))) return true;
    std::fprintf(stderr, "assetgen: cannot make %s\n", path.c_str());
    return false;
}

bool GenerateDesktopIcons(const std::string& iconsDir)
{
    // One failed file does not stop the rest: ok drops to false and stays there.
    bool ok = true;
    for (int size : {48, 64, 128, 256}) {
        const std::string path =
            iconsDir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/org.kaldrex.Kaldrex.png";
        if (!WritePng(path, ToImage(art::Icon(size)))) {
            std::fprintf(stderr, "assetgen: cannot make %s\n", path.c_str());
            ok = false;
        }
    }
    const std::string svg = iconsDir + "/scalable/apps/org.kaldrex.Kaldrex.svg";
    if (!WriteText(svg, art::IconSvg())) {
        std::fprintf(stderr, "assetgen: cannot make %s\n", svg.c_str());
        ok = false;
    }
    return ok;
}
