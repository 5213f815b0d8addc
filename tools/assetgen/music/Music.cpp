// The game's music: four level modules and the menu tune, composed from fixed seeds. Each level
// tune has its own instruments, its own form and an opening that plays its groove and harmony
// from the first bar.
#include "Generators.h"

#include "music/Composer.h"
#include "music/Instruments.h"
#include "music/MenuTune.h"
#include "music/XmWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

using namespace music;

// Scales are semitones above the key, which is itself counted from C: key 4 is E, so the 7 here
// lands on 4 + 7 = 11, B.
const std::vector<int> kAeolian = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kIonian = {0, 2, 4, 5, 7, 9, 11};
// The raised seventh, 11 where kAeolian has 10, is the third of the major chord on 7 (7, 11, 14)
// that closes three of Wipeout's four progressions.
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

constexpr unsigned kDrums = kKickLayer | kSnareLayer | kHatLayer;

// Builds one section of a song. layers is an OR of layer bits; a pair such as A and a passes the
// same motif with ending 0 and then 1. Intros and breakdowns often pass a chordLevel above the
// default.
Part MakePart(std::vector<Chord> chords, unsigned layers, int motif = 0, int ending = 0, int chordLevel = 34)
{
    Part p;
    p.chords = std::move(chords);
    p.layers = layers;
    p.motif = motif;
    p.ending = ending;
    p.chordLevel = chordLevel;
    return p;
}

// Driving acid techno: E minor at 140. Four on the floor, a clap, open hats on the off-beat, a
// squelching sixteenth bass under off-beat saw stabs, and a square lead.
SongPlan TwoHalf()
{
    SongPlan p;
    p.title = "Two and a Half";
    p.seed = 2001;
    p.key = 4;
    p.scale = kAeolian;
    p.bpm = 140;
    // A reference, so the instruments land in the plan being returned; a copy would lose them.
    Kit& k = p.kit;
    // Add returns the handle that the slot keeps. The seeds run on from p.seed, 2001 to 2006, so
    // no two seeded voices in the song share one.
    k.kick = k.Add(Kick("tight kick", {0.38, 48.0, 210.0, 38.0, 9.0, 2.2, 0.7}, 2001));
    k.snare = k.Add(Clap("clap", 2002), 140);
    k.hat = k.Add(MetalHat("closed hat", 0.07, 65.0, 8000.0, 2003, 32));
    k.openHat = k.Add(MetalHat("open hat", 0.4, 10.0, 7000.0, 2004, 28));
    k.crash = k.Add(NoiseCrash("splash", 0.7, 6.0, 5000.0, 2005));
    k.bass = k.Add(AcidBass("acid bass", 3.6, 2.4), 85);
    k.chords = k.Add(SawStab("saw stab", 2006), 115);
    k.lead = k.Add(SquareLead("square lead", 0.6, 0.85), 90);
    // One pluck fills both slots. No part below turns on the arp and counter layers together, so
    // it is not asked for both lines at once.
    k.arp = k.counter = k.Add(Pluck("pluck", 0.7));
    // Sixteen characters make a bar, four to a beat, so the x marks at 0, 4, 8 and 12 are the four
    // beats.
    p.groove.kick = "x...x...x...x..o";
    p.groove.snare = "....x.......x...";
    // Among the hat patterns, capital O appears only in the songs that set k.openHat, this one and
    // Wipeout; the other two keep to x and o.
    p.groove.hat = "x.O.x.O.x.O.x.Oo";
    p.groove.bass = "rro.r-frr.or-rfo";
    p.groove.stab = "...x..x...x..x..";
    p.groove.arp = "0121";
    p.groove.leadDensity = 0.45;
    p.groove.leadSixteenths = 0.10;
    const std::vector<Chord> a = {Minor(0), Major(8), Major(3), Major(10)};
    // Sus4(7) is 7, 12 and 14, all within the scale, where a major chord on 7 would need the 11
    // that kAeolian lacks.
    const std::vector<Chord> b = {Major(8), Major(10), Minor(0), Sus4(7)};
    const std::vector<Chord> drop = {Minor(0), Major(8), Minor(5), Sus4(7)};
    const unsigned groove = kDrums | kBassLayer | kChordLayer | kCrashLayer;
    // Parts are keyed by character, so A and a are separate entries. The intro has no snare or
    // lead bit; both enter with A.
    p.parts['I'] = MakePart({Minor(0), Major(8), Minor(0), Major(10)}, kKickLayer | kHatLayer | kBassLayer | kChordLayer | kArpLayer | kCrashLayer | kFillLayer);
    p.parts['A'] = MakePart(a, groove | kLeadLayer, 0, 0);
    p.parts['a'] = MakePart(a, groove | kLeadLayer | kArpLayer | kFillLayer, 0, 1);
    p.parts['B'] = MakePart(b, groove | kLeadLayer | kCounterLayer, 1, 0);
    p.parts['b'] = MakePart(b, groove | kLeadLayer | kCounterLayer | kFillLayer, 1, 1);
    // The breakdown drops kick and snare and thins the bass. Then d puts back a sparse kick, the
    // full bass and an arp, and its roll leads into the A that follows in the form.
    p.parts['D'] = MakePart(drop, kHatLayer | kSparseBassLayer | kChordLayer | kHeldLeadLayer | kCrashLayer, 2, 0, 40);
    p.parts['d'] = MakePart(drop, kHatLayer | kSparseKickLayer | kBassLayer | kChordLayer | kArpLayer | kRollLayer, 2, 0, 40);
    // Each letter needs an entry in parts. Counting from 0, restart 1 is the first A, so the intro
    // is heard once and the loop joins the last a to that A.
    p.form = "IAaBbDdAaBbAa";
    p.restart = 1;
    p.chordVoices = 3;
    return p;
}

// Dark and slow: D phrygian at 112. A half-time boom, a struck steel clank on the third beat, a
// shaker, deep toms, a sub bass under a breathing drone, and a bell that rings out over it all.
SongPlan SomeThing()
{
    SongPlan p;
    p.title = "Something Below";
    p.seed = 3301;
    p.key = 2;
    p.scale = kPhrygian;
    p.bpm = 112;
    Kit& k = p.kit;
    k.kick = k.Add(Kick("boom kick", {0.9, 38.0, 90.0, 14.0, 3.6, 2.2, 0.2}, 3301), 85);
    k.snare = k.Add(Clank("clank", 3302));
    k.hat = k.Add(Shaker("shaker", 3303));
    k.crash = k.Add(Gong("gong", 3304), 70);
    k.perc = k.Add(Tom("deep tom", 3305), 75);
    k.bass = k.Add(SubBass("sub bass", 0.6), 72);
    // k.arp and k.counter are left unset, and no part of this song uses those layers; fill the
    // slot before adding its bit to a part.
    k.chords = k.Add(DronePad("drone", 650.0, 3306));
    k.lead = k.Add(Bell("bell"), 130);
    p.groove.kick = "x.........x.....";
    // The main hit is at step 8, and 8 / 4 = 2 beats into the bar is the third beat, which gives
    // the half-time feel.
    p.groove.snare = "........x......g";
    p.groove.hat = "..o...o...o.o.xo";
    p.groove.perc = "...........x..lo";
    p.groove.bass = "r.....r-r...f...";
    p.groove.leadDensity = 0.30;
    p.groove.leadSixteenths = 0.04;
    const std::vector<Chord> a = {Minor(0), Major(8), Minor(5), Major(1)};
    const std::vector<Chord> b = {Major(8), Minor(10), Minor(0), Major(1)};
    const std::vector<Chord> bridge = {Minor(5), Major(1), Minor(0), Sus4(0)};
    const unsigned groove = kDrums | kBassLayer | kChordLayer | kCrashLayer;
    // Major(1) sits a semitone above the key, 2 + 1 = 3, so the intro rocks between D minor and E
    // flat major. Unlike the intro of TwoHalf it carries a lead, with a motif no other part here
    // uses.
    p.parts['I'] = MakePart({Minor(0), Major(1), Minor(0), Major(1)}, kSparseKickLayer | kHatLayer | kBassLayer | kChordLayer | kLeadLayer | kCrashLayer, 3, 1, 40);
    p.parts['A'] = MakePart(a, groove | kLeadLayer, 0, 0);
    p.parts['a'] = MakePart(a, groove | kLeadLayer | kPercLayer | kFillLayer, 0, 1);
    p.parts['B'] = MakePart(b, groove | kLeadLayer | kPercLayer, 1, 0);
    p.parts['b'] = MakePart(b, groove | kLeadLayer | kPercLayer, 1, 1);
    p.parts['C'] = MakePart(bridge, kHatLayer | kPercLayer | kSparseBassLayer | kChordLayer | kHeldLeadLayer | kCrashLayer, 2, 0, 44);
    // Same chords as C but motif 4 in place of 2, so the bridge does not simply repeat its tune; a
    // sparse kick and the full bass come back under it.
    p.parts['c'] = MakePart(bridge, kSparseKickLayer | kHatLayer | kPercLayer | kBassLayer | kChordLayer | kHeldLeadLayer | kFillLayer, 4, 0, 44);
    p.form = "IAaBCcAaBb";
    p.restart = 1;
    p.chordVoices = 3;
    // The bounds are 24 semitones apart, which gives the bell two octaves to move in.
    p.leadLow = 61;
    p.leadHigh = 85;
    p.percNote = 34;
    return p;
}

// Heroic: D major at 132. A brass fanfare over strings and timpani, a march snare, a picked bass
// and a harp that runs under the tune.
SongPlan Turning()
{
    SongPlan p;
    p.title = "Turning Point";
    p.seed = 4417;
    p.key = 2;
    p.scale = kIonian;
    p.bpm = 132;
    Kit& k = p.kit;
    k.kick = k.Add(Kick("soft kick", {0.5, 50.0, 110.0, 26.0, 6.0, 1.4, 0.25}, 4417));
    k.snare = k.Add(Snare("field snare", 205.0, 3400.0, 9.0, 0.42, 4418));
    k.hat = k.Add(MetalHat("hat", 0.1, 42.0, 6200.0, 4419, 28));
    k.crash = k.Add(MetalHat("cymbal", 2.0, 1.8, 3800.0, 4420, 36));
    k.perc = k.Add(Timpani("timpani"), 80);
    k.bass = k.Add(PickedBass("picked bass"));
    k.chords = k.Add(Strings("strings", 4421));
    k.lead = k.Add(Brass("brass"));
    // Shared as in TwoHalf: A, a, C and c use the arp layer, B and b the counter layer, and none
    // uses both.
    k.arp = k.counter = k.Add(Harp("harp", 4422));
    p.groove.kick = "x.......x.....x.";
    p.groove.snare = "....x..x....x.gg";
    p.groove.hat = "x.o.x.o.x.o.x.o.";
    p.groove.perc = "r.......f...r.r.";
    p.groove.bass = "r...r.f.r...o.f.";
    p.groove.arp = "0123";
    p.groove.arpStep = 2;
    p.groove.leadDensity = 0.30;
    p.groove.leadSixteenths = 0.0;
    const std::vector<Chord> fanfare = {Major(0), Major(5), Major(0), Major(7)};
    const std::vector<Chord> a = {Major(0), Major(7), Minor(9), Major(5)};
    const std::vector<Chord> b = {Major(5), Major(7), Minor(4), Major(7)};
    const std::vector<Chord> calm = {Minor(9), Major(5), Major(0), Major(7)};
    const unsigned groove = kDrums | kBassLayer | kChordLayer | kCrashLayer;
    p.parts['I'] = MakePart(fanfare, kPercLayer | kSparseKickLayer | kBassLayer | kChordLayer | kLeadLayer | kCrashLayer | kRollLayer, 5, 0, 36);
    p.parts['A'] = MakePart(a, groove | kLeadLayer | kArpLayer | kPercLayer, 0, 0);
    p.parts['a'] = MakePart(a, groove | kLeadLayer | kArpLayer | kFillLayer, 0, 1);
    p.parts['B'] = MakePart(b, groove | kLeadLayer | kCounterLayer, 1, 0);
    p.parts['b'] = MakePart(b, groove | kLeadLayer | kCounterLayer | kPercLayer | kFillLayer, 1, 1);
    // No drum, timpani or crash bits, so the calm section starts bare; c then adds timpani, hat,
    // the full bass and a roll.
    p.parts['C'] = MakePart(calm, kSparseBassLayer | kChordLayer | kArpLayer | kHeldLeadLayer, 2, 0, 40);
    p.parts['c'] = MakePart(calm, kPercLayer | kHatLayer | kBassLayer | kChordLayer | kArpLayer | kHeldLeadLayer | kRollLayer, 3, 0, 40);
    // The fanfare stands at both ends. After the last I, restart 1 goes to A, the same join as at
    // the opening, so the loop does not play the fanfare twice in a row.
    p.form = "IABbAaCcBbI";
    p.restart = 1;
    p.chordVoices = 4;
    p.echo = false;
    p.percNote = 37;
    return p;
}

// Frantic drum and bass: F sharp harmonic minor at 172. A two-step break with ghost snares and a
// ride, a beating reese bass, square stabs that also run the arpeggio, and a tearing sync lead.
SongPlan Wipeout()
{
    SongPlan p;
    p.title = "Wipeout";
    p.seed = 5903;
    p.key = 6;
    p.scale = kHarmonicMinor;
    p.bpm = 172;
    Kit& k = p.kit;
    k.kick = k.Add(Kick("break kick", {0.3, 52.0, 260.0, 45.0, 14.0, 2.4, 0.9}, 5903));
    k.snare = k.Add(Snare("break snare", 232.0, 4800.0, 18.0, 0.24, 5904));
    k.hat = k.Add(MetalHat("tick", 0.04, 95.0, 9000.0, 5905, 26));
    k.openHat = k.Add(Ride("ride", 5906));
    k.crash = k.Add(NoiseCrash("crash", 1.5, 3.2, 3500.0, 5907));
    k.bass = k.Add(ReeseBass("reese"));
    // In I, D and d the arp layer carries the harmony with no chord layer, while a and B run stabs
    // and arp together on this one instrument.
    k.chords = k.arp = k.Add(SquareStab("square stab"));
    k.lead = k.Add(SyncLead("sync lead"));
    // The x hits at 0 and 10 fall around the snare's at 4 and 12, which makes the two-step.
    p.groove.kick = "x.........x..o..";
    p.groove.snare = "....x..g.g..x..g";
    p.groove.hat = "OxoxOxoxOxoxOxox";
    p.groove.bass = "r..r..r.r.-.o.f.";
    p.groove.stab = "x..x......x..x..";
    p.groove.arp = "012321";
    p.groove.leadDensity = 0.55;
    p.groove.leadSixteenths = 0.25;
    const std::vector<Chord> intro = {Minor(0), Major(8), Minor(0), Major(7)};
    const std::vector<Chord> a = {Minor(0), Major(8), Minor(5), Major(7)};
    const std::vector<Chord> b = {Minor(5), Minor(0), Major(8), Major(7)};
    const std::vector<Chord> down = {Minor(0), Minor(5), Major(8), Sus4(7)};
    const unsigned groove = kDrums | kBassLayer | kChordLayer | kCrashLayer;
    p.parts['I'] = MakePart(intro, kDrums | kBassLayer | kArpLayer | kCrashLayer | kFillLayer);
    p.parts['A'] = MakePart(a, groove | kLeadLayer, 0, 0);
    p.parts['a'] = MakePart(a, groove | kLeadLayer | kArpLayer | kFillLayer, 0, 1);
    p.parts['B'] = MakePart(b, groove | kLeadLayer | kArpLayer, 1, 0);
    p.parts['b'] = MakePart(b, groove | kLeadLayer | kFillLayer, 1, 1);
    p.parts['D'] = MakePart(down, kHatLayer | kSparseBassLayer | kArpLayer | kHeldLeadLayer | kCrashLayer, 2, 0);
    p.parts['d'] = MakePart(down, kHatLayer | kSparseKickLayer | kBassLayer | kArpLayer | kHeldLeadLayer | kRollLayer, 2, 0);
    p.form = "IAaAaBbDdBbAaBb";
    p.restart = 1;
    p.chordVoices = 3;
    p.arpOctave = 12;
    return p;
}

bool WriteModule(const SongPlan& plan, const std::string& path)
{
    // The whole song is composed in memory before the file is opened.
    const xm::Module m = Compose(plan);
    if (!xm::Write(m, path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Writes all five tunes under resDir/snd and returns true only if every one of them succeeded.
bool GenerateMusic(const std::string& resDir)
{
    const std::string dir = resDir + "/snd";
    std::error_code ec;
    // The error_code overload reports failure without throwing, and an existing directory is no
    // error. If the directory is still missing, xm::Write fails to open its file and WriteModule
    // reports it.
    std::filesystem::create_directories(dir, ec);
    bool ok = WriteModule(TwoHalf(), dir + "/2HALF.XM");
    // The call stands to the left of && so that it runs even after an earlier failure; swapped
    // round, one bad file would skip all the later ones.
    ok = WriteModule(SomeThing(), dir + "/STHING.XM") && ok;
    ok = WriteModule(Turning(), dir + "/TURNING.XM") && ok;
    ok = WriteModule(Wipeout(), dir + "/WIPEOUT.XM") && ok;
    ok = music::WriteMenuTune(dir + "/menu.ogg") && ok;
    return ok;
}
