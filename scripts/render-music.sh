#!/usr/bin/env bash
# Renders a music file (an XM module or a sample such as the menu tune) through the game's own
# playback layer into a WAV file, faster than real time, and prints sox's level statistics.
# usage: scripts/render-music.sh FILE SECONDS OUT.wav
# Needs sox (for measuring only) and the SDL2_mixer development files.
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 FILE SECONDS OUT.wav" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
file="$1" seconds="$2" out="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/render.cpp" <<'CPP'
#include "platform/Music.h"
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
using namespace platform;
int main(int argc, char** argv)
{
    const char* path = argv[1];
    const long bytes = long(std::atof(argv[2]) * 32000) * 4;
    if (!MusicInit(32000, 64, 0)) { std::fprintf(stderr, "init failed: %d\n", MusicGetError()); return 1; }
    const size_t n = std::strlen(path);
    const bool module = n > 3 && strcasecmp(path + n - 3, ".xm") == 0;
    MusicModule* m = nullptr;
    MusicSample* s = nullptr;
    if (module) {
        m = MusicLoadModule(path);
        if (!m || !MusicPlayModule(m)) { std::fprintf(stderr, "module failed: %d\n", MusicGetError()); return 1; }
    } else {
        s = MusicLoadSample(kAnySlot, path, MusicMode::LoopNormal, 0, 0);
        if (!s || MusicPlaySample(kFreeChannel, s) < 0) { std::fprintf(stderr, "sample failed: %d\n", MusicGetError()); return 1; }
    }
    struct stat st;
    const char* raw = std::getenv("SDL_DISKAUDIOFILE");
    while (stat(raw, &st) != 0 || st.st_size < bytes) usleep(2000);
    if (m) MusicFreeModule(m);
    if (s) MusicFreeSample(s);
    MusicClose();
    return 0;
}
CPP
g++ -std=c++17 -O1 -I"$root/src" "$work/render.cpp" "$root/src/platform/sdl/SdlMusic.cpp" "$root/src/platform/RegularFile.cpp" \
  $(pkg-config --cflags --libs sdl2 SDL2_mixer) -o "$work/render"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" SDL_DISKAUDIODELAY=1 "$work/render" "$file" "$seconds"
head -c $(( ${seconds%.*} * 32000 * 4 )) "$work/out.raw" > "$work/cut.raw"
sox -t raw -r 32000 -e signed -b 16 -c 2 "$work/cut.raw" "$out"
sox "$out" -n stats 2>&1 | grep -E "Pk lev|RMS lev|RMS Tr|Flat|Pk count|Length"
