#include "player/Player.h"

#include "enemies/ParticleEmitter.h"
#include "player/HomingGun.h"
#include "player/PlasmaGun.h"
#include "player/RocketGun.h"

Player::Player() : rocketGun(new RocketGun(*this, 0)), plasmaGun(new PlasmaGun(*this, 0)), homingGun(new HomingGun(*this, 0)) {}
Player::~Player() {}
void Player::Update(float, bool) {}
void Player::Draw() {}
void Player::Damage(int) {}
int Player::GetGunLevel(int) const { return 0; }
void Player::SetGunLevel(int, int) {}
