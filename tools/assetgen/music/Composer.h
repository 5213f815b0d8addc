#pragma once
// Turns a song plan (key, chords, grooves, form) into a level module: drums, a bass line on the
// chord roots, pads voiced close from chord to chord, an arpeggio, and a lead melody built from
// a seeded motif with an echo.
#include "music/Instruments.h"
#include "music/XmWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace music {

enum class Mood { Driving, Dark, Heroic, Frantic };
enum class Section { Intro, A, B, Breakdown };

struct Chord {
    int root;                 // semitones above the key note
    std::vector<int> tones;   // semitones above the chord root, root first
};

// Chord shorthands.
Chord Minor(int root);
Chord Major(int root);
Chord Sus4(int root);
Chord Diminished(int root);

struct SongPlan {
    std::string title;
    uint32_t seed = 1;
    Mood mood = Mood::Driving;
    int key = 0;                // 0 C .. 11 B
    std::vector<int> scale;     // semitones of the mode above the key note
    int bpm = 125;
    int tempo = 6;
    std::vector<Chord> intro, a, b, breakdown;   // one chord per bar, four bars
    std::vector<std::pair<Section, int>> form;   // sections with their variant (0 or 1)
    int restart = 0;                             // index into form the song returns to
    Timbre timbre;
};

xm::Module Compose(const SongPlan& plan);

}  // namespace music
