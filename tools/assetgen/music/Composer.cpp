#include "music/Composer.h"

#include "music/Rng.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

namespace music {

Chord Minor(int root) { return {root, {0, 3, 7}}; }
Chord Major(int root) { return {root, {0, 4, 7}}; }
Chord Sus4(int root) { return {root, {0, 5, 7}}; }
Chord Diminished(int root) { return {root, {0, 3, 6}}; }

namespace {

enum Channel { kChKick, kChSnare, kChHat, kChBass, kChLead, kChArp, kChPad1, kChPad2, kChPad3, kChEcho, kChCrash, kChCounter, kChannels };

constexpr int kRows = 64;
constexpr int kBar = 16;
constexpr uint8_t kEffectPanning = 0x08;
constexpr uint8_t kEffectJump = 0x0b;   // to an order

uint8_t Vol(int v) { return uint8_t(0x10 + std::clamp(v, 0, 64)); }

// The lowest note from base up whose pitch class (0 C .. 11 B) is pc; note 1 is C-0.
int NoteAtOrAbove(int base, int pc) { return base + (pc - (base - 1) % 12 + 12) % 12; }

struct Groove {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* bass;
    const char* arp;     // indices into the voiced chord, '3' is the root an octave up
    int arpStep;         // rows between arpeggio notes
    double leadDensity;  // chance of a lead note on an off-beat eighth
    double leadSixteenths;
};

Groove GrooveOf(Mood m)
{
    switch (m) {
    case Mood::Driving: return {"x...x...x...x..o", "....x.......x...", "o.x.o.x.o.x.o.xO", "r.rro.r.r.rro.rf", "0121", 1, 0.45, 0.10};
    case Mood::Dark:    return {"x.....x...x.....", "....x.......x..g", "x.o.x.o.x.o.x.oo", "r.....r-r.....f.", "0212", 2, 0.35, 0.05};
    case Mood::Heroic:  return {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.xO", "r...r.f.r...r.o.", "0123", 1, 0.50, 0.05};
    case Mood::Frantic: return {"x.........x..o..", "....x..g.g..x..g", "xoxoxoxoxoxoxoxo", "r.rrr.rrr.rro.ro", "012321", 1, 0.55, 0.25};
    }
    return GrooveOf(Mood::Driving);
}

class PatternBuilder {
public:
    PatternBuilder(const SongPlan& plan, Section section, int variant)
        : plan_(plan), section_(section), variant_(variant), groove_(GrooveOf(plan.mood)), pattern_(kChannels, kRows)
    {
    }

    xm::Pattern Build()
    {
        const std::vector<Chord>& chords = Chords();
        Drums();
        Bass(chords);
        Pads(chords);
        Arpeggio(chords);
        Lead(chords);
        Echo();
        return pattern_;
    }

private:
    const std::vector<Chord>& Chords() const
    {
        switch (section_) {
        case Section::Intro: return plan_.intro;
        case Section::A: return plan_.a;
        case Section::B: return plan_.b;
        case Section::Breakdown: return plan_.breakdown;
        }
        return plan_.a;
    }

    xm::Cell& At(int row, int ch) { return pattern_.At(row, ch, kChannels); }

    void Hit(int row, int ch, uint8_t instrument, int volume, uint8_t note = 49)
    {
        xm::Cell& c = At(row, ch);
        c.note = note;
        c.instrument = instrument;
        c.volume = Vol(volume);
    }

    bool Full() const { return section_ == Section::A || section_ == Section::B; }
    bool FillBar() const { return variant_ == 1 && section_ != Section::Intro; }

    void Drums()
    {
        if (variant_ == 0 || section_ == Section::Intro) Hit(0, kChCrash, kCrash, section_ == Section::Breakdown ? 30 : 44);
        for (int row = 0; row < kRows; ++row) {
            const int step = row % kBar;
            const bool lastBar = row >= 48;
            const char k = groove_.kick[step], s = groove_.snare[step], h = groove_.hat[step];
            if (Full() || (section_ == Section::Intro && variant_ == 1)) {
                if (k == 'x') Hit(row, kChKick, kKick, 64);
                if (k == 'o') Hit(row, kChKick, kKick, 44);
            } else if (section_ == Section::Intro && step == 0) {
                Hit(row, kChKick, kKick, 52);
            }
            if (Full() && !(FillBar() && lastBar && step >= 8)) {
                if (s == 'x') Hit(row, kChSnare, kSnare, 56);
                if (s == 'g') Hit(row, kChSnare, kSnare, 18);
            }
            const bool hats = section_ != Section::Breakdown || variant_ == 1;
            if (hats && h != '.') {
                const int accent = h == 'x' ? 34 : 22;
                const int level = section_ == Section::Breakdown || section_ == Section::Intro ? accent * 2 / 3 : accent;
                Hit(row, kChHat, h == 'O' ? kOpenHat : kHat, h == 'O' ? 26 : level);
            }
        }
        if (FillBar() || (section_ == Section::Intro && variant_ == 1)) SnareFill();
    }

    // A build-up into the next section: the last half bar, faster and louder.
    void SnareFill()
    {
        const bool longBuild = section_ == Section::Breakdown;
        const int from = longBuild ? 48 : 56;
        for (int row = from; row < kRows; ++row) {
            const bool on = longBuild ? (row < 56 ? row % 2 == 0 : true) : (row < 60 ? row % 2 == 0 : true);
            if (on) Hit(row, kChSnare, kSnare, 24 + (row - from) * 36 / (kRows - from));
        }
    }

    int BassNote(const Chord& c) const { return 25 + (plan_.key + c.root) % 12; }   // octave 2

    void Bass(const std::vector<Chord>& chords)
    {
        if (section_ == Section::Intro && variant_ == 0) return;
        const bool sparse = section_ == Section::Breakdown;
        for (int row = 0; row < kRows; ++row) {
            const int step = row % kBar;
            const Chord& c = chords[row / kBar];
            char b = groove_.bass[step];
            if (sparse) b = step == 0 ? 'r' : (step == 8 ? 'f' : '.');
            if (b == '.') continue;
            xm::Cell& cell = At(row, kChBass);
            if (b == '-') {
                cell.note = xm::kKeyOff;
                continue;
            }
            const int fifth = std::find(c.tones.begin(), c.tones.end(), 6) != c.tones.end() ? 6 : 7;
            const int offset = b == 'o' ? 12 : (b == 'f' ? fifth : 0);
            cell.note = uint8_t(BassNote(c) + offset);
            cell.instrument = kBass;
            cell.volume = Vol(step % 4 == 0 ? 52 : 44);
        }
    }

    // Keeps each pad voice close to where it was, so chord changes glide rather than jump.
    std::vector<int> Voice(const Chord& c, const std::vector<int>& previous) const
    {
        std::vector<int> best;
        int bestCost = INT_MAX;
        for (int mask = 0; mask < 8; ++mask) {
            std::vector<int> v;
            for (size_t i = 0; i < 3; ++i) {
                const int pc = (plan_.key + c.root + c.tones[i]) % 12;
                v.push_back(NoteAtOrAbove(44, pc) + ((mask >> i) & 1) * 12);
            }
            std::sort(v.begin(), v.end());
            if (v[2] - v[0] > 12 || v[2] > 66) continue;
            int cost = 0;
            for (size_t i = 0; i < 3; ++i) cost += std::abs(v[i] - previous[i]);
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
        return best;
    }

    void Pads(const std::vector<Chord>& chords)
    {
        std::vector<int> voicing = {52, 56, 59};
        const int level = section_ == Section::Breakdown ? 46 : (section_ == Section::Intro ? 40 : 32);
        for (int bar = 0; bar < 4; ++bar) {
            voicing = Voice(chords[bar], voicing);
            voicings_[bar] = voicing;
            for (int i = 0; i < 3; ++i) Hit(bar * kBar, kChPad1 + i, kPad, level, uint8_t(voicing[i]));
        }
    }

    void Arpeggio(const std::vector<Chord>& chords)
    {
        (void)chords;
        const bool active = section_ != Section::A || variant_ == 1 || plan_.mood == Mood::Frantic;
        if (!active) return;
        const std::string order = groove_.arp;
        int n = 0;
        for (int row = 0; row < kRows; row += groove_.arpStep) {
            const std::vector<int>& v = voicings_[row / kBar];
            const int index = order[n++ % order.size()] - '0';
            const int note = index == 3 ? v[0] + 24 : v[index] + 12;
            int level = row % 4 == 0 ? 30 : 20;
            if (section_ == Section::Intro && variant_ == 0) level = level * (16 + row) / 80;   // fades in
            Hit(row, kChArp, kPluck, level, uint8_t(note));
        }
        if (section_ != Section::B) return;
        // A slower line against it, three rows apart, for the B sections' lift.
        for (int row = 0; row < kRows; row += 3) {
            const std::vector<int>& v = voicings_[row / kBar];
            Hit(row, kChCounter, kPluck, 16, uint8_t(v[(row / 3) % 3]));
            At(row, kChCounter).effect = kEffectPanning;
            At(row, kChCounter).param = 0xc0;
        }
    }

    // The notes of the key in the lead's register.
    std::vector<int> LeadScale() const
    {
        std::vector<int> notes;
        for (int n = 55; n <= 79; ++n) {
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
            const bool ok = rootOnly ? (scale[i] - 1 + 120) % 12 == (plan_.key + c.root) % 12 : IsChordTone(scale[i], c);
            if (ok) candidates.push_back({std::abs(i - index), i});
        }
        if (candidates.empty()) return index;
        std::sort(candidates.begin(), candidates.end());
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
            else if (row % 2 == 0) p = groove_.leadDensity;
            else p = groove_.leadSixteenths;
            if (row == 0 || rng.Chance(p)) onsets.push_back(row);
        }
        return onsets;
    }

    void Lead(const std::vector<Chord>& chords)
    {
        if (section_ == Section::Intro) return;
        if (section_ == Section::Breakdown) {
            if (variant_ == 1) LongNotes(chords);
            return;
        }
        const std::vector<int> scale = LeadScale();
        // The motif belongs to the section, so both variants open alike.
        Rng rng(plan_.seed * 7919 + (section_ == Section::A ? 11 : 23));
        const std::vector<int> motif = Rhythm(rng, 32);
        int index = int(scale.size()) / 2 - (section_ == Section::A ? 2 : 0);
        int direction = 1;
        std::map<int, int> notes;   // row -> note
        std::vector<int> motifSteps;
        for (int row : motif) {
            const Chord& c = chords[row / kBar];
            if (row % 8 == 0) {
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
        for (size_t i = 0; i < motif.size() && motif[i] < kBar; ++i) {
            const int row = motif[i] + 32;
            int idx = std::clamp(motifSteps[i] + shift, 0, int(scale.size()) - 1);
            if (row % 8 == 0) idx = NearestChordTone(scale, idx, chords[2], rng);
            notes[row] = idx;
            index = idx;
        }
        Rng ending(plan_.seed * 104729 + (section_ == Section::A ? 3 : 5) + variant_ * 17);
        const int cadence = variant_ == 1 ? 48 : 56;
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
            if (previousRow >= 0 && row - previousRow >= 6 && rng.Chance(0.5)) At(row - 1, kChLead).note = xm::kKeyOff;
            Hit(row, kChLead, kLead, row % 4 == 0 ? 44 : 38, uint8_t(scale[idx]));
            previousRow = row;
        }
        if (cadence < 62) At(62, kChLead).note = xm::kKeyOff;
    }

    // The breakdown's lead: one chord tone per half bar, held.
    void LongNotes(const std::vector<Chord>& chords)
    {
        const std::vector<int> scale = LeadScale();
        Rng rng(plan_.seed * 31337 + 1);
        int index = int(scale.size()) / 2;
        for (int row = 0; row < 48; row += 8) {
            index = NearestChordTone(scale, index + (rng.Chance(0.5) ? 1 : -1), chords[row / kBar], rng);
            Hit(row, kChLead, kLead, 32, uint8_t(scale[index]));
        }
        At(47, kChLead).note = xm::kKeyOff;
    }

    // The lead again, a dotted eighth later, softer and to one side.
    void Echo()
    {
        constexpr int delay = 3;
        for (int row = kRows - 1 - delay; row >= 0; --row) {
            const xm::Cell& lead = At(row, kChLead);
            if (!lead.note) continue;
            xm::Cell& echo = At(row + delay, kChEcho);
            echo.note = lead.note;
            if (lead.note != xm::kKeyOff) {
                echo.instrument = kLead;
                echo.volume = Vol(16);
                echo.effect = kEffectPanning;
                echo.param = 0x48;
            }
        }
    }

    const SongPlan& plan_;
    Section section_;
    int variant_;
    Groove groove_;
    xm::Pattern pattern_;
    std::vector<int> voicings_[4];
};

}  // namespace

xm::Module Compose(const SongPlan& plan)
{
    xm::Module m;
    m.name = plan.title;
    m.channels = kChannels;
    m.tempo = plan.tempo;
    m.bpm = plan.bpm;
    m.restart = plan.restart;
    m.instruments = MakeInstruments(plan.timbre);

    std::map<std::pair<Section, int>, int> built;
    for (const auto& part : plan.form) {
        auto it = built.find(part);
        if (it == built.end()) {
            it = built.emplace(part, int(m.patterns.size())).first;
            m.patterns.push_back(PatternBuilder(plan, part.first, part.second).Build());
        }
        m.orders.push_back(uint8_t(it->second));
    }
    // Players that stop at the end of the order list would start over with the intro; a jump on
    // the last row of the last pattern takes every player back to the restart position. The
    // last pattern is a copy of its own, since the others play it mid-song as well.
    m.patterns.push_back(m.patterns[m.orders.back()]);
    m.orders.back() = uint8_t(m.patterns.size() - 1);
    xm::Cell& jump = m.patterns.back().At(kRows - 1, kChCrash, kChannels);
    jump.effect = kEffectJump;
    jump.param = uint8_t(plan.restart);
    return m;
}

}  // namespace music
