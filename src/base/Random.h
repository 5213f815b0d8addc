#pragma once
// The game's one pseudo-random generator: integers 0 to 32767, seeded once at start-up.
// The order of draws is part of every behaviour that uses it, so nothing draws from anywhere else.

const int kRandomMax = 32767;

void SeedRandom(unsigned int seed);
int Random();   // next draw, 0 to kRandomMax
unsigned int RandomState();   // where the sequence stands, without drawing (for comparing runs)

// The recurring signed unit of a draw, (r - 16383) / 32767, about -0.5 to 0.5.
inline double SignedUnit(int r) { return (r - 16383) / 32767.0; }
