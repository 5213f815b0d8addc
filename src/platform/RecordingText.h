#pragma once
// The text of a recording being replayed: checked whole when it is read, before anything plays, and
// then gone through record by record as the replay asks for them. Only the file's own bytes are held
// (no copy of its records), so a recording of any length replays in about its own size of memory and
// a damaged line anywhere in it is refused before the game starts. The format is described in
// Recording.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Recording.h"
#include "platform/Window.h"

namespace platform {

// One step of a replay.
struct RecordedEvent {
    enum Kind : uint8_t { MESSAGE, COUNTER, PASSES } kind = PASSES;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    int64_t amount = 0;   // COUNTER: ticks since the previous reading; PASSES: how many idle passes
};

class RecordingText {
public:
    // Takes the bytes of a recording and checks all of them. False, with the reason ("line N: ..."
    // where one line is at fault), for anything but a whole recording of a format this game reads;
    // nothing is then held. On success the position is at the first event.
    bool Read(std::string bytes, std::string* error);
    // Lets go of the text.
    void Clear();

    uint32_t Seed() const { return seed; }
    int64_t Frequency() const { return frequency; }
    // The settings of the header, handed over (a second call finds none).
    std::vector<RecordedSetting> TakeSettings() { return std::move(settings); }

    // The event at the position; null once the recording has been played to its end.
    const RecordedEvent* Current() const { return index < count ? &events[index] : nullptr; }
    // Moves on to the next event.
    void Next();

private:
    void DecodeNextLine();

    std::string text;
    uint32_t seed = 0;
    int64_t frequency = 1;
    std::vector<RecordedSetting> settings;
    size_t nextLine = 0;       // where the line after the current event's starts
    RecordedEvent events[2];   // the events of the current line ("f" stands for two)
    int count = 0;
    int index = 0;
};

}  // namespace platform
