/*
 * Compose turns a song plan into a tracker module whose patterns are 64 rows long, four bars of
 * sixteen. Channels hands out the channel numbers once, and the pattern builders and the module
 * share that layout. A PatternBuilder writes the layers of one part into one pattern: the voicings
 * come first because the chords and the arpeggio read them, and the echo last because it copies
 * the finished lead. Form letters that repeat share a pattern. The melodies draw from generators
 * seeded by the plan, so a change in the order of draws changes the tune.
 */
#include "music/Composer.h"

#include "music/Rng.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace music {

Chord Minor(int root) { return {root, {0, 3, 7}}; }
Chord Major(int root) { return {root, {0, 4, 7}}; }
Chord Sus4(int root) { return {root, {0, 5, 7}}; }
// The lowered fifth, 6 instead of 7, is what Bass looks for when it picks the fifth to play under
// a chord.
Chord Diminished(int root) { return {root, {0, 3, 6}}; }

// Instruments and levels grow together, so Hit can look up a level by instrument number. The
// number is the size after the push: the first instrument gets 1, which leaves 0 free to mean that
// a part is absent.
uint8_t Kit::Add(xm::Instrument instrument, int level)
{
    instruments.push_back(std::move(instrument));
    levels.push_back(level);
    return uint8_t(instruments.size());
}

namespace {

constexpr int kRows = 64;
constexpr int kBar = 16;
// Marks a part without a channel. Hit ignores it, but At would index with it, so code that writes
// a cell directly has to test for it first.
constexpr int kNone = -1;
constexpr uint8_t kEffectPanning = 0x08;
constexpr uint8_t kEffectJump = 0x0b;   // to an order

// In the volume column 0x10 to 0x50 set the volume 0 to 64. Even Vol(0) therefore writes an
// explicit silence, not an empty cell.
uint8_t Vol(int v) { return uint8_t(0x10 + std::clamp(v, 0, 64)); }

// The lowest note from base up whose pitch class (0 C .. 11 B) is pc; note 1 is C-0.
int NoteAtOrAbove(int base, int pc) { return base + (pc - (base - 1) % 12 + 12) % 12; }

// The tune's channels: one for each part its kit plays, so a tune has only the channels it uses.
struct Channels {
    int kick = kNone, snare = kNone, hat = kNone, perc = kNone, bass = kNone, lead = kNone, echo = kNone;
    int arp = kNone, counter = kNone, crash = kNone;
    std::vector<int> chords;
    int count = 0;

    // Numbers follow the order of the take calls. A kit with kick, hat, bass and chords in three
    // voices gets kick 0, hat 1, bass 2, chords 3 to 5 and crash 6, so count ends at 7.
    explicit Channels(const SongPlan& plan)
    {
        const Kit& k = plan.kit;
        auto take = [this](bool used) { return used ? count++ : kNone; };
        kick = take(k.kick);
        snare = take(k.snare);
        // Both hats share a channel, so a closed hat cuts off an open one that still rings.
        hat = take(k.hat || k.openHat);
        perc = take(k.perc);
        bass = take(k.bass);
        lead = take(k.lead);
        // An echo needs a lead to copy, so the plan's wish alone does not reserve a channel.
        echo = take(k.lead && plan.echo);
        arp = take(k.arp);
        counter = take(k.counter);
        for (int i = 0; k.chords && i < plan.chordVoices; ++i) chords.push_back(count++);
        crash = take(true);   // carries the loop's jump as well
    }
};

// Builds the pattern of one part. It keeps references to the plan, the channels and the part,
// which must outlive it; Compose uses it as a temporary within one statement.
class PatternBuilder {
public:
    PatternBuilder(const SongPlan& plan, const Channels& channels, const Part& part)
        : plan_(plan), ch_(channels), part_(part), g_(plan.groove), kit_(plan.kit), pattern_(channels.count, kRows)
    {
    }

    xm::Pattern Build()
    {
        // Fills voicings_, which Chords and Arpeggio index below, whether or not this part plays
        // either of them.
        Voicings();
        Drums();
        Percussion();
        Bass();
        Chords();
        Arpeggio();
        if (Has(kLeadLayer)) Lead();
        if (Has(kHeldLeadLayer)) LongNotes();
        if (plan_.echo) Echo();
        return pattern_;
    }

private:
    bool Has(unsigned layer) const { return (part_.layers & layer) != 0; }

    xm::Cell& At(int row, int ch) { return pattern_.At(row, ch, ch_.count); }

    // Puts a note into a cell and does nothing if the part has no channel or instrument, so the
    // layers can call it without checking the kit. The level scales the volume in whole numbers:
    // 64 at level 80 gives 51, written as 0x43. Effect and param stay as they were. The default
    // note 49 is C-4, where the unpitched drums sound as they were made.
    void Hit(int row, int ch, uint8_t instrument, int volume, int note = 49)
    {
        if (ch == kNone || !instrument) return;
        xm::Cell& c = At(row, ch);
        c.note = uint8_t(note);
        c.instrument = instrument;
        c.volume = Vol(volume * kit_.levels[instrument - 1u] / 100);
    }

    // An empty groove rests throughout, and one shorter than a bar repeats: "x..." hits on steps
    // 0, 4, 8 and 12.
    static char Step(const std::string& groove, int step) { return groove.empty() ? '.' : groove[size_t(step) % groove.size()]; }

    // The pitch class of the bar's chord root. Key 9 with a chord root of 5 gives 14 % 12 = 2, a
    // D. The part needs a chord for each of the four bars.
    int Root(int bar) const { return (plan_.key + part_.chords[size_t(bar)].root) % 12; }

    void Drums()
    {
        if (Has(kCrashLayer)) Hit(0, ch_.crash, kit_.crash, 44);
        const bool fill = Has(kFillLayer) || Has(kRollLayer);
        // A roll takes the whole last bar and wins over a fill, which takes the last eight rows.
        const int fillFrom = Has(kRollLayer) ? 48 : 56;
        for (int row = 0; row < kRows; ++row) {
            const int step = row % kBar;
            const char k = Step(g_.kick, step), s = Step(g_.snare, step), h = Step(g_.hat, step);
            // The full kick has precedence: with both kick layers set, the sparse one is not
            // looked at.
            if (Has(kKickLayer)) {
                if (k == 'x') Hit(row, ch_.kick, kit_.kick, 64);
                if (k == 'o') Hit(row, ch_.kick, kit_.kick, 44);
            } else if (Has(kSparseKickLayer) && step == 0) {
                Hit(row, ch_.kick, kit_.kick, 56);
            }
            // The groove's snare stops where the fill begins; otherwise its hits on odd rows would
            // stay between those of the fill.
            if (Has(kSnareLayer) && !(fill && row >= fillFrom)) {
                if (s == 'x') Hit(row, ch_.snare, kit_.snare, 56);
                if (s == 'g') Hit(row, ch_.snare, kit_.snare, 18);
            }
            if (Has(kHatLayer) && h != '.') {
                // Without an open hat in the kit, 'O' falls back to the closed hat at the soft
                // volume 22.
                const bool open = h == 'O' && kit_.openHat;
                Hit(row, ch_.hat, open ? kit_.openHat : kit_.hat, open ? 28 : (h == 'x' ? 34 : 22));
            }
        }
        // The fill has layers of its own, so it plays even in a part without the snare layer.
        if (fill) SnareFill(fillFrom);
    }

    // A build-up into the next part: faster and louder to its end.
    void SnareFill(int from)
    {
        for (int row = from; row < kRows; ++row) {
            // Every second row until the last four, then every row. From row 56 the hits fall on
            // 56, 58, 60, 61, 62 and 63, at volumes 24, 33, 42, 46, 51 and 55.
            const bool on = row < kRows - 4 ? row % 2 == 0 : true;
            if (on) Hit(row, ch_.snare, kit_.snare, 24 + (row - from) * 36 / (kRows - from));
        }
    }

    void Percussion()
    {
        if (!Has(kPercLayer)) return;
        for (int row = 0; row < kRows; ++row) {
            const char p = Step(g_.perc, row % kBar);
            if (p == '.') continue;
            // The C at or below the percussion's note. With percNote 49 and root 9, 'r' plays 58
            // and 'f' plays 49 + 16 % 12 = 53: the fifth folds back into the same octave and so
            // may lie below the root.
            const int octave = plan_.percNote - (plan_.percNote - 1) % 12;
            int note = plan_.percNote;
            if (p == 'h') note += 5;
            if (p == 'l') note -= 3;
            if (p == 'r') note = octave + Root(row / kBar);
            if (p == 'f') note = octave + (Root(row / kBar) + 7) % 12;
            Hit(row, ch_.perc, kit_.perc, row % 4 == 0 ? 50 : 40, note);
        }
    }

    int BassNote(int bar) const { return 25 + Root(bar); }   // octave 2

    void Bass()
    {
        const bool sparse = Has(kSparseBassLayer);
        if (!Has(kBassLayer) && !sparse) return;
        for (int row = 0; row < kRows; ++row) {
            const int step = row % kBar;
            const Chord& c = part_.chords[size_t(row / kBar)];
            char b = Step(g_.bass, step);
            // The sparse line replaces the groove, even if the full bass layer is set as well.
            if (sparse) b = step == 0 ? 'r' : (step == 8 ? 'f' : '.');
            if (b == '.') continue;
            if (b == '-') {
                // A release is a bare key-off without instrument or volume, so it bypasses Hit.
                At(row, ch_.bass).note = xm::kKeyOff;
                continue;
            }
            // Over a chord with a tone at 6, such as a diminished one, the fifth is 6 as well; a 7
            // would rub a semitone against the chord.
            const int fifth = std::find(c.tones.begin(), c.tones.end(), 6) != c.tones.end() ? 6 : 7;
            const int offset = b == 'o' ? 12 : (b == 'f' ? fifth : 0);
            Hit(row, ch_.bass, kit_.bass, step % 4 == 0 ? 52 : 44, BassNote(row / kBar) + offset);
        }
    }

    // Keeps each chord voice close to where it was, so chord changes glide rather than jump.
    std::vector<int> Voice(const Chord& c, const std::vector<int>& previous) const
    {
        const int voices = int(previous.size());
        std::vector<int> best;
        int bestCost = INT_MAX;
        // Tries every choice of octave, one bit per voice. Each voice starts between 44 and 55,
        // and a set bit lifts it by 12. For C major after {52, 56, 59} the lowest notes are C 49,
        // E 53 and G 44; lifting C and G gives {53, 56, 61}, which costs 1 + 0 + 2 = 3 and wins.
        for (int mask = 0; mask < (1 << voices); ++mask) {
            std::vector<int> v;
            for (int i = 0; i < voices; ++i) {
                const int pc = (plan_.key + c.root + c.tones[size_t(i) % c.tones.size()]) % 12;
                v.push_back(NoteAtOrAbove(44, pc) + ((mask >> i) & 1) * 12);
            }
            // Sorting lets the cost compare voices by their place from the bottom, so a voice may
            // take over another chord tone if that lies nearer.
            std::sort(v.begin(), v.end());
            // Three voices must fit into an octave; four or more get seven semitones extra, as
            // they have to double a tone of a triad an octave apart.
            if (v.back() - v.front() > 12 + (voices > 3 ? 7 : 0) || v.back() > 68) continue;
            if (std::adjacent_find(v.begin(), v.end()) != v.end()) continue;   // a doubled note sounds as one
            int cost = 0;
            for (int i = 0; i < voices; ++i) cost += std::abs(v[size_t(i)] - previous[size_t(i)]);
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
        // If no choice passes, the old voicing stays, which keeps the number of voices unchanged
        // for the callers.
        return best.empty() ? previous : best;
    }

    void Voicings()
    {
        // Every part starts from this same chord, so its voicings don't depend on which part was
        // built before it.
        std::vector<int> voicing = {52, 56, 59, 64};
        // At least three voices are kept even if fewer chord channels play, since the arpeggio and
        // the counter line index the first three.
        voicing.resize(size_t(std::max(3, plan_.chordVoices)));
        for (int bar = 0; bar < 4; ++bar) {
            voicing = Voice(part_.chords[size_t(bar)], voicing);
            voicings_[bar] = voicing;
        }
    }

    void Chords()
    {
        if (!Has(kChordLayer)) return;
        const bool stabs = !g_.stab.empty();
        for (int row = 0; row < kRows; ++row) {
            const int step = row % kBar;
            // Without a stab pattern the chord is struck on each bar's first row and rings until
            // the next bar.
            if (stabs ? Step(g_.stab, step) != 'x' : step != 0) continue;
            for (size_t i = 0; i < ch_.chords.size(); ++i)
                Hit(row, ch_.chords[i], kit_.chords, part_.chordLevel, voicings_[row / kBar][i]);
        }
    }

    void Arpeggio()
    {
        if (Has(kArpLayer)) {
            const std::string& order = g_.arp;
            // Counts the notes across all four bars, so an order whose length doesn't divide the
            // bar's notes starts each bar at another place. The layer needs a non-empty order and
            // a step of at least one row.
            int n = 0;
            for (int row = 0; row < kRows; row += g_.arpStep) {
                const std::vector<int>& v = voicings_[row / kBar];
                const int index = order[size_t(n++) % order.size()] - '0';
                // '3' is the lowest voice an octave up, which need not be the chord's root. With
                // {53, 56, 61} and arpOctave 12, '0' plays 65 and '3' plays 77.
                const int note = index == 3 ? v[0] + 12 + plan_.arpOctave : v[size_t(index)] + plan_.arpOctave;
                Hit(row, ch_.arp, kit_.arp, row % 4 == 0 ? 30 : 20, note);
            }
        }
        if (!Has(kCounterLayer)) return;
        // A slower line against it, three rows apart, for a lift.
        for (int row = 0; row < kRows; row += 3) {
            const std::vector<int>& v = voicings_[row / kBar];
            Hit(row, ch_.counter, kit_.counter, 18, v[size_t(row / 3) % 3]);
            if (ch_.counter == kNone) continue;
            // Set after Hit, which leaves effects alone. 0x80 is the centre, so 0xc0 puts the line
            // to the right.
            At(row, ch_.counter).effect = kEffectPanning;
            At(row, ch_.counter).param = 0xc0;
        }
    }

    // The notes of the key in the lead's register.
    std::vector<int> LeadScale() const
    {
        std::vector<int> notes;
        for (int n = plan_.leadLow; n <= plan_.leadHigh; ++n) {
            const int pc = (n - 1 - plan_.key + 120) % 12;   // note 1 is C
            if (std::find(plan_.scale.begin(), plan_.scale.end(), pc) != plan_.scale.end()) notes.push_back(n);
        }
        return notes;
    }

    bool IsChordTone(int note, const Chord& c) const
    {
        const int pc = (note - 1 + 120) % 12;
        for (int t : c.tones)
            if ((plan_.key + c.root + t) % 12 == pc) return true;
        return false;
    }

    // The chord tone of the lead's scale nearest to index, sometimes the next nearest for a leap.
    int NearestChordTone(const std::vector<int>& scale, int index, const Chord& c, Rng& rng, bool rootOnly = false) const
    {
        std::vector<std::pair<int, int>> candidates;   // distance, index
        for (int i = 0; i < int(scale.size()); ++i) {
            const bool ok = rootOnly ? (scale[size_t(i)] - 1 + 120) % 12 == (plan_.key + c.root) % 12 : IsChordTone(scale[size_t(i)], c);
            if (ok) candidates.push_back({std::abs(i - index), i});
        }
        // With no chord tone in the register the index comes back unchanged.
        if (candidates.empty()) return index;
        // Pairs sort by distance and then by index, so of two equally near tones the lower one
        // comes first.
        std::sort(candidates.begin(), candidates.end());
        // The generator is drawn from only if there is a choice to make; rootOnly calls leave its
        // sequence untouched.
        if (!rootOnly && candidates.size() > 1 && rng.Chance(0.25)) return candidates[1].second;
        return candidates[0].second;
    }

    std::vector<int> Rhythm(Rng& rng, int rows) const
    {
        std::vector<int> onsets;
        for (int row = 0; row < rows; ++row) {
            double p;
            if (row % 8 == 0) p = 0.85;
            else if (row % 4 == 0) p = 0.6;
            else if (row % 2 == 0) p = g_.leadDensity;
            else p = g_.leadSixteenths;
            // The first row always sounds and uses up no random number.
            if (row == 0 || rng.Chance(p)) onsets.push_back(row);
        }
        return onsets;
    }

    // Bars one and two are a random walk over the scale, bar three repeats the onsets of bar one,
    // and bar four runs to a closing root. The walk clamps between index 2 and size - 3, so the
    // scale needs at least five notes in the lead's register.
    void Lead()
    {
        const std::vector<Chord>& chords = part_.chords;
        const std::vector<int> scale = LeadScale();
        // The motif belongs to the part's melody, so parts that share it open alike.
        Rng rng(plan_.seed * 7919 + 11 + uint32_t(part_.motif) * 12);
        // Drawn before anything that looks at the chords, so parts with the same motif share these
        // onsets even over other harmonies.
        const std::vector<int> motif = Rhythm(rng, 32);
        int index = int(scale.size()) / 2 - (part_.motif % 2 == 0 ? 2 : 0);
        int direction = 1;
        // The values are indices into scale; they become notes in the last loop. The map keeps the
        // rows in time order for the gap test there.
        std::map<int, int> notes;   // row -> note
        std::vector<int> motifSteps;
        for (int row : motif) {
            const Chord& c = chords[size_t(row / kBar)];
            if (row % 8 == 0) {
                // Rows on a half bar land on a chord tone, which ties the walk to the harmony; the
                // rows between may pass through other notes.
                index = NearestChordTone(scale, index, c, rng);
            } else {
                if (rng.Chance(0.2)) direction = -direction;
                index += direction * (rng.Chance(0.7) ? 1 : 2);
                if (index < 2 || index > int(scale.size()) - 3) {
                    direction = -direction;
                    index = std::clamp(index, 2, int(scale.size()) - 3);
                }
            }
            notes[row] = index;
            motifSteps.push_back(index);
        }
        // Bar three answers bar one a step of the chord change away; bar four closes on its root.
        const int shift = (chords[2].root - chords[0].root + 12) % 12 > 6 ? -1 : 1;
        // Onsets ascend, so this stops at the end of bar one. The shift goes the shorter way
        // round: a third chord 8 semitones above the first moves the phrase down a step, one 5
        // above moves it up.
        for (size_t i = 0; i < motif.size() && motif[i] < kBar; ++i) {
            const int row = motif[i] + 32;
            int idx = std::clamp(motifSteps[i] + shift, 0, int(scale.size()) - 1);
            if (row % 8 == 0) idx = NearestChordTone(scale, idx, chords[2], rng);
            notes[row] = idx;
            index = idx;
        }
        // A generator of its own lets parts with the same motif but another ending part ways in
        // bar four.
        Rng ending(plan_.seed * 104729 + 3 + uint32_t(part_.motif) * 2 + uint32_t(part_.ending) * 17);
        // With ending 1 the root falls on row 48, the loop below stops at its first onset, and bar
        // four holds that one note. Otherwise the line runs on to row 56.
        const int cadence = part_.ending == 1 ? 48 : 56;
        for (int row : Rhythm(ending, 16)) {
            const int r = row + 48;
            if (r >= cadence) break;
            index = std::clamp(index + (ending.Chance(0.5) ? 1 : -1), 0, int(scale.size()) - 1);
            if (r % 8 == 0) index = NearestChordTone(scale, index, chords[3], ending);
            notes[r] = index;
        }
        notes[cadence] = NearestChordTone(scale, index, chords[3], ending, true);

        int previousRow = -1;
        for (const auto& [row, idx] : notes) {
            // Half of the gaps of six rows or more get a release just before the next note, so the
            // line breathes.
            if (previousRow >= 0 && row - previousRow >= 6 && rng.Chance(0.5)) At(row - 1, ch_.lead).note = xm::kKeyOff;
            Hit(row, ch_.lead, kit_.lead, row % 4 == 0 ? 44 : 38, scale[size_t(idx)]);
            previousRow = row;
        }
        // Ends the closing note before the next pattern starts.
        if (cadence < 62) At(62, ch_.lead).note = xm::kKeyOff;
    }

    // A slow lead: one chord tone per half bar, held.
    void LongNotes()
    {
        const std::vector<int> scale = LeadScale();
        Rng rng(plan_.seed * 31337 + 1 + uint32_t(part_.motif));
        int index = int(scale.size()) / 2;
        // Six notes on rows 0 to 40. The release on row 47 leaves the last bar free of the held
        // lead.
        for (int row = 0; row < 48; row += 8) {
            index = NearestChordTone(scale, index + (rng.Chance(0.5) ? 1 : -1), part_.chords[size_t(row / kBar)], rng);
            Hit(row, ch_.lead, kit_.lead, 32, scale[size_t(index)]);
        }
        At(47, ch_.lead).note = xm::kKeyOff;
    }

    // The lead again, a dotted eighth later, softer and to one side.
    void Echo()
    {
        constexpr int delay = 3;
        if (ch_.echo == kNone) return;
        // Starts at row 60, the last whose echo still fits; lead notes in the final three rows get
        // none.
        for (int row = kRows - 1 - delay; row >= 0; --row) {
            const xm::Cell& lead = At(row, ch_.lead);
            if (!lead.note) continue;
            xm::Cell& echo = At(row + delay, ch_.echo);
            echo.note = lead.note;
            // A release is copied as a bare key-off, so the echo stops three rows after the lead
            // does.
            if (lead.note != xm::kKeyOff) {
                echo.instrument = kit_.lead;
                echo.volume = Vol(16);
                echo.effect = kEffectPanning;
                echo.param = 0x48;
            }
        }
    }

    const SongPlan& plan_;
    const Channels& ch_;
    const Part& part_;
    const Groove& g_;
    const Kit& kit_;
    xm::Pattern pattern_;
    // One voicing per bar, filled by Voicings.
    std::vector<int> voicings_[4];
};

}  // namespace

xm::Module Compose(const SongPlan& plan)
{
    const Channels channels(plan);
    xm::Module m;
    m.name = plan.title;
    m.channels = channels.count;
    m.tempo = plan.tempo;
    m.bpm = plan.bpm;
    m.restart = plan.restart;
    // Cells hold 1-based places in this list, so its order must stay that of the kit.
    m.instruments = plan.kit.instruments;

    // Maps a form letter to its pattern. at() throws if the plan has no part of that name, and the
    // form must hold at least one letter because its last order is used below.
    std::map<char, int> built;
    for (const char name : plan.form) {
        auto it = built.find(name);
        if (it == built.end()) {
            it = built.emplace(name, int(m.patterns.size())).first;
            m.patterns.push_back(PatternBuilder(plan, channels, plan.parts.at(name)).Build());
        }
        m.orders.push_back(uint8_t(it->second));
    }
    // Players that stop at the end of the order list would start over with the intro; a jump on
    // the last row of the last pattern takes every player back to the restart position. The
    // last pattern is a copy of its own, since the others play it mid-song as well.
    m.patterns.push_back(m.patterns[m.orders.back()]);
    // Form "ABAC" first gives orders 0, 1, 0, 2; the copy becomes pattern 3 and the orders end as
    // 0, 1, 0, 3.
    m.orders.back() = uint8_t(m.patterns.size() - 1);
    // The crash channel exists in every layout, and its own note sits on row 0, so this cell is
    // free.
    xm::Cell& jump = m.patterns.back().At(kRows - 1, channels.crash, channels.count);
    jump.effect = kEffectJump;
    jump.param = uint8_t(plan.restart);
    return m;
}

}  // namespace music
