/*
 * Loads the shot texture at construction and runs down the cooldown that each derived gun's Fire
 * checks and reloads.
 */
#include "player/Gun.h"

#include "base/Countdown.h"
#include "render/Texture.h"

Gun::Gun(Player& owner_, int level_, int reloadTime_, const char* shotImage)
    : owner(owner_), level(level_), reloadTime(reloadTime_)
{
    shotTexture = LoadTexture(shotImage);
}

void Gun::Update(float elapsedMs)
{
    cooldown = countdown::Down(cooldown, elapsedMs);
    if (cooldown <= 0) cooldown = 0;
}
