// The main menu, the options screen and the credits, over a drifting pattern of ships.
#include "stages/GameStageMenu.h"

#include <GL/glew.h>

#include <climits>
#include <cstdint>
#include <cstdio>

#include "base/Settings.h"
#include "base/ShellState.h"
#include "render/Font.h"
#include "render/Overlay.h"
#include "render/Texture.h"
#include "sound/EffectPlayer.h"
#include "sound/SoundManager.h"
#include "stages/SelectionList.h"

namespace {

// (v + 1) % 3 with the sign of v, without overflowing at the top of the int range.
int StepThree(int v)
{
    // Gives 0, 1, 2, 0 for settings in range. A stray -5 gives -1, and the next step brings it to
    // 0; the largest int gives 2.
    return int((int64_t(v) + 1) % 3);
}

const char* OnOff(bool value) { return value ? "On" : "Off"; }

// Values other than 0 and 2 read as the middle name, so a number out of range still shows a word.
const char* QualityName(int v) { return v == 0 ? "Low" : v == 2 ? "High" : "Medium"; }

const char* DifficultyName(int v) { return v == 0 ? "Easy" : v == 2 ? "Hard" : "Normal"; }

// The credits name the team; each line sits centred, shifted right of its heading.
const char* const kCreditsCoding = "Kaldrex team";
const char* const kCreditsArt = "Kaldrex art crew";
const char* const kCreditsMusic = "Kaldrex sound lab";

// The larger t goes with the top edge, so a picture stands upright in window coordinates that grow
// downwards. Texture coordinates may run past 1 to tile a picture.
void Quad(float s0, float t0, float s1, float t1, int left, int top, int right, int bottom)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t1);
    glVertex2i(left, top);
    glTexCoord2f(s0, t0);
    glVertex2i(left, bottom);
    glTexCoord2f(s1, t0);
    glVertex2i(right, bottom);
    glTexCoord2f(s1, t1);
    glVertex2i(right, top);
    glEnd();
}

}  // namespace

GameStageMenu::GameStageMenu()
{
    // Takes the place of whatever was playing, a level's module included, since PlaySample
    // releases both kinds first.
    SoundManager::Instance().PlaySample("res/snd/menu.ogg");
}

bool GameStageMenu::Update(float elapsedMs)
{
    phase = selection::AdvancePhase(phase, elapsedMs);
    repeatTimer = selection::AdvanceRepeatTimer(repeatTimer, elapsedMs);
    // Choosing the start row only sets done; the stage ends when the next Update returns false.
    return !done;
}

void GameStageMenu::OnUp()
{
    selection::Previous(selected, maxIndex, repeatTimer);
}

void GameStageMenu::OnDown()
{
    selection::Next(selected, maxIndex, repeatTimer);
}

void GameStageMenu::OnFire()
{
    // The delay must be exceeded: a press at exactly 200 ms is ignored without a sound, one at 201
    // ms is taken.
    if (repeatTimer <= kKeyRepeatDelay) return;
    EffectPlayer::Instance().Play(Sfx::MenuChoose);
    switch (screen) {
    case SCREEN_MAIN: ChooseMain(); break;
    case SCREEN_OPTIONS: ChooseOption(); break;
    case SCREEN_CREDITS: ShowScreen(SCREEN_MAIN, 3); break;
    default: break;
    }
    // Reset after any accepted press, whatever the row did, so a held key cannot also choose the
    // first row of the screen just opened.
    repeatTimer = 0;
}

// newMaxIndex is the last row's index, not the number of rows: 3 for the four rows of the main
// menu, 0 for the credits' single one. The selection returns to 0 because the old one may not
// exist on the new screen, as when row 7 of the options leads back to a menu ending at 3.
void GameStageMenu::ShowScreen(int newScreen, int newMaxIndex)
{
    screen = newScreen;
    selected = 0;
    maxIndex = newMaxIndex;
}

void GameStageMenu::ChooseMain()
{
    switch (selected) {
    case 0: done = true; break;
    case 1: ShowScreen(SCREEN_OPTIONS, 7); break;
    case 2: ShowScreen(SCREEN_CREDITS, 0); break;
    // Leaves done alone, so quitting is told apart from starting a game.
    case 3: bQuit = true; break;
    default: break;
    }
}

// Looks at the width alone and sets both sides together, so a pair is never mixed. After 1600, or
// from a width not listed, such as 1920, it starts again at 640x480.
void GameStageMenu::StepResolution(Settings& settings)
{
    switch (settings.iScreenWidth) {
    case 640: settings.iScreenWidth = 800; settings.iScreenHeight = 600; break;
    case 800: settings.iScreenWidth = 1024; settings.iScreenHeight = 768; break;
    case 1024: settings.iScreenWidth = 1280; settings.iScreenHeight = 1024; break;
    case 1280: settings.iScreenWidth = 1600; settings.iScreenHeight = 1200; break;
    default: settings.iScreenWidth = 640; settings.iScreenHeight = 480; break;
    }
}

// The case numbers are the row numbers of DrawOptions. A new option needs its case here, its row
// and the loop bound there, and a new index for Back in both, as well as in the ShowScreen call
// that opens the options.
void GameStageMenu::ChooseOption()
{
    Settings& settings = Settings::Instance();
    switch (selected) {
    case 0: StepResolution(settings); break;
    case 1: settings.bFullscreen = !settings.bFullscreen; break;
    case 2: settings.iShaderQuality = StepThree(settings.iShaderQuality); break;
    case 3: settings.bBloom = !settings.bBloom; break;
    case 4: settings.iDifficulty = StepThree(settings.iDifficulty); break;
    case 5: settings.bAutofire = !settings.bAutofire; break;
    case 6:
        settings.bMusic = !settings.bMusic;
        // Applied at once, so the menu tune stops or starts while the player is still on the row.
        SoundManager::Instance().ApplyMusicSetting();
        break;
    case 7:
        ShowScreen(SCREEN_MAIN, 3);
        // The one place in the menu that saves: until Back is chosen, changes live only in the
        // shared Settings object.
        settings.Save();
        break;
    default: break;
    }
}

void GameStageMenu::DrawOverlay(int width, int height)
{
    // Drawn first, as it covers the whole window and the text must lie over it.
    DrawBackground(width, height);
    Font& font = Font::Instance();
    font.Print(0, 0, ".1 Demo", 0, false);
    switch (screen) {
    case SCREEN_MAIN: DrawMain(); break;
    case SCREEN_OPTIONS: DrawOptions(); break;
    case SCREEN_CREDITS: DrawCredits(); break;
    default: break;
    }
}

// Gives the font set for a row, 1 for the selected one and 0 for the rest; item must be the index
// that the matching Choose method switches on.
int GameStageMenu::SetOf(int item) const
{
    return item == selected ? 1 : 0;
}

void GameStageMenu::DrawMain() const
{
    Font& font = Font::Instance();
    font.Print(0, 280, "Start game", SetOf(0), true);
    font.Print(0, 240, "Options", SetOf(1), true);
    font.Print(0, 200, "Credits", SetOf(2), true);
    font.Print(0, 120, "Quit", SetOf(3), true);
}

void GameStageMenu::DrawOptions() const
{
    const Settings& settings = Settings::Instance();
    Font& font = Font::Instance();
    // Two ints of up to 11 characters, the x and the terminator need 24 bytes at most. The first
    // row points into this buffer, so it must last until the rows are printed.
    char resolution[32];
    std::snprintf(resolution, sizeof resolution, "%dx%d", settings.iScreenWidth, settings.iScreenHeight);

    struct Row { const char* label; int y; const char* value; };
    const Row rows[] = {
        {"Screen Resolution", 360, resolution},
        {"Fullscreen", 320, OnOff(settings.bFullscreen)},
        {"Shader Quality", 260, QualityName(settings.iShaderQuality)},
        {"Bloom", 220, OnOff(settings.bBloom)},
        {"Difficulty", 160, DifficultyName(settings.iDifficulty)},
        {"Autofire", 120, OnOff(settings.bAutofire)},
        {"Music", 80, OnOff(settings.bMusic)},
    };
    for (int i = 0; i < 7; ++i) {
        font.Print(110, rows[i].y, rows[i].label, SetOf(i), false);
        font.Print(410, rows[i].y, rows[i].value, SetOf(i), false);
    }
    // Back is row 7 but stands outside the table, being centred and without a value.
    font.Print(0, 20, "Back", SetOf(7), true);
}

void GameStageMenu::DrawCredits() const
{
    Font& font = Font::Instance();
    font.Print(50, 280, "Coding:", 0, false);
    font.Print(40, 280, kCreditsCoding, 0, true);
    font.Print(50, 240, "Art:", 0, false);
    font.Print(40, 240, kCreditsArt, 0, true);
    font.Print(50, 200, "Music:", 0, false);
    font.Print(40, 200, kCreditsMusic, 0, true);
    // The credits have a single row, so it is always drawn as selected.
    font.Print(0, 120, "Back", 1, true);
}

void GameStageMenu::DrawBackground(int w, int h) const
{
    const ScreenProjection screen(0, w, h, 0);
    // Only the first unit textures: the world's detail layer stays on the second otherwise.
    DisableSecondTextureUnit();
    glEnable(GL_TEXTURE_2D);
    // The backdrop replaces what was in the window; blending returns for the ships and the logo,
    // and is still on when the text is drawn.
    glDisable(GL_BLEND);

    glBindTexture(GL_TEXTURE_2D, LoadTexture("res/lvl/bg.tga"));
    glColor3f(1.0f, 1.0f, 1.0f);
    Quad(0.0f, 0.0f, 1.0f, 1.0f, 0, 0, w, h);

    glEnable(GL_BLEND);

    // Seven ships across and five down, drifting one tile every 1500 ms.
    const float p = phase;
    glBindTexture(GL_TEXTURE_2D, LoadTexture("res/img/shipmenu.tga"));
    // Adding the same phase to both ends slides the pattern without stretching it: at 0.25, s runs
    // from 0.25 to 7.25, still seven tiles. Moving s and t together makes the drift diagonal.
    Quad(p, p, p + 7.0f, p + 5.0f, 0, 0, w, h);

    glBindTexture(GL_TEXTURE_2D, LoadTexture("res/img/logo.tga"));
    // Centred at the top, two fifths of the window wide and a quarter high: at 640x480 it spans
    // 192 to 448 across and 0 to 120 down.
    Quad(0.0f, 0.0f, 1.0f, 1.0f, w / 2 - w / 5, 0, w / 2 + w / 5, h / 4);
}
