// Recorded games: the writer and the reader of recordings, and the replay that stands in for the
// desktop's messages and the counter's readings.
#include "platform/Recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>
#include <thread>

#include "platform/RecordingHooks.h"
#include "platform/Window.h"

namespace platform {

namespace {

// A recording is text of a few bytes a frame: even hours of play stay far below this.
const off_t kLargestRecording = off_t(256) << 20;
// A replay waits out the recorded pace, but never longer than this for one reading: time the
// recorded game spent minimised is not worth watching.
const double kLongestWait = 1.0;

// One step of a replay. The kind decides which fields count: a message uses the first three
// values, the other two kinds use only the amount.
struct Event {
    enum Kind : uint8_t { MESSAGE, COUNTER, PASS } kind = PASS;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    int64_t amount = 0;   // COUNTER: ticks since the previous reading; PASS: how many passes
};

// The hooks below branch on this mode. A successful start of a replay, or an opened recording,
// moves it away from Live, and FinishRecording moves it back.
recording::Mode mode = recording::Mode::Live;
uint32_t seed = 0;
FrameObserver frameObserver = nullptr;
int frameCount = 0;

// ------------------------------------------------------------------ recording
FILE* output = nullptr;
std::string outputPath;
// Raw counter value at the previous reading. The file stores differences, so a recording does not
// depend on where the machine's counter happened to stand.
int64_t lastReading = 0;
int64_t pendingPasses = 0;   // idle passes not yet written, so a frame's pass and reading share a line

// Has to run before any other record is written, or the passes would land after something they
// preceded. One pass becomes "p", seven become "p 7", and none writes nothing.
void WritePendingPasses()
{
    if (pendingPasses == 1) std::fputs("p\n", output);
    else if (pendingPasses > 1) std::fprintf(output, "p %" PRId64 "\n", pendingPasses);
    pendingPasses = 0;
}

// ------------------------------------------------------------------ replay
std::vector<Event> events;
size_t cursor = 0;
// Zero means that the count of the event at the cursor has not been loaded yet.
int64_t passesLeft = 0;      // of the PASS event at the cursor
int64_t frequency = 1;
// Sum of the recorded differences consumed so far, in recorded ticks. It starts at 0 rather than
// at the original machine's counter value.
int64_t replayCounter = 0;
bool replayFast = false;
std::chrono::steady_clock::time_point replayStart;

bool ParseInteger(const std::string& text, long long low, long long high, long long* value)
{
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // The whole word must be used up: "12x" stops at the x and is refused. The result is stored
    // only after every check has passed.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

bool ParseUnsigned(const std::string& text, unsigned long long* value)
{
    // strtoull accepts a minus sign and wraps the value, so "-1" would turn into the largest
    // number unless signs are refused first.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = v;
    return true;
}

// Reads the whole file, refusing anything but a regular file of sensible size (a FIFO would hang).
bool ReadWhole(const char* path, std::string* text, std::string* error)
{
    // With O_NONBLOCK, opening a FIFO for reading returns at once instead of waiting for a writer.
    // The type is then checked on the open descriptor, so the file examined is the one that gets
    // read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        *error = "not a regular file";
        return false;
    }
    if (info.st_size > kLargestRecording) {
        close(fd);
        *error = "too large for a recording";
        return false;
    }
    text->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0) break;
        text->append(buffer, size_t(n));
        // The size is checked again while reading, because the file may grow after fstat reported
        // it.
        if (off_t(text->size()) > kLargestRecording) {
            close(fd);
            *error = "too large for a recording";
            return false;
        }
    }
    close(fd);
    return true;
}

// Splits on runs of white space, so indentation, repeated blanks and a carriage return at the
// line's end make no difference.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// Parses a recording into the header's fields and its events; false with the reason and line.
bool Parse(const std::string& text, std::vector<RecordedSetting>* settings, std::string* error)
{
    events.clear();
    settings->clear();
    // These flags enforce the order: version first, then the header records in any order, then
    // events, then the end. The first event closes the header, after which a seed, frequency or
    // setting is refused as unknown.
    bool haveVersion = false, haveSeed = false, haveFrequency = false, ended = false, inEvents = false;
    size_t lineNumber = 0;
    size_t start = 0;
    auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (start < text.size()) {
        size_t stop = text.find('\n', start);
        // A last line without a newline still counts; start then passes the end of the text and
        // the loop stops.
        if (stop == std::string::npos) stop = text.size();
        const std::string line = text.substr(start, stop - start);
        start = stop + 1;
        ++lineNumber;
        // The number parsers work on C strings and would stop at an embedded zero byte, taking
        // whatever stands before it as the whole word.
        if (line.find('\0') != std::string::npos) return fail("not text");
        const std::vector<std::string> w = Words(line);
        // Blank lines and comments are skipped before any order check, so they may stand even
        // before the version or after the end.
        if (w.empty() || w[0][0] == '#') continue;
        if (ended) return fail("records after the end");

        const std::string& kind = w[0];
        long long a = 0, b = 0;
        unsigned long long u = 0;
        if (!haveVersion) {
            if (kind != "kaldrex-recording" || w.size() != 2 || !ParseInteger(w[1], 0, 1000000, &a) || a < 1)
                return fail("not a Kaldrex recording");
            if (a > kRecordingVersion)
                return fail("made by a newer Kaldrex (format " + w[1] + "; this one reads format " +
                            std::to_string(kRecordingVersion) + ")");
            haveVersion = true;
        } else if (kind == "seed" && !inEvents) {
            if (w.size() != 2 || !ParseInteger(w[1], 0, UINT32_MAX, &a)) return fail("bad seed");
            seed = uint32_t(a);
            haveSeed = true;
        } else if (kind == "frequency" && !inEvents) {
            if (w.size() != 2 || !ParseInteger(w[1], 1, INT64_MAX, &a)) return fail("bad counter frequency");
            frequency = a;
            haveFrequency = true;
        } else if (kind == "setting" && !inEvents) {
            if (w.size() != 3 || !ParseInteger(w[2], INT32_MIN, INT32_MAX, &a)) return fail("bad setting");
            settings->push_back({w[1], int(a)});
        } else if (kind == "m") {
            Event e;
            e.kind = Event::MESSAGE;
            if (w.size() != 4 || !ParseInteger(w[1], 0, UINT32_MAX, &a) || !ParseUnsigned(w[2], &u) ||
                !ParseInteger(w[3], INT64_MIN, INT64_MAX, &b))
                return fail("bad message");
            e.message = uint32_t(a);
            e.wParam = WParam(u);
            e.lParam = LParam(b);
            events.push_back(e);
            inEvents = true;
        } else if (kind == "c" || kind == "f") {
            if (w.size() != 2 || !ParseInteger(w[1], 0, INT64_MAX, &a)) return fail("bad counter reading");
            // The short form for one pass followed by a reading: "f 16" becomes a PASS of 1 and a
            // COUNTER of 16, just as "p" and "c 16" on two lines would.
            if (kind == "f") events.push_back({Event::PASS, 0, 0, 0, 1});
            events.push_back({Event::COUNTER, 0, 0, 0, a});
            inEvents = true;
        } else if (kind == "p") {
            a = 1;
            if (w.size() > 2 || (w.size() == 2 && !ParseInteger(w[1], 1, INT64_MAX, &a)))
                return fail("bad pass count");
            events.push_back({Event::PASS, 0, 0, 0, a});
            inEvents = true;
        } else if (kind == "end" && w.size() == 1) {
            ended = true;
        } else {
            return fail("unknown record '" + kind + "'");
        }
    }
    if (!haveVersion) {
        *error = "not a Kaldrex recording";
        return false;
    }
    if (!haveSeed || !haveFrequency) {
        *error = "the header lacks its seed or counter frequency";
        return false;
    }
    // The end record is written last, so a recording cut off between two lines is recognised here.
    if (!ended) {
        *error = "incomplete recording (it has no end)";
        return false;
    }
    return true;
}

void WaitForRecordedPace()
{
    using namespace std::chrono;
    // Example: at frequency 1000 a counter of 5000 is due at 5.0 s. If 1.5 s have passed, 3.5 s
    // remain; the sleep takes 1.0 s and the start moves back by 2.5 s, so the clock then reads 5.0
    // s, on pace again.
    const double due = double(replayCounter) / double(frequency);
    const double now = duration<double>(steady_clock::now() - replayStart).count();
    // A replay that has fallen behind does not sleep, and so catches up.
    if (due <= now) return;
    const double wait = std::min(due - now, kLongestWait);
    std::this_thread::sleep_for(duration<double>(wait));
    // Time that was skipped stays skipped: the pace goes on from here.
    if (due - now > kLongestWait) replayStart -= duration_cast<steady_clock::duration>(duration<double>(due - now - wait));
}

}  // namespace

// ------------------------------------------------------------------ public operations

bool StartRecording(const char* path, const std::vector<RecordedSetting>& settings, std::string* error)
{
    output = std::fopen(path, "w");
    if (!output) {
        *error = std::strerror(errno);
        return false;
    }
    outputPath = path;
    seed = uint32_t(std::time(nullptr));
    lastReading = QueryPerformanceCounter();   // the recording's origin, read while still live
    mode = recording::Mode::Record;
    std::fprintf(output, "kaldrex-recording %d\n", kRecordingVersion);
    std::fprintf(output, "seed %" PRIu32 "\n", seed);
    std::fprintf(output, "frequency %" PRId64 "\n", QueryPerformanceFrequency());
    for (const RecordedSetting& s : settings) std::fprintf(output, "setting %s %d\n", s.name.c_str(), s.value);
    return !std::ferror(output);
}

bool StartReplay(const char* path, bool fast, std::vector<RecordedSetting>* settings, std::string* error)
{
    std::string text;
    // A failed read or parse leaves the mode as it was and drops the events already collected.
    if (!ReadWhole(path, &text, error) || !Parse(text, settings, error)) {
        events.clear();
        return false;
    }
    mode = recording::Mode::Replay;
    cursor = 0;
    passesLeft = 0;
    replayCounter = 0;
    replayFast = fast;
    replayStart = std::chrono::steady_clock::now();
    return true;
}

bool FinishRecording(std::string* error)
{
    if (mode == recording::Mode::Replay) {
        events.clear();
        mode = recording::Mode::Live;
        return true;
    }
    if (mode != recording::Mode::Record || !output) return true;
    // Passes made since the last record are still pending and must precede the end record.
    WritePendingPasses();
    std::fputs("end\n", output);
    // The error flag has to be read while the stream exists. Closing flushes the remaining buffer
    // and can fail by itself, for instance on a full disk, so both results count.
    const bool written = !std::ferror(output);
    const bool closed = std::fclose(output) == 0;
    output = nullptr;
    mode = recording::Mode::Live;
    if (written && closed) return true;
    *error = "could not write " + outputPath + " whole";
    return false;
}

uint32_t CalendarTime()
{
    // While recording or replaying, the time stays fixed at the recording's seed, so whatever is
    // derived from it comes out the same in both.
    return mode == recording::Mode::Live ? uint32_t(std::time(nullptr)) : seed;
}

void SetFrameObserver(FrameObserver observer)
{
    frameObserver = observer;
}

// ------------------------------------------------------------------ the hooks of the host layer

namespace recording {

Mode CurrentMode()
{
    return mode;
}

void Delivered(const Message& message)
{
    if (mode != Mode::Record) return;
    WritePendingPasses();
    std::fprintf(output, "m %" PRIu32 " %" PRIuPTR " %" PRIdPTR "\n", message.message, message.wParam,
                 message.lParam);
}

bool NextMessage(Message* message, bool* ended)
{
    *ended = false;
    if (mode != Mode::Replay) return false;
    // Counter readings the game did not take this time are passed over, so that a recording written
    // by hand need not know how often each frame reads the counter.
    while (cursor < events.size() && events[cursor].kind == Event::COUNTER) replayCounter += events[cursor++].amount;
    // Reached once the remaining events have been consumed, including trailing counter readings,
    // whose time has just been added.
    if (cursor == events.size()) {
        *ended = true;
        return false;
    }
    const Event& e = events[cursor];
    // A PASS at the cursor means the queue was empty here in the recorded game. It reports no
    // message until IdlePass has used up the passes.
    if (e.kind != Event::MESSAGE) return false;
    message->window = nullptr;
    message->message = e.message;
    message->wParam = e.wParam;
    message->lParam = e.lParam;
    ++cursor;
    return true;
}

void IdlePass()
{
    if (mode == Mode::Record) {
        ++pendingPasses;
        return;
    }
    // A pass the recording does not have next is ignored, leaving the cursor in place.
    if (mode != Mode::Replay || cursor >= events.size() || events[cursor].kind != Event::PASS) return;
    // For "p 3" the first call loads 3 and counts down to 2; the third call reaches 0 and moves on
    // to the next event.
    if (passesLeft == 0) passesLeft = events[cursor].amount;
    if (--passesLeft == 0) ++cursor;
}

int64_t Counter(int64_t live)
{
    if (mode == Mode::Record) {
        if (output) {
            const int64_t ticks = live - lastReading;
            // One pass and a reading of 16 ticks give "f 16". Three passes give "p 3" and "c 16",
            // and a second reading without a pass between gives only a "c" line.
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
    if (mode != Mode::Replay) return live;
    // A reading the recording does not hold (the game read the counter more often than it did when
    // recorded) finds no time passed.
    if (cursor < events.size() && events[cursor].kind == Event::COUNTER) {
        replayCounter += events[cursor++].amount;
        if (!replayFast) WaitForRecordedPace();
    }
    return replayCounter;
}

int64_t Frequency(int64_t live)
{
    // Replayed ticks must be divided by the frequency of the machine that recorded them, or the
    // same differences would mean other lengths of time.
    return mode == Mode::Replay ? frequency : live;
}

void FrameDone()
{
    // The observer gets the number of the frame just finished, counting from 0.
    if (frameObserver) frameObserver(frameCount);
    ++frameCount;
}

}  // namespace recording

}  // namespace platform
