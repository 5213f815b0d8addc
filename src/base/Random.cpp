#include "base/Random.h"

// A linear congruential generator; its upper bits give the 15-bit draw.
static unsigned int state = 1;

void SeedRandom(unsigned int seed)
{
    state = seed;
}

int Random()
{
    state = state * 1103515245u + 12345u;
    return int((state >> 16) & 0x7FFFu);
}

unsigned int RandomState()
{
    return state;
}
