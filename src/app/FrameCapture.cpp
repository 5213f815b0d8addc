#include "app/FrameCapture.h"

#include <GL/glew.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/Kaldrex.h"
#include "base/Random.h"
#include "platform/Recording.h"
#include "player/Player.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

std::string captureDir;
std::vector<int> captureFrames;

uint64_t Fnv1a(const unsigned char* data, size_t size)
{
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Reads the finished frame back from the buffer it was drawn into, top row first.
std::vector<unsigned char> ReadFrame(int width, int height)
{
    std::vector<unsigned char> rows(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    std::vector<unsigned char> picture(rows.size());
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        std::memcpy(&picture[size_t(y) * stride], &rows[size_t(height - 1 - y) * stride], stride);
    return picture;
}

void CaptureFrame(int frame)
{
    if (!std::binary_search(captureFrames.begin(), captureFrames.end(), frame)) return;
    const int width = std::max(1, iWindowWidth), height = std::max(1, iWindowHeight);
    const std::vector<unsigned char> picture = ReadFrame(width, height);

    char name[64];
    std::snprintf(name, sizeof name, "/frame_%05d.ppm", frame);
    if (FILE* f = std::fopen((captureDir + name).c_str(), "wb")) {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        std::fwrite(picture.data(), 1, picture.size(), f);
        std::fclose(f);
    }
    if (FILE* f = std::fopen((captureDir + "/capture.txt").c_str(), "a")) {
        std::fprintf(f, "frame %d pixels %016" PRIx64 " %s\n", frame, Fnv1a(picture.data(), picture.size()),
                     DescribeWorld().c_str());
        std::fclose(f);
    }
}

}  // namespace

bool StartFrameCapture(const std::string& dir, const std::vector<int>& frames, std::string* error)
{
    struct stat info;
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = dir + ": not a folder";
        return false;
    }
    captureDir = dir;
    captureFrames = frames;
    std::sort(captureFrames.begin(), captureFrames.end());
    std::remove((captureDir + "/capture.txt").c_str());
    platform::SetFrameObserver(CaptureFrame);
    return true;
}

std::string DescribeWorld()
{
    SceneManager& world = SceneManager::Instance();
    const Player* p = world.GetPlayer();
    char text[512];
    std::snprintf(text, sizeof text,
                  "stage %d ship %.9g %.9g hull %.9g shield %.9g dead %d guns %d %d %d shots %zu %zu "
                  "craft %zu explosions %zu scroll %.9g random %u",
                  stageCounter, p ? p->position.x : 0.0f, p ? p->position.y : 0.0f, p ? p->hull : 0.0f,
                  p ? p->shield : 0.0f, p ? int(p->dead) : 0, p ? p->GetGunLevel(0) : 0, p ? p->GetGunLevel(1) : 0,
                  p ? p->GetGunLevel(2) : 0, world.playerShots.size(), world.enemyShots.size(),
                  world.enemies.size(), world.explosions.size(), Camera::Instance().scroll, RandomState());
    return text;
}
