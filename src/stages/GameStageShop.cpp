// The shop: weapon points become weapon levels while the ship fires everything it has in a test scene.
#include "stages/GameStageShop.h"

#include <GL/glew.h>

#include <climits>
#include <cstdio>

#include "base/Settings.h"
#include "base/ShellState.h"
#include "base/TimeManager.h"
#include "player/Player.h"
#include "render/EffectManager.h"
#include "render/Font.h"
#include "render/Overlay.h"
#include "sound/EffectPlayer.h"
#include "sound/SoundManager.h"
#include "stages/SelectionList.h"
#include "world/SceneManager.h"

namespace {

const int kFirstShopPoints = 7;
const int kLaterShopPoints = 3;
const int kContinueItem = 3;
// A line on what the keys do beneath the list, and beneath it, while points are left, that
// Continue gives them up.
const int kKeysHintY = 60;
const int kPointsHintY = 30;

// The hidden unlock: these items chosen in this order, then a sale that leaves exactly these points
// and this rocket level. Buying resets the sequence, so the rocket level has to be bought beforehand.
const int kUnlockSequence[] = {
    Player::GUN_HOMING, Player::GUN_PLASMA, Player::GUN_HOMING,
    Player::GUN_ROCKET, Player::GUN_ROCKET, Player::GUN_PLASMA,
};
const int kUnlockSequenceLength = int(sizeof kUnlockSequence / sizeof kUnlockSequence[0]);
const int kUnlockPoints = 7;
const int kUnlockRocketLevel = 0;
const int kUnlockedLevel = 15;

Player* Ship()
{
    return SceneManager::Instance().GetPlayer();
}

}  // namespace

GameStageShop::GameStageShop(bool firstShop)
{
    if (firstShop) {
        weaponPoints = kFirstShopPoints;   // the menu's tune goes on
    } else {
        weaponPoints = kLaterShopPoints;
        SoundManager::Instance().PlaySample("res/snd/menu.ogg");
    }
    SceneManager::Instance().LoadLevel(0);
    TimeManager::Instance().GetElapsed();
    sequenceProgress = 0;
}

GameStageShop::GameStageShop(bool firstShop, FieldsOnly)
{
    weaponPoints = firstShop ? kFirstShopPoints : kLaterShopPoints;
}

bool GameStageShop::Update(float elapsedMs)
{
    phase = selection::AdvancePhase(phase, elapsedMs);
    repeatTimer = selection::AdvanceRepeatTimer(repeatTimer, elapsedMs);
    Ship()->RequestFire();
    SceneManager::Instance().Update(elapsedMs);
    return !done;
}

void GameStageShop::DrawScene()
{
    SceneManager::Instance().Draw();
}

void GameStageShop::DrawOverlay(int width, int height)
{
    if (bShadersActive && Settings::Instance().bBloom) EffectManager::Instance().Apply(width, height, 0.0f);
    // The bloom leaves the frame's copy bound on the second unit, which would tint every glyph.
    DisableSecondTextureUnit();

    // The font's alpha needs blending, and its colours show true only on white.
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);

    static const char* const kWeaponNames[3] = {"Rocket launcher", "Plasma gun", "Homing missiles"};
    Font& font = Font::Instance();
    font.Print(250, 360, "Weapon points", 0, false);
    for (int gun = 0; gun < 3; ++gun) font.Print(250, 280 - 40 * gun, kWeaponNames[gun], SetOf(gun), false);
    font.Print(90, 120, "Continue", SetOf(kContinueItem), true);

    const Player* ship = Ship();
    char number[16];
    std::snprintf(number, sizeof number, "%d", weaponPoints);
    font.Print(530, 360, number, 0, false);
    for (int gun = 0; gun < 3; ++gun) {
        std::snprintf(number, sizeof number, "%d", ship->GetGunLevel(gun));
        font.Print(530, 280 - 40 * gun, number, SetOf(gun), false);
    }
    font.Print(0, kKeysHintY, "Left sells  Right buys  Return chooses", 0, true);
    if (weaponPoints > 0) font.Print(0, kPointsHintY, "Points left are lost on Continue", 0, true);
}

int GameStageShop::SetOf(int item) const
{
    return item == selected ? 1 : 0;
}

void GameStageShop::OnUp()
{
    selection::Previous(selected, maxIndex, repeatTimer);
}

void GameStageShop::OnDown()
{
    selection::Next(selected, maxIndex, repeatTimer);
}

void GameStageShop::OnRight()
{
    sequenceProgress = 0;
    if (repeatTimer <= kKeyRepeatDelay || selected >= kContinueItem) return;
    EffectPlayer::Instance().Play(weaponPoints > 0 ? Sfx::ShopBuy : Sfx::ShopRefused);
    if (weaponPoints <= 0) return;
    Player* ship = Ship();
    --weaponPoints;
    // A weapon at its top level keeps it, and the point is spent all the same.
    ship->SetGunLevel(selected, ship->GetGunLevel(selected) + 1);
    repeatTimer = 0;
}

void GameStageShop::OnLeft()
{
    Player* ship = Ship();
    if (repeatTimer <= kKeyRepeatDelay || selected >= kContinueItem) return;
    const int level = ship->GetGunLevel(selected);
    EffectPlayer::Instance().Play(level > 0 ? Sfx::ShopSell : Sfx::ShopRefused);
    if (level <= 0) return;
    ++weaponPoints;
    ship->SetGunLevel(selected, level - 1);
    repeatTimer = 0;
    CheckUnlock();
}

void GameStageShop::OnFire()
{
    if (repeatTimer <= kKeyRepeatDelay) return;
    repeatTimer = 0;
    EffectPlayer::Instance().Play(Sfx::MenuChoose);
    const bool expected = sequenceProgress >= 0 && sequenceProgress < kUnlockSequenceLength &&
                          kUnlockSequence[sequenceProgress] == selected;
    sequenceProgress = expected ? sequenceProgress + 1 : 0;
    if (selected == kContinueItem) done = true;
}

void GameStageShop::CheckUnlock()
{
    Player* ship = Ship();
    if (sequenceProgress == kUnlockSequenceLength && weaponPoints == kUnlockPoints &&
        ship->GetGunLevel(Player::GUN_ROCKET) == kUnlockRocketLevel) {
        ship->SetGunLevel(Player::GUN_ROCKET, kUnlockedLevel);
        ship->SetGunLevel(Player::GUN_PLASMA, kUnlockedLevel);
        ship->SetGunLevel(Player::GUN_HOMING, kUnlockedLevel);
        EffectPlayer::Instance().Play(Sfx::Unlock);
    } else {
        sequenceProgress = 0;
    }
}
