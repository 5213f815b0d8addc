#pragma once
// The game's sound effects, each designed here from oscillators, seeded noise, envelopes and
// filters, and written as res/sfx/NAME.wav (16-bit mono PCM at 44100 Hz, every one peaking at
// -3 dBFS). How loud each plays is set where it is played, not in the file: the gains the sounds
// were made to be heard at, each multiplying its file beside the music at the music's own level
// (before the player's effects volume), are:
//
//   rocket 0.40       plasma 0.22        homing 0.32
//   enemy_shot 0.25   enemy_burst 0.28   enemy_ring 0.30   hit 0.30
//   explode_small 0.50   explode_large 0.75   shield_hit 0.55   hull_hit 0.65   ram 0.70
//   ship_destroyed 0.90  boss_phase 0.75   boss_destroyed 1.00
//   menu_move 0.45    menu_choose 0.40   shop_buy 0.45   shop_sell 0.45   shop_refused 0.40
//   unlock 0.45       pause 0.40         resume 0.40
//
// At these gains the boss destroyed is the one effect louder than the music (by about 3 LU), the
// ship's loss and the boss's phase change about as loud as the music, explosions and hits on the
// ship under it, the ship's guns further under and enemy fire under those. With every gun at level 15, a craft hit
// or destroyed every few frames and enemy fire about, the effects together come to about 2 dB under
// the music at full effects volume; at 0.7 of it 5 to 6 dB under, and the sum of music and effects
// no longer reaches full scale.
//
// The guns fire up to twenty times a second: their sounds start softly, are over within a tenth of
// a second or two, and glide in pitch, so that many of them overlapped are a rattle, not a tone.
#include "sfx/Signal.h"

#include <vector>

namespace sfx {

struct Effect {
    const char* name;   // the file is res/sfx/NAME.wav
    Signal (*make)();   // the finished sound
};

// Every effect of the game.
const std::vector<Effect>& Effects();

}  // namespace sfx
