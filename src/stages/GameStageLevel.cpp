// The playing stage: one level of the world, the ship steered by the keys, and the status display.
#include "stages/GameStageLevel.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/HighScores.h"
#include "base/Random.h"
#include "base/Settings.h"
#include "base/ShellState.h"
#include "base/TimeManager.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "render/Font.h"
#include "render/Overlay.h"
#include "render/Texture.h"
#include "sound/SoundManager.h"
#include "world/SceneManager.h"

namespace {

// Every level stage picks one of these at random, whatever the level number.
const char* const kLevelModules[4] = {
    "res/snd/2HALF.XM",
    "res/snd/STHING.XM",
    "res/snd/TURNING.XM",
    "res/snd/WIPEOUT.XM",
};

// The fade falls from 1 to 0, or rises back, over this many milliseconds.
const float kFadeTime = 2000.0f;
// The lost ship stays on screen this long before the menu returns.
const float kDeathShowTime = 3000.0f;
// The status display, in window pixels from its bottom-right corner: the panel picture, and the
// hull and shield bars lying in its frames.
const float kPanelSize = 256.0f;
const float kBarLeft = 151.0f;            // the bars start this far left of the window's right edge
const float kBarLength = 117.0f;          // a full bar is this many pixels long
const float kHullBarTop = 93.0f;          // above the window's bottom edge
const float kHullBarBottom = 70.0f;
const float kShieldBarTop = 58.0f;
const float kShieldBarBottom = 35.0f;

// The frame-rate read-out near the top right of the font's grid, and the message of a lost ship in
// its middle.
const int kFpsLabelX = 520;
const int kFpsValueX = 580;
const int kFpsY = 455;
const int kDeathMessageY = 240;
// The score in the top left corner, which nothing else uses; the lines beneath the lost ship's
// message, and the boss's fall a little above the middle, in letters twice the size.
const int kScoreX = 16;
const int kScoreY = 455;
const int kScoreLineY = 200;
const int kBestLineY = 170;
const int kBossLineY = 290;
const int kBossLineScale = 2;
const int kBossScoreY = 240;
const int kBossBestY = 210;
const int kBossEscapeY = 150;
// The points of a destroyed craft rise this many grid pixels while they are shown.
const float kPopupRise = 24.0f;

Player* Ship()
{
    return SceneManager::Instance().GetPlayer();
}

// A quad cut at fraction f of its width and of its texture, so that a bar is cropped, not squeezed.
void BarQuad(float left, float top, float bottom, float fraction)
{
    const float right = left + kBarLength * fraction;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(fraction, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(fraction, 1.0f);
    glVertex2f(right, top);
    glEnd();
}

// Hull or shield as a fraction of its maximum; a ship without a maximum shows an empty bar.
float Fraction(float value, float maximum)
{
    return maximum > 0.0f ? value / maximum : 0.0f;
}

// The read-out's whole number; an empty frame-time ring gives an infinite rate, which shows as the top int.
int TruncatedFps(float fps)
{
    if (std::isnan(fps)) return 0;
    if (fps >= float(INT_MAX)) return INT_MAX;
    return int(fps);
}

}  // namespace

GameStageLevel::GameStageLevel(int level)
{
    SoundManager::Instance().PlaySong(kLevelModules[Random() % 4]);
    SceneManager::Instance().LoadLevel(level);
    TimeManager::Instance().GetElapsed();
    fade = 1.0f;
    deathTime = 0.0f;
    HighScores::Instance().NewGame();
}

GameStageLevel::GameStageLevel(FieldsOnly) {}

bool GameStageLevel::Update(float elapsedMs)
{
    SceneManager::Instance().Update(elapsedMs);
    // The game counts when the boss falls and when the ship is lost, each once.
    const bool bossDestroyed = SceneManager::Instance().bossDestroyed;
    if (Ship()->dead != countedDeath || bossDestroyed != countedBoss) {
        countedDeath = Ship()->dead;
        countedBoss = bossDestroyed;
        CountScore();
    }
    if (!Ship()->dead) {
        fade -= elapsedMs / kFadeTime;
        if (fade < 0.0f) fade = 0.0f;
        return true;
    }
    fade += elapsedMs / kFadeTime;
    if (fade > 1.0f) fade = 1.0f;
    deathTime += elapsedMs;
    return deathTime <= kDeathShowTime;
}

void GameStageLevel::CountScore()
{
    const SceneManager& world = SceneManager::Instance();
    const Reach reach = world.bossDestroyed ? Reach::BossDestroyed
                        : world.bossReached ? Reach::BossReached
                                            : Reach::LevelStart;
    HighScores::Instance().Count(world.score, Settings::Instance().iDifficulty, reach);
}

void GameStageLevel::DrawScene()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    SceneManager::Instance().Draw();
}

void GameStageLevel::DrawOverlay(int width, int height)
{
    if (bShadersActive && Settings::Instance().bBloom) EffectManager::Instance().Apply(width, height, fade);

    const Player* ship = Ship();
    {
        const ScreenProjection screen(0, width, height, 0);
        DisableSecondTextureUnit();
        glEnable(GL_TEXTURE_2D);
        glColor3f(1.0f, 1.0f, 1.0f);

        const float w = float(width);
        const float h = float(height);
        glBindTexture(GL_TEXTURE_2D, LoadTexture("res/img/gui/gui.tga"));
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(w - kPanelSize, h - kPanelSize);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(w - kPanelSize, h);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(w, h);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(w, h - kPanelSize);
        glEnd();

        glBindTexture(GL_TEXTURE_2D, LoadTexture("res/img/gui/hp.tga"));
        BarQuad(w - kBarLeft, h - kHullBarTop, h - kHullBarBottom, Fraction(ship->hull, ship->maxHull));
        glBindTexture(GL_TEXTURE_2D, LoadTexture("res/img/gui/shield.tga"));
        BarQuad(w - kBarLeft, h - kShieldBarTop, h - kShieldBarBottom, Fraction(ship->shield, ship->maxShield));
    }

    Font& font = Font::Instance();
    if (Settings::Instance().bShowFPS) {
        char fps[16];
        std::snprintf(fps, sizeof fps, "%d", TruncatedFps(TimeManager::Instance().GetFps()));
        font.Print(kFpsLabelX, kFpsY, "fps", 0, false);
        font.Print(kFpsValueX, kFpsY, fps, 0, false);
    }
    if (ship->dead) font.Print(0, kDeathMessageY, "You are dead!", 0, true);
    DrawScore(width, height);
    DrawEndLines();
}

void GameStageLevel::DrawScore(int width, int height)
{
    const SceneManager& world = SceneManager::Instance();
    Font& font = Font::Instance();
    char text[48];
    std::snprintf(text, sizeof text, "Score %" PRId64, world.score);
    font.Print(kScoreX, kScoreY, text, 0, false);

    if (width <= 0 || height <= 0 || viewport[2] <= 0 || viewport[3] <= 0) return;
    for (const SceneManager::ScorePopup& popup : world.scorePopups) {
        double wx = 0.0, wy = 0.0, wz = 0.0;
        if (gluProject(popup.position.x, popup.position.y, popup.position.z, modelview, projection, viewport, &wx,
                       &wy, &wz) != GL_TRUE || wz < 0.0 || wz > 1.0)
            continue;
        std::snprintf(text, sizeof text, "%d", popup.points);
        const double rise = kPopupRise * popup.age / SceneManager::kScorePopupTime;
        const double gx = (wx - viewport[0]) * 640.0 / viewport[2] - std::strlen(text) * 8.0;
        const double gy = (wy - viewport[1]) * 480.0 / viewport[3] + rise;
        if (gx < -640.0 || gx > 1280.0 || gy < -480.0 || gy > 960.0) continue;
        // A dark copy just below and to the right keeps the points readable over their own explosion.
        glColor3f(0.0f, 0.0f, 0.0f);
        font.Print(int(gx) + 2, int(gy) - 2, text, 0, false);
        glColor3f(1.0f, 1.0f, 1.0f);
        font.Print(int(gx), int(gy), text, 0, false);
    }
}

void GameStageLevel::DrawEndLines()
{
    const SceneManager& world = SceneManager::Instance();
    const bool dead = Ship()->dead;
    if (!dead && !world.bossDestroyed) return;
    Font& font = Font::Instance();
    char score[48], best[48];
    std::snprintf(score, sizeof score, "Score %" PRId64, world.score);
    std::snprintf(best, sizeof best, "Best %" PRId64, HighScores::Instance().Best(world.score));
    if (dead) {
        font.Print(0, kScoreLineY, score, 0, true);
        font.Print(0, kBestLineY, best, 0, true);
        return;
    }
    font.PrintLarge(0, kBossLineY, "Boss destroyed!", 1, true, kBossLineScale);
    font.Print(0, kBossScoreY, score, 0, true);
    font.Print(0, kBossBestY, best, 0, true);
    font.Print(0, kBossEscapeY, "Escape ends the game", 0, true);
}

void GameStageLevel::OnUp()
{
    if (!Ship()->dead) Ship()->RequestUp();
}

void GameStageLevel::OnDown()
{
    if (!Ship()->dead) Ship()->RequestDown();
}

void GameStageLevel::OnLeft()
{
    if (!Ship()->dead) Ship()->RequestLeft();
}

void GameStageLevel::OnRight()
{
    if (!Ship()->dead) Ship()->RequestRight();
}

void GameStageLevel::OnFire()
{
    if (!Ship()->dead) Ship()->RequestFire();
}
