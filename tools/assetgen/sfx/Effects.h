#pragma once
// The game's sound effects, each designed here from oscillators, seeded noise, envelopes and
// filters, and written as res/sfx/NAME.wav (16-bit mono PCM at 44100 Hz, every one peaking at
// -3 dBFS). How loud each plays beside the music is the player's choice, not the file's; the gains
// the sounds were made to be heard at, with the music at its own level and the effects' volume at
// its default, are:
//
//   rocket 0.50       plasma 0.30        homing 0.45
//   enemy_shot 0.30   enemy_burst 0.30   enemy_ring 0.35   hit 0.25
//   explode_small 0.60   explode_large 0.80   shield_hit 0.55   hull_hit 0.65   ram 0.70
//   ship_destroyed 0.95  boss_phase 0.75   boss_destroyed 1.00
//   menu_move 0.35    menu_choose 0.45   shop_buy 0.50   shop_sell 0.50   shop_refused 0.45
//   unlock 0.60       pause 0.45         resume 0.45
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
