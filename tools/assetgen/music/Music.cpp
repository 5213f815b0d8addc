// The game's music: four level modules and the menu tune, composed from fixed seeds.
#include "Generators.h"

#include "music/Composer.h"
#include "music/MenuTune.h"
#include "music/XmWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

using music::Major;
using music::Minor;
using music::Section;
using music::SongPlan;
using music::Sus4;

const std::vector<int> kAeolian = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kPhrygian = {0, 1, 3, 5, 7, 8, 10};
const std::vector<int> kIonian = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

// Intro, then the main loop of the level that the song returns to.
std::vector<std::pair<Section, int>> Form(std::initializer_list<const char*> parts)
{
    std::vector<std::pair<Section, int>> form;
    for (const char* p : parts) {
        const Section s = p[0] == 'I' ? Section::Intro : p[0] == 'A' ? Section::A : p[0] == 'B' ? Section::B : Section::Breakdown;
        form.push_back({s, p[1] - '0'});
    }
    return form;
}

// Driving: E minor at 140, four on the floor.
SongPlan TwoHalf()
{
    SongPlan p;
    p.title = "Two and a Half";
    p.seed = 2001;
    p.mood = music::Mood::Driving;
    p.key = 4;
    p.scale = kAeolian;
    p.bpm = 140;
    p.intro = {Minor(0), Major(8), Minor(0), Major(10)};
    p.a = {Minor(0), Major(8), Major(3), Major(10)};
    p.b = {Major(8), Major(10), Minor(0), Sus4(7)};
    p.breakdown = {Minor(0), Major(8), Minor(5), Sus4(7)};
    p.form = Form({"I0", "I1", "A0", "A1", "B0", "B1", "A0", "A1", "D0", "D1", "B0", "B1", "A0", "A1"});
    p.restart = 2;
    p.timbre = {0.6, 0.4, 0.3, 0.6, 11};
    return p;
}

// Dark: D phrygian at 112, heavy half-time kick.
SongPlan SomeThing()
{
    SongPlan p;
    p.title = "Something Below";
    p.seed = 3301;
    p.mood = music::Mood::Dark;
    p.key = 2;
    p.scale = kPhrygian;
    p.bpm = 112;
    p.intro = {Minor(0), Major(1), Minor(0), Minor(0)};
    p.a = {Minor(0), Major(8), Minor(5), Major(1)};
    p.b = {Major(8), Minor(10), Minor(0), Major(1)};
    p.breakdown = {Minor(5), Major(1), Minor(0), Sus4(0)};
    p.form = Form({"I0", "I1", "A0", "A1", "B0", "B1", "D0", "D1", "A0", "A1", "B0", "B1"});
    p.restart = 2;
    p.timbre = {0.3, 0.6, 0.7, 0.8, 23};
    return p;
}

// Heroic: D major at 132, bright and open.
SongPlan Turning()
{
    SongPlan p;
    p.title = "Turning Point";
    p.seed = 4417;
    p.mood = music::Mood::Heroic;
    p.key = 2;
    p.scale = kIonian;
    p.bpm = 132;
    p.intro = {Major(0), Major(5), Major(0), Major(7)};
    p.a = {Major(0), Major(7), Minor(9), Major(5)};
    p.b = {Major(5), Major(7), Minor(4), Major(7)};
    p.breakdown = {Minor(9), Major(5), Major(0), Major(7)};
    p.form = Form({"I0", "I1", "A0", "A1", "B0", "B1", "A0", "A1", "D0", "D1", "B0", "B1", "A0", "A1"});
    p.restart = 2;
    p.timbre = {0.7, 0.2, 0.2, 0.5, 37};
    return p;
}

// Frantic: F sharp harmonic minor at 172, rolling bass and sixteenth hats.
SongPlan Wipeout()
{
    SongPlan p;
    p.title = "Wipeout";
    p.seed = 5903;
    p.mood = music::Mood::Frantic;
    p.key = 6;
    p.scale = kHarmonicMinor;
    p.bpm = 172;
    p.intro = {Minor(0), Major(8), Minor(0), Major(7)};
    p.a = {Minor(0), Major(8), Minor(5), Major(7)};
    p.b = {Minor(5), Minor(0), Major(8), Major(7)};
    p.breakdown = {Minor(0), Minor(5), Major(8), Sus4(7)};
    p.form = Form({"I0", "I1", "A0", "A1", "B0", "B1", "A0", "A1", "D0", "D1", "A0", "A1", "B0", "B1", "A0", "A1", "B0", "B1"});
    p.restart = 2;
    p.timbre = {0.8, 0.5, 0.6, 0.4, 41};
    return p;
}

bool WriteModule(const SongPlan& plan, const std::string& path)
{
    const xm::Module m = music::Compose(plan);
    if (!xm::Write(m, path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool GenerateMusic(const std::string& resDir)
{
    const std::string dir = resDir + "/snd";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = WriteModule(TwoHalf(), dir + "/2HALF.XM");
    ok = WriteModule(SomeThing(), dir + "/STHING.XM") && ok;
    ok = WriteModule(Turning(), dir + "/TURNING.XM") && ok;
    ok = WriteModule(Wipeout(), dir + "/WIPEOUT.XM") && ok;
    ok = music::WriteMenuTune(dir + "/menu.ogg") && ok;
    return ok;
}
