// Recorded games: the layer between the host and the game. It takes the host's messages, counter
// readings and buffer swaps and hands them on, writing them down in a recording, or stands in for
// the desktop and the counter while a recording plays.
#include "platform/Recording.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/Host.h"
#include "platform/RecordingText.h"
#include "platform/RegularFile.h"
#include "platform/Window.h"

namespace platform {

namespace {

// A recording is text of a few bytes a frame: even hours of play stay far below this.
const long long kLargestRecording = 256LL << 20;
// A replay waits out the recorded pace, but never longer than this for one reading: time the
// recorded game spent minimised is not worth watching.
const double kLongestWait = 1.0;

std::string Refusal(const FileCheck& check)
{
    switch (check.refusal) {
    case FileRefusal::NotRegular: return "not a regular file";
    case FileRefusal::TooLarge: return "too large for a recording";
    default: return std::strerror(check.error ? check.error : ENOENT);
    }
}

// The whole run's recording: live, written down as it happens, or played back.
class RecordingLayer {
public:
    bool StartRecording(const char* path, const std::vector<RecordedSetting>& settings, std::string* error);
    bool StartReplay(const char* path, bool fast, std::vector<RecordedSetting>* settings, std::string* error);
    bool Finish(std::string* error);
    uint32_t CalendarTime() const { return mode == Mode::Live ? uint32_t(std::time(nullptr)) : seed; }
    void SetFrameObserver(FrameObserver observer) { frameObserver = observer; }

    bool PeekMessage(Message* message);
    void WaitMessage();
    bool SwapBuffers(DeviceContext* dc);
    void PaceFrame(double shortestSeconds);
    int64_t Counter();
    int64_t Frequency();

private:
    enum class Mode { Live, Record, Replay };

    static bool Recorded(const Message& message);
    static bool WayOut(const Message& message);
    void Write(const Message& message);
    void WritePendingPasses();
    bool NextRecordedMessage(Message* message, bool* ended);
    void IdlePass();
    void WaitForRecordedPace();

    Mode mode = Mode::Live;
    uint32_t seed = 0;
    FrameObserver frameObserver = nullptr;
    int frameCount = 0;

    // Record
    std::FILE* output = nullptr;
    std::string outputPath;
    int64_t lastReading = 0;
    int64_t pendingPasses = 0;   // idle passes not yet written, so a frame's pass and reading share a line

    // Replay
    RecordingText replay;
    int64_t passesLeft = 0;      // of the PASSES event at the replay's position
    int64_t replayCounter = 0;
    bool replayFast = false;
    std::chrono::steady_clock::time_point replayStart;
};

RecordingLayer& Layer()
{
    static RecordingLayer layer;
    return layer;
}

// ------------------------------------------------------------------ starting and finishing

bool RecordingLayer::StartRecording(const char* path, const std::vector<RecordedSetting>& settings,
                                    std::string* error)
{
    output = std::fopen(path, "w");
    if (!output) {
        *error = std::strerror(errno);
        return false;
    }
    outputPath = path;
    seed = uint32_t(std::time(nullptr));
    lastReading = host::QueryPerformanceCounter();   // the recording's origin
    pendingPasses = 0;
    mode = Mode::Record;
    std::fprintf(output, "kaldrex-recording %d\n", kRecordingVersion);
    std::fprintf(output, "seed %" PRIu32 "\n", seed);
    std::fprintf(output, "frequency %" PRId64 "\n", host::QueryPerformanceFrequency());
    for (const RecordedSetting& s : settings) std::fprintf(output, "setting %s %d\n", s.name.c_str(), s.value);
    return !std::ferror(output);
}

bool RecordingLayer::StartReplay(const char* path, bool fast, std::vector<RecordedSetting>* settings,
                                 std::string* error)
{
    // Only a regular file: a FIFO would hang the game before its window opens.
    FileCheck check;
    std::FILE* file = OpenRegularFile(path, kLargestRecording, &check);
    if (!file) {
        *error = Refusal(check);
        return false;
    }
    std::string bytes;
    ReadToEnd(file, size_t(kLargestRecording) + 1, bytes);
    const bool unread = std::ferror(file) != 0;
    std::fclose(file);
    if (unread) {
        *error = "could not be read";
        return false;
    }
    if ((long long)bytes.size() > kLargestRecording) {
        *error = "too large for a recording";
        return false;
    }
    if (!replay.Read(std::move(bytes), error)) return false;
    *settings = replay.TakeSettings();
    seed = replay.Seed();
    mode = Mode::Replay;
    passesLeft = 0;
    replayCounter = 0;
    replayFast = fast;
    replayStart = std::chrono::steady_clock::now();
    return true;
}

bool RecordingLayer::Finish(std::string* error)
{
    if (mode == Mode::Replay) {
        replay.Clear();
        mode = Mode::Live;
        return true;
    }
    if (mode != Mode::Record || !output) return true;
    WritePendingPasses();
    std::fputs("end\n", output);
    const bool written = !std::ferror(output);
    const bool closed = std::fclose(output) == 0;
    output = nullptr;
    mode = Mode::Live;
    if (written && closed) return true;
    *error = "could not write " + outputPath + " whole";
    return false;
}

// ------------------------------------------------------------------ the message queue

// The game's own MSG_QUIT is none of the desktop's business, and mouse moves do nothing in the game:
// a recording leaves both out.
bool RecordingLayer::Recorded(const Message& message)
{
    return message.message != MSG_QUIT && message.message != MSG_MOUSEMOVE;
}

// A replay shows the recorded game, so of the host's messages it takes only the game's own quit and
// the ways out: the close button and Escape.
bool RecordingLayer::WayOut(const Message& message)
{
    return message.message == MSG_QUIT || message.message == MSG_CLOSE ||
           (message.message == MSG_KEYDOWN && message.wParam == KEY_ESCAPE);
}

bool RecordingLayer::PeekMessage(Message* message)
{
    Message m;
    while (host::PeekMessage(&m)) {
        if (mode == Mode::Replay && !WayOut(m)) continue;
        if (mode == Mode::Record && Recorded(m)) Write(m);
        *message = m;
        return true;
    }
    bool ended = false;
    if (NextRecordedMessage(message, &ended)) {
        message->window = host::FirstWindow();
        return true;
    }
    if (ended) {
        // The recorded game is over: the replay ends as a game does when it is closed.
        *message = Message();
        message->message = MSG_QUIT;
        return true;
    }
    IdlePass();
    return false;
}

void RecordingLayer::Write(const Message& message)
{
    WritePendingPasses();
    std::fprintf(output, "m %" PRIu32 " %" PRIuPTR " %" PRIdPTR "\n", message.message, message.wParam,
                 message.lParam);
}

void RecordingLayer::WritePendingPasses()
{
    if (pendingPasses == 1) std::fputs("p\n", output);
    else if (pendingPasses > 1) std::fprintf(output, "p %" PRId64 "\n", pendingPasses);
    pendingPasses = 0;
}

// Replay: the next recorded message before the game's next idle pass, if there is one; ended once
// the whole recording has been played.
bool RecordingLayer::NextRecordedMessage(Message* message, bool* ended)
{
    if (mode != Mode::Replay) return false;
    // Counter readings the game did not take this time are passed over, so that a recording written
    // by hand need not know how often each frame reads the counter.
    const RecordedEvent* e = replay.Current();
    for (; e && e->kind == RecordedEvent::COUNTER; e = replay.Current()) {
        replayCounter = replayCounter > INT64_MAX - e->amount ? INT64_MAX : replayCounter + e->amount;
        replay.Next();
    }
    if (!e) {
        *ended = true;
        return false;
    }
    if (e->kind != RecordedEvent::MESSAGE) return false;
    *message = Message();
    message->message = e->message;
    message->wParam = e->wParam;
    message->lParam = e->lParam;
    replay.Next();
    return true;
}

// The game found no message waiting: a pass of its loop in which it may draw a frame.
void RecordingLayer::IdlePass()
{
    if (mode == Mode::Record) {
        ++pendingPasses;
        return;
    }
    const RecordedEvent* e = replay.Current();
    if (mode != Mode::Replay || !e || e->kind != RecordedEvent::PASSES) return;
    if (passesLeft == 0) passesLeft = e->amount;
    if (--passesLeft == 0) replay.Next();
}

void RecordingLayer::WaitMessage()
{
    // A replay's messages wait in the recording, never on the desktop.
    if (mode != Mode::Replay) host::WaitMessage();
}

// ------------------------------------------------------------------ frames and the counter

bool RecordingLayer::SwapBuffers(DeviceContext* dc)
{
    if (!dc) return false;
    if (frameObserver) frameObserver(frameCount);
    ++frameCount;
    return host::SwapBuffers(dc);
}

void RecordingLayer::PaceFrame(double shortestSeconds)
{
    // A replay keeps to the pace of its recording (or to none, when fast).
    if (mode != Mode::Replay) host::PaceFrame(shortestSeconds);
}

int64_t RecordingLayer::Counter()
{
    if (mode == Mode::Record) {
        const int64_t live = host::QueryPerformanceCounter();
        if (output) {
            const int64_t ticks = live - lastReading;
            if (pendingPasses == 1) {
                std::fprintf(output, "f %" PRId64 "\n", ticks);
                pendingPasses = 0;
            } else {
                WritePendingPasses();
                std::fprintf(output, "c %" PRId64 "\n", ticks);
            }
        }
        lastReading = live;
        return live;
    }
    if (mode != Mode::Replay) return host::QueryPerformanceCounter();
    // A reading the recording does not hold (the game read the counter more often than it did when
    // recorded) finds no time passed. The readings stop at the counter's end rather than wrap.
    const RecordedEvent* e = replay.Current();
    if (e && e->kind == RecordedEvent::COUNTER) {
        replayCounter = replayCounter > INT64_MAX - e->amount ? INT64_MAX : replayCounter + e->amount;
        replay.Next();
        if (!replayFast) WaitForRecordedPace();
    }
    return replayCounter;
}

int64_t RecordingLayer::Frequency()
{
    return mode == Mode::Replay ? replay.Frequency() : host::QueryPerformanceFrequency();
}

void RecordingLayer::WaitForRecordedPace()
{
    using namespace std::chrono;
    const double due = double(replayCounter) / double(replay.Frequency());
    const double now = duration<double>(steady_clock::now() - replayStart).count();
    if (due <= now) return;
    const double wait = std::min(due - now, kLongestWait);
    std::this_thread::sleep_for(duration<double>(wait));
    // Time that was skipped stays skipped: the pace goes on from here.
    if (due - now > kLongestWait) replayStart -= duration_cast<steady_clock::duration>(duration<double>(due - now - wait));
}

}  // namespace

// ------------------------------------------------------------------ the recording's operations

bool StartRecording(const char* path, const std::vector<RecordedSetting>& settings, std::string* error)
{
    return Layer().StartRecording(path, settings, error);
}

bool StartReplay(const char* path, bool fast, std::vector<RecordedSetting>* settings, std::string* error)
{
    return Layer().StartReplay(path, fast, settings, error);
}

bool FinishRecording(std::string* error)
{
    return Layer().Finish(error);
}

uint32_t CalendarTime()
{
    return Layer().CalendarTime();
}

void SetFrameObserver(FrameObserver observer)
{
    Layer().SetFrameObserver(observer);
}

// ------------------------------------------------------------------ Window.h's functions over the host's

bool PeekMessage(Message* message)
{
    return Layer().PeekMessage(message);
}

void WaitMessage()
{
    Layer().WaitMessage();
}

bool SwapBuffers(DeviceContext* dc)
{
    return Layer().SwapBuffers(dc);
}

void PaceFrame(double shortestSeconds)
{
    Layer().PaceFrame(shortestSeconds);
}

int64_t QueryPerformanceCounter()
{
    return Layer().Counter();
}

int64_t QueryPerformanceFrequency()
{
    return Layer().Frequency();
}

}  // namespace platform
