#include "app/FrameCapture.h"

#include <GL/glew.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/Kaldrex.h"
#include "base/Random.h"
#include "platform/Effects.h"
#include "platform/Recording.h"
#include "platform/RegularFile.h"
#include "player/Player.h"
#include "sound/EffectPlayer.h"
#include "world/Camera.h"
#include "world/SceneManager.h"

namespace {

std::string captureDir;
std::vector<int> captureFrames;

// How long each frame took to show, from the frame before: the game's real speed along a whole run.
struct FrameTime {
    int frame;
    float ms;
};
std::vector<FrameTime> frameTimes;
std::chrono::steady_clock::time_point lastShown;
bool shownBefore = false;

// FNV-1a: the XOR comes before the multiplication, and the product wraps modulo 2^64, as unsigned
// arithmetic does. Changing either step makes new hashes incomparable with those in older capture
// files.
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
    // By default OpenGL pads each row to a multiple of 4 bytes: at width 1023 a row of 3069 bytes
    // would take 3072 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    std::vector<unsigned char> picture(rows.size());
    const size_t stride = size_t(width) * 3;
    // OpenGL delivers the bottom row first and PPM wants the top one first, so with height 3
    // picture row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&picture[size_t(y) * stride], &rows[size_t(height - 1 - y) * stride], stride);
    return picture;
}

// The first file of the capture that could not be written whole, told when the run ends.
std::string captureFailure;

// Writes head and body to path (emptied, or appended to) through no link; what keeps it from being
// written whole is noted as the capture's failure, if it is the first.
void WriteWhole(const std::string& path, WriteStart start, const std::string& head, const unsigned char* body,
                size_t size)
{
    FileCheck check;
    FILE* f = OpenRegularFileForWriting(path.c_str(), start, &check);
    int error = check.error;
    bool written = f != nullptr;
    if (f) {
        errno = 0;
        written = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
                  (size == 0 || std::fwrite(body, 1, size, f) == size) && std::fflush(f) == 0;
        error = errno;
        if (std::fclose(f) != 0 && written) {
            written = false;
            error = errno;
        }
    }
    if (!written && captureFailure.empty()) {
        const char* why = check.refusal == FileRefusal::NotRegular ? "not a regular file"
                                                                   : std::strerror(error ? error : EIO);
        captureFailure = "could not write " + path + " whole: " + why;
    }
}

// Where the audio output stood when the frame was shown, and the effects started since the frame
// captured before it: the sound of an effect started in this frame begins after that point.
void CaptureSound(int frame)
{
    std::string names;
    const uint32_t started = EffectPlayer::Instance().TakeStarted();
    for (int e = 0; e < int(Sfx::Count); ++e)
        if (started & (1u << e)) names += std::string(names.empty() ? "" : ",") + kEffectRules[e].name;
    char line[128];
    std::snprintf(line, sizeof line, "frame %d mixed %" PRId64 " buffer %d rate %d effects ", frame,
                  platform::EffectsMixedFrames(), platform::EffectsBufferFrames(), platform::EffectsOutputRate());
    WriteWhole(captureDir + "/sound.txt", WriteStart::Append, line + (names.empty() ? "-" : names) + "\n", nullptr, 0);
}

void TimeFrame(int frame)
{
    const auto now = std::chrono::steady_clock::now();
    if (shownBefore)
        frameTimes.push_back({frame, std::chrono::duration<float, std::milli>(now - lastShown).count()});
    lastShown = now;
    shownBefore = true;
}

void WriteFrameTimes()
{
    std::string text;
    text.reserve(frameTimes.size() * 24);
    char line[48];
    for (const FrameTime& t : frameTimes) {
        std::snprintf(line, sizeof line, "frame %d ms %.3f\n", t.frame, double(t.ms));
        text += line;
    }
    WriteWhole(captureDir + "/times.txt", WriteStart::Empty, text, nullptr, 0);
}

void CaptureFrame(int frame)
{
    TimeFrame(frame);
    if (!std::binary_search(captureFrames.begin(), captureFrames.end(), frame)) return;
    // The window the game really has: a size message (a recorded one, say) may have set the game's
    // viewport to something far larger than anything that was drawn.
    int width = iWindowWidth, height = iWindowHeight;
    platform::GetClientSize(hWnd, &width, &height);
    width = std::max(1, width);
    height = std::max(1, height);
    CaptureSound(frame);
    const std::vector<unsigned char> picture = ReadFrame(width, height);

    char name[64];
    std::snprintf(name, sizeof name, "/frame_%05d.ppm", frame);
    char head[64];
    std::snprintf(head, sizeof head, "P6\n%d %d\n255\n", width, height);
    WriteWhole(captureDir + name, WriteStart::Empty, head, picture.data(), picture.size());

    char hash[64];
    std::snprintf(hash, sizeof hash, "frame %d pixels %016" PRIx64 " ", frame, Fnv1a(picture.data(), picture.size()));
    WriteWhole(captureDir + "/capture.txt", WriteStart::Append, hash + DescribeWorld() + "\n", nullptr, 0);
}

}  // namespace

bool StartFrameCapture(const std::string& dir, const std::vector<int>& frames, std::string* error)
{
    struct stat info;
    if (stat(dir.c_str(), &info) != 0) {
        *error = dir + ": " + std::strerror(errno);   // a folder that is not there, say
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *error = dir + ": not a folder";
        return false;
    }
    if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        *error = dir + ": " + std::strerror(errno);
        return false;
    }
    captureDir = dir;
    captureFailure.clear();
    captureFrames = frames;
    std::sort(captureFrames.begin(), captureFrames.end());
    std::remove((captureDir + "/capture.txt").c_str());
    std::remove((captureDir + "/sound.txt").c_str());
    frameTimes.clear();
    shownBefore = false;
    platform::SetFrameObserver(CaptureFrame);
    return true;
}

bool FinishFrameCapture(std::string* error)
{
    platform::SetFrameObserver(nullptr);
    if (!captureDir.empty()) WriteFrameTimes();
    if (captureFailure.empty()) return true;
    *error = captureFailure;
    captureFailure.clear();
    return false;
}

std::string DescribeWorld()
{
    SceneManager& world = SceneManager::Instance();
    const Player* p = world.GetPlayer();
    char text[512];
    std::snprintf(text, sizeof text,
                  "stage %d ship %.9g %.9g hull %.9g shield %.9g dead %d guns %d %d %d shots %zu %zu "
                  "craft %zu explosions %zu scroll %.9g random %u score %lld",
                  stageCounter, p ? p->position.x : 0.0f, p ? p->position.y : 0.0f, p ? p->hull : 0.0f,
                  p ? p->shield : 0.0f, p ? int(p->dead) : 0, p ? p->GetGunLevel(0) : 0, p ? p->GetGunLevel(1) : 0,
                  p ? p->GetGunLevel(2) : 0, world.playerShots.size(), world.enemyShots.size(),
                  world.enemies.size(), world.explosions.size(), Camera::Instance().scroll, RandomState(),
                  (long long)world.score);
    return text;
}
