// Feeds arbitrary bytes to the reader of recordings. A recording it takes must read the same when
// written out again in plain records (the check of the whole text and the decoding as it plays agree
// on every line), and must replay through the message queue and the counter, a while at least,
// without the counter ever going back.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScratchFile.h"
#include "platform/Recording.h"
#include "platform/RecordingText.h"
#include "platform/Window.h"

namespace {

using platform::RecordedEvent;

// Every event to the end, or the first limit of them.
std::vector<RecordedEvent> Events(platform::RecordingText& text, size_t limit)
{
    std::vector<RecordedEvent> events;
    for (const RecordedEvent* e = text.Current(); e && events.size() < limit; e = text.Current()) {
        events.push_back(*e);
        text.Next();
    }
    return events;
}

std::string Plain(const platform::RecordingText& text, const std::vector<platform::RecordedSetting>& settings,
                  const std::vector<RecordedEvent>& events)
{
    char line[128];
    std::string out = "kaldrex-recording 1\n";
    out += "seed " + std::to_string(text.Seed()) + "\nfrequency " + std::to_string(text.Frequency()) + "\n";
    for (const platform::RecordedSetting& s : settings)
        out += "setting " + s.name + " " + std::to_string(s.value) + "\n";
    for (const RecordedEvent& e : events) {
        if (e.kind == RecordedEvent::MESSAGE)
            std::snprintf(line, sizeof line, "m %" PRIu32 " %" PRIuPTR " %" PRIdPTR "\n", e.message, e.wParam, e.lParam);
        else
            std::snprintf(line, sizeof line, "%s %" PRId64 "\n", e.kind == RecordedEvent::COUNTER ? "c" : "p", e.amount);
        out += line;
    }
    return out + "end\n";
}

bool Same(const RecordedEvent& a, const RecordedEvent& b)
{
    return a.kind == b.kind && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.amount == b.amount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    platform::RecordingText text;
    std::string error;
    if (!text.Read(bytes, &error)) {
        if (error.empty() || error.size() > 200) std::abort();   // one short line says why
        return 0;
    }
    const std::vector<platform::RecordedSetting> settings = text.TakeSettings();
    const size_t kLimit = 100000;
    const std::vector<RecordedEvent> events = Events(text, kLimit);
    for (const RecordedEvent& e : events)
        if ((e.kind == RecordedEvent::PASSES && e.amount < 1) || (e.kind == RecordedEvent::COUNTER && e.amount < 0))
            std::abort();
    if (events.size() < kLimit) {
        platform::RecordingText again;
        if (!again.Read(Plain(text, settings, events), &error)) std::abort();
        const std::vector<platform::RecordedSetting> settingsAgain = again.TakeSettings();
        if (again.Seed() != text.Seed() || again.Frequency() != text.Frequency() || settingsAgain.size() != settings.size())
            std::abort();
        for (size_t i = 0; i < settings.size(); ++i)
            if (settingsAgain[i].name != settings[i].name || settingsAgain[i].value != settings[i].value) std::abort();
        const std::vector<RecordedEvent> replayed = Events(again, kLimit);
        if (replayed.size() != events.size()) std::abort();
        for (size_t i = 0; i < events.size(); ++i)
            if (!Same(events[i], replayed[i])) std::abort();
    }

    // The same bytes as a file, replayed over the host as the game's loop would take them.
    ScratchFile file("recording", ".rec", data, size);
    std::vector<platform::RecordedSetting> fromFile;
    if (!file.ok() || !platform::StartReplay(file.c_str(), true, &fromFile, &error)) std::abort();
    int64_t previous = 0;
    for (int pass = 0; pass < 2000; ++pass) {
        platform::Message m;
        if (platform::PeekMessage(&m)) {
            if (m.message == platform::MSG_QUIT) break;
            continue;
        }
        const int64_t reading = platform::QueryPerformanceCounter();
        if (reading < previous) std::abort();
        previous = reading;
    }
    platform::FinishRecording(&error);
    return 0;
}
