#pragma once
// Turns a song plan (key, chords, groove, parts and form, instruments) into a level module: drums,
// a bass line on the chord roots, chords held or stabbed and voiced close from chord to chord, an
// arpeggio, and a lead melody built from seeded motifs with an optional echo. What plays in a part
// is the plan's choice, so tunes differ in their form and their opening as well as their notes.
#include "music/XmWriter.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace music {

struct Chord {
    int root;                 // semitones above the key note
    std::vector<int> tones;   // semitones above the chord root, root first
};

// Chord shorthands.
Chord Minor(int root);
Chord Major(int root);
Chord Sus4(int root);
Chord Diminished(int root);

// The layers a part can play.
enum Layer : unsigned {
    kKickLayer = 1u << 0,
    kSnareLayer = 1u << 1,
    kHatLayer = 1u << 2,
    kPercLayer = 1u << 3,
    kBassLayer = 1u << 4,
    kChordLayer = 1u << 5,
    kArpLayer = 1u << 6,
    kLeadLayer = 1u << 7,
    kCounterLayer = 1u << 8,
    kHeldLeadLayer = 1u << 9,    // one long lead note per half bar
    kFillLayer = 1u << 10,       // a snare fill in the last half bar
    kRollLayer = 1u << 11,       // a build-up over the whole last bar
    kCrashLayer = 1u << 12,      // a crash on the first row
    kSparseKickLayer = 1u << 13, // the kick on each bar's first beat only
    kSparseBassLayer = 1u << 14, // the root and the fifth, one per half bar
};

struct Part {
    std::vector<Chord> chords;   // one per bar, four bars
    unsigned layers = 0;
    int motif = 0;       // parts with the same motif open their melody alike
    int ending = 0;      // 1: the melody closes half a bar early
    int chordLevel = 34; // volume of the chords
};

// Steps of one bar, sixteen rows. Drums: 'x' accent, 'o' soft, 'g' ghost, 'O' the open hat.
// Bass: 'r' root, 'o' octave, 'f' fifth, '-' release. Percussion: 'x' its own note, 'h' higher,
// 'l' lower, 'r' and 'f' the chord's root and fifth. Chords: 'x' a stab, or empty to hold.
struct Groove {
    std::string kick, snare, hat, perc, bass, stab;
    std::string arp;            // indices into the voiced chord, '3' is the root an octave up
    int arpStep = 1;            // rows between arpeggio notes
    double leadDensity = 0.45;  // chance of a lead note on an off-beat eighth
    double leadSixteenths = 0.1;
};

// The instruments of one tune and the part each plays; 0 for a part the tune does without.
struct Kit {
    std::vector<xm::Instrument> instruments;
    std::vector<int> levels;   // per instrument, in percent of the volumes the parts play at
    uint8_t kick = 0, snare = 0, hat = 0, openHat = 0, crash = 0, perc = 0;
    uint8_t bass = 0, chords = 0, arp = 0, lead = 0, counter = 0;
    // Adds an instrument at a level of the mix and returns its 1-based number.
    uint8_t Add(xm::Instrument instrument, int level = 100);
};

struct SongPlan {
    std::string title;
    uint32_t seed = 1;
    int key = 0;                // 0 C .. 11 B
    std::vector<int> scale;     // semitones of the mode above the key note
    int bpm = 125;
    int tempo = 6;
    Groove groove;
    Kit kit;
    std::map<char, Part> parts;
    std::string form;           // part names in playing order
    int restart = 0;            // index into form the song returns to
    int chordVoices = 3;
    bool echo = true;           // the lead again a dotted eighth later
    int leadLow = 55, leadHigh = 79;
    int percNote = 49;          // the percussion's own note
    int arpOctave = 12;         // semitones above the chord voicing
};

xm::Module Compose(const SongPlan& plan);

}  // namespace music
