#pragma once
// A small fixed-seed generator, so every build writes the same music.
#include <cstdint>

class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}

    uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // 0 .. n-1
    int Below(int n) { return int(Next() % uint32_t(n)); }
    // -1 .. 1
    double Signed() { return double(Next()) / 2147483648.0 - 1.0; }
    bool Chance(double p) { return double(Next()) / 4294967296.0 < p; }

private:
    uint32_t state_;
};
