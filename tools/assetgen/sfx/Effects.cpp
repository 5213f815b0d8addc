#include "sfx/Effects.h"

#include "sfx/Envelope.h"
#include "sfx/Noise.h"
#include "sfx/Oscillator.h"
#include "sfx/Svf.h"

#include <cmath>

namespace sfx {
namespace {

// --------------------------------------------------------------------------- shared layers

// An explosion: a bright crack, a noise body whose colour darkens as it dies, a low thump that
// sinks, a rumble that wanders, and debris that crackles on after the blast.
struct Blast {
    double seconds = 0.6;
    double crack = 0.5;                         // level of the crack, its decay 60 per second
    double bodyFrom = 5000, bodyTo = 250;       // the body's cutoff, Hz
    double bodyGlide = 8, bodyDecay = 6.5;      // per second
    double thumpFrom = 130, thumpTo = 48;       // Hz
    double thumpGlide = 18, thumpDecay = 11;    // per second
    double thump = 0.8;                         // level
    double rumble = 0.3;                        // depth of the body's wander
    double debris = 0;                          // crackles per second at the start
    double drive = 1.5;
};

Signal MakeBlast(const Blast& b, uint32_t seed)
{
    Noise noise(seed), wander(seed ^ 0x5bd1e995u), debris(seed ^ 0x27d4eb2fu);
    Oscillator thump;
    Svf crack, body, body2, grit, top;
    Signal s = Render(b.seconds, [&](double t) {
        crack.Run(noise.White(), 1800.0, 0.7);
        const double cut = Glide(t, b.bodyFrom, b.bodyTo, b.bodyGlide);
        const double n = noise.White();
        body.Run(n, cut, 0.75);
        body2.Run(body.low, cut, 0.75);
        const double swell = 1.0 - b.rumble + b.rumble * (0.5 + 0.5 * wander.Smooth(14.0));
        grit.Run(debris.Crackle(b.debris * Decay(t, 3.0)), 2600.0, 2.5);
        const double boom = thump.Sine(Glide(t, b.thumpFrom, b.thumpTo, b.thumpGlide)) * Decay(t, b.thumpDecay);
        const double x = b.crack * crack.high * Decay(t, 60.0) + body2.low * 2.2 * swell * Decay(t, b.bodyDecay) +
                         b.thump * boom + 0.9 * grit.band * Decay(t, 2.0);
        top.Run(Drive(x * Attack(t, 0.003), b.drive), 11000.0, 0.7);
        return top.low;
    });
    FadeOut(s, b.seconds * 0.25);
    return s;
}

// A bell-like note: a sine with a touch of FM brightness that fades faster than the note.
Signal Chime(double hz, double seconds, double decay, double brightness, double ratio = 2.0)
{
    Oscillator carrier, mod;
    Signal s = Render(seconds, [&](double t) {
        const double index = brightness * Decay(t, decay * 2.5);
        return carrier.Sine(hz, index * mod.Sine(hz * ratio) / (2.0 * kPi)) * Strike(t, 0.002, decay);
    });
    FadeOut(s, 0.3 * seconds);
    return s;
}

// A short soft note, a triangle with a sine an octave above, dulled by a low-pass: the menus' voice.
Signal Blip(double hz, double seconds, double decay)
{
    Oscillator a, b;
    Svf lp;
    Signal s = Render(seconds, [&](double t) {
        lp.Run(a.Triangle(hz) + 0.3 * b.Sine(hz * 2.0), hz * 3.0, 0.7);
        return lp.low * Strike(t, 0.003, decay);
    });
    FadeOut(s, 0.3 * seconds);
    return s;
}

// The designed sound as the file holds it (see Finish).
Signal Finished(Signal s, double fadeSeconds)
{
    Finish(s, fadeSeconds);
    return s;
}

// --------------------------------------------------------------------------- the ship's guns

// A salvo of rockets: a thump of ignition and a whoosh of exhaust whose band rises as they leave.
Signal Rocket()
{
    Noise noise(0x70c4e7u);
    Oscillator thump;
    Svf whoosh, low, top;
    Signal s = Render(0.23, [&](double t) {
        const double n = noise.White();
        whoosh.Run(n, Sweep(t, 700.0, 3200.0, 0.2), 1.4);
        low.Run(noise.Held(3000.0), 900.0, 0.7);
        const double air = (whoosh.band * 1.3 + 0.4 * low.low) * Strike(t, 0.008, 13.0);
        const double kick = thump.Sine(Glide(t, 170.0, 60.0, 28.0)) * Strike(t, 0.003, 26.0);
        top.Run(Drive(air + 0.7 * kick, 1.3), 7000.0, 0.7);
        return top.low;
    });
    return Finished(s, 0.03);
}

// A plasma bolt: a falling zap with a shimmer of FM and a breath of noise, mostly gone within
// 50 ms, so that twenty a second are a rattle of separate shots.
Signal Plasma()
{
    Noise noise(0x91a5u);
    Oscillator carrier, mod;
    Svf breath, tone;
    Signal s = Render(0.09, [&](double t) {
        const double hz = Glide(t, 1800.0, 380.0, 30.0);
        const double zap = carrier.Sine(hz, 0.06 * Decay(t, 30.0) * mod.Sine(hz * 1.5));
        breath.Run(noise.White(), 3200.0, 1.2);
        tone.Run(zap + 0.25 * breath.band * Decay(t, 80.0), 5000.0, 0.7);
        return tone.low * Strike(t, 0.003, 50.0);
    });
    return Finished(s, 0.02);
}

// A homing missile leaving the rail: a hiss and a rising saw with the warble of its seeker.
Signal Homing()
{
    Noise noise(0x40e1u);
    Oscillator saw, warble;
    Svf tone, hiss, top;
    Signal s = Render(0.32, [&](double t) {
        const double hz = Sweep(t, 320.0, 960.0, 0.26) * (1.0 + 0.025 * warble.Sine(15.0));
        tone.Run(saw.Saw(hz), 1400.0 + 2000.0 * t, 1.1);
        hiss.Run(noise.White(), 5200.0, 0.8);
        top.Run(0.8 * tone.low + 0.35 * hiss.band * Decay(t, 12.0), 8000.0, 0.7);
        return top.low * Strike(t, 0.012, 7.5);
    });
    return Finished(s, 0.04);
}

// --------------------------------------------------------------------------- enemy fire: darker

// An aimed shot: a dull falling square, lower and softer than anything of the ship's.
Signal EnemyShot()
{
    Oscillator sq;
    Svf lp;
    Signal s = Render(0.12, [&](double t) {
        lp.Run(sq.Square(Glide(t, 520.0, 200.0, 30.0), 0.4), 1300.0, 0.9);
        return lp.low * Strike(t, 0.003, 36.0);
    });
    return Finished(s, 0.02);
}

// A burst: three quick blips, each a little lower than the one before.
Signal EnemyBurst()
{
    Signal s;
    for (int i = 0; i < 3; ++i) {
        const double step = std::pow(0.92, i);
        Oscillator tri, sq;
        Svf lp;
        Signal blip = Render(0.1, [&](double t) {
            const double hz = Glide(t, 470.0, 300.0, 40.0) * step;
            lp.Run(tri.Triangle(hz) + 0.35 * sq.Square(hz * 0.5), 1500.0, 0.8);
            return lp.low * Strike(t, 0.003, 42.0);
        });
        FadeOut(blip, 0.03);
        Mix(s, blip, 1.0 - 0.12 * i, 0.07 * i);
    }
    return Finished(s, 0.03);
}

// A ring of shots: a warbling chord of sines that sinks a long way as it spreads, over a wash of
// noise that sinks with it; never held at one pitch, so rings fired close together do not drone.
Signal EnemyRing()
{
    Noise noise(0x2196u);
    Oscillator voices[3], warble;
    const double ratios[3] = {1.0, 1.5, 2.02};
    Svf wash, lp;
    Signal s = Render(0.34, [&](double t) {
        const double hz = Sweep(t, 640.0, 170.0, 0.3);
        double chord = 0.0;
        for (int v = 0; v < 3; ++v) chord += voices[v].Sine(hz * ratios[v]) * (1.0 - 0.25 * v);
        const double ring = chord * (0.7 + 0.3 * warble.Sine(38.0));
        wash.Run(noise.White(), hz * 4.0, 1.8);
        lp.Run(0.35 * ring + 0.45 * wash.band, 2400.0, 0.7);
        return lp.low * Strike(t, 0.012, 13.0);
    });
    return Finished(s, 0.05);
}

// --------------------------------------------------------------------------- hits and blasts

// A shot striking a craft: a small high ping of two inharmonic partials, bending down a little, and
// a tick of noise.
Signal Hit()
{
    Noise noise(0x4177u);
    Oscillator a, b;
    Svf tick;
    Svf top;
    Signal s = Render(0.07, [&](double t) {
        tick.Run(noise.White(), 3600.0, 1.0);
        const double hz = Glide(t, 2600.0, 2100.0, 40.0);
        const double ping = (a.Sine(hz) + 0.6 * b.Sine(hz * 1.45)) * Decay(t, 75.0);
        top.Run((0.6 * ping + 0.8 * tick.band * Decay(t, 150.0)) * Attack(t, 0.0015), 9000.0, 0.7);
        return top.low;
    });
    return Finished(s, 0.015);
}

Signal ExplodeSmall()
{
    Blast b;
    b.seconds = 0.6;
    return Finished(MakeBlast(b, 0xe5a11u), 0.06);
}

// A large craft: a longer, darker body, a deeper thump, a second blast close behind the first and
// debris raining on.
Signal ExplodeLarge()
{
    Blast first;
    first.seconds = 1.25;
    first.crack = 0.7;
    first.bodyFrom = 3800;
    first.bodyTo = 150;
    first.bodyGlide = 4.0;
    first.bodyDecay = 3.4;
    first.thumpFrom = 95;
    first.thumpTo = 32;
    first.thumpGlide = 9;
    first.thumpDecay = 4.5;
    first.thump = 1.1;
    first.rumble = 0.45;
    first.debris = 45;
    first.drive = 1.8;
    Blast second;
    second.seconds = 0.6;
    second.crack = 0.3;
    second.bodyFrom = 2400;
    second.thump = 0.5;
    Signal s = MakeBlast(first, 0x1a49eu);
    Mix(s, MakeBlast(second, 0x1a49fu), 0.55, 0.13);
    s.resize(Frames(1.25));
    return Finished(s, 0.15);
}

// The shield: bright partials that shimmer against each other, a falling zap and a sparkle.
Signal ShieldHit()
{
    Noise noise(0x5417u);
    Oscillator partials[4], tremolo, zap, zapMod;
    const double hz[4] = {1320.0, 1764.0, 2217.0, 2961.0};
    Svf sparkle, top;
    Signal s = Render(0.28, [&](double t) {
        double ring = 0.0;
        for (int i = 0; i < 4; ++i) ring += partials[i].Sine(hz[i]) * (1.0 - 0.15 * i);
        const double shimmer = 0.65 + 0.35 * tremolo.Sine(27.0);
        const double fall = Glide(t, 3000.0, 1400.0, 22.0);
        const double z = zap.Sine(fall, 0.15 * zapMod.Sine(fall * 0.5)) * Decay(t, 30.0);
        sparkle.Run(noise.White(), 6500.0, 1.2);
        top.Run(0.3 * ring * shimmer * Decay(t, 11.0) + 0.5 * z + 0.5 * sparkle.band * Decay(t, 45.0), 10000.0, 0.7);
        return top.low * Attack(t, 0.002);
    });
    return Finished(s, 0.04);
}

// The hull: a dull clank of inharmonic FM over the short ring of a struck plate, a crunch of held
// noise driven hard, and a thud, all under a low-pass so nothing in it rings bright.
Signal HullHit()
{
    Noise noise(0x4011u);
    Oscillator carrier, mod, thud, plate[3];
    const double plateHz[3] = {523.0, 741.0, 1137.0};
    Svf crunch, dull;
    Signal s = Render(0.32, [&](double t) {
        const double index = 3.0 * Decay(t, 28.0) + 0.4;
        double ring = 0.0;
        for (int i = 0; i < 3; ++i) ring += plate[i].Sine(plateHz[i]) * Decay(t, 22.0 + 10.0 * i);
        const double clank = carrier.Sine(185.0, index * mod.Sine(185.0 * 1.41) / (2.0 * kPi)) * Decay(t, 13.0) + 0.3 * ring;
        crunch.Run(noise.Held(1700.0), 1500.0, 0.8);
        const double grit = Drive(2.5 * crunch.low, 2.5) * Decay(t, 19.0);
        const double boom = thud.Sine(Glide(t, 125.0, 58.0, 22.0)) * Decay(t, 18.0);
        dull.Run(0.7 * clank + 0.6 * grit + 0.7 * boom, 2400.0, 0.7);
        return dull.low * Attack(t, 0.002);
    });
    return Finished(s, 0.04);
}

// A craft ramming the ship: a heavy thud, a crunch, and the grinding scrape of hull on hull.
Signal Ram()
{
    Noise noise(0x7a11u), grind(0x7a12u);
    Oscillator thud, carrier, mod, saw;
    Svf crunch, scrape, top;
    Signal s = Render(0.5, [&](double t) {
        const double boom = thud.Sine(Glide(t, 105.0, 38.0, 14.0)) * Decay(t, 8.0);
        crunch.Run(noise.Held(1200.0), 1800.0, 0.8);
        const double grit = Drive(2.0 * crunch.low, 2.0) * Decay(t, 10.0);
        scrape.Run(grind.White() + 0.3 * saw.Saw(90.0), 950.0, 3.0);
        const double rasp = scrape.band * (0.6 + 0.4 * std::sin(2.0 * kPi * 33.0 * t)) * Strike(t, 0.03, 6.5);
        const double metal = carrier.Sine(140.0, 0.4 * mod.Sine(140.0 * 2.3)) * Decay(t, 9.0);
        top.Run(Drive((1.0 * boom + 0.6 * grit + 0.8 * rasp + 0.35 * metal) * Attack(t, 0.002), 1.4), 9000.0, 0.7);
        return top.low;
    });
    return Finished(s, 0.06);
}

// The ship lost: a large blast, a second one, and the whine of its power dying under them.
Signal ShipDestroyed()
{
    Blast big;
    big.seconds = 2.0;
    big.crack = 0.7;
    big.bodyFrom = 4200;
    big.bodyTo = 120;
    big.bodyGlide = 2.8;
    big.bodyDecay = 2.2;
    big.thumpFrom = 90;
    big.thumpTo = 30;
    big.thumpGlide = 6;
    big.thumpDecay = 3.0;
    big.thump = 1.2;
    big.rumble = 0.5;
    big.debris = 40;
    big.drive = 1.8;
    Blast after = big;
    after.seconds = 1.5;
    after.crack = 0.4;
    after.bodyFrom = 2500;
    after.debris = 0;
    after.thump = 0.8;
    Oscillator saw;
    Svf lp;
    Signal whine = Render(1.7, [&](double t) {
        lp.Run(saw.Saw(Sweep(t, 900.0, 60.0, 1.6)), 2200.0 - 1000.0 * t, 0.9);
        return lp.low * Strike(t, 0.02, 1.6);
    });
    FadeOut(whine, 0.4);
    Signal s = MakeBlast(big, 0xdead1u);
    Mix(s, MakeBlast(after, 0xdead2u), 0.6, 0.38);
    Mix(s, whine, 0.3, 0.05);
    s.resize(Frames(2.0));
    return Finished(s, 0.25);
}

// --------------------------------------------------------------------------- the boss

// The boss changing phase: a deep metallic boom, and a surge of power rising an octave as a
// filter opens over it.
Signal BossPhase()
{
    Noise noise(0xb055u);
    Oscillator a, b, sub, carrier, mod;
    Svf lp, crack, top;
    Signal s = Render(1.0, [&](double t) {
        const double hz = Sweep(t, 110.0, 220.0, 0.8);
        lp.Run(a.Saw(hz) + b.Saw(hz * 1.007) + 0.8 * sub.Sine(hz * 0.5), Sweep(t, 250.0, 3200.0, 0.8), 2.2);
        const double surge = 0.35 * lp.low * Attack(t, 0.5) * (t < 0.8 ? 1.0 : Decay(t - 0.8, 9.0));
        const double clang = carrier.Sine(73.0, 1.1 * Decay(t, 6.0) * mod.Sine(73.0 * 2.71)) * Decay(t, 4.0);
        crack.Run(noise.White(), 1200.0, 0.7);
        top.Run(Drive(surge + 0.8 * clang + 0.3 * crack.high * Decay(t, 50.0), 1.5) * Attack(t, 0.003), 10000.0, 0.7);
        return top.low;
    });
    return Finished(s, 0.1);
}

// The boss destroyed, the largest sound of the game: a chain of blasts across its hull, a whine
// falling under them, then the one that breaks it, with the lowest thump and the longest rumble.
Signal BossDestroyed()
{
    const double starts[5] = {0.0, 0.26, 0.5, 0.78, 1.02};
    Signal s(Frames(3.5), 0.0);
    for (int i = 0; i < 5; ++i) {
        Blast b;
        b.seconds = 0.8;
        b.bodyFrom = 4500.0 - 400.0 * i;
        b.thumpFrom = 140.0 - 12.0 * i;
        b.debris = 20;
        Mix(s, MakeBlast(b, 0xb0551u + uint32_t(i)), 0.5 + 0.05 * i, starts[i]);
    }
    Oscillator saw, saw2;
    Svf lp;
    Signal whine = Render(1.6, [&](double t) {
        const double hz = Sweep(t, 1200.0, 90.0, 1.5);
        lp.Run(saw.Saw(hz) + saw2.Saw(hz * 1.5), 2600.0, 1.0);
        return lp.low * Strike(t, 0.05, 1.2);
    });
    FadeOut(whine, 0.4);
    Mix(s, whine, 0.25, 0.0);
    Blast last;
    last.seconds = 2.2;
    last.crack = 0.9;
    last.bodyFrom = 4000;
    last.bodyTo = 90;
    last.bodyGlide = 1.6;
    last.bodyDecay = 1.5;
    last.thumpFrom = 75;
    last.thumpTo = 24;
    last.thumpGlide = 3.0;
    last.thumpDecay = 1.6;
    last.thump = 1.3;
    last.rumble = 0.55;
    last.debris = 55;
    last.drive = 2.0;
    Mix(s, MakeBlast(last, 0xb0560u), 1.0, 1.3);
    s.resize(Frames(3.5));
    return Finished(s, 0.4);
}

// --------------------------------------------------------------------------- menus and shop

Signal MenuMove()
{
    Oscillator a, b;
    Signal s = Render(0.045, [&](double t) {
        return (a.Sine(1480.0) + 0.4 * b.Sine(740.0)) * Strike(t, 0.0015, 95.0);
    });
    return Finished(s, 0.01);
}

// Two notes up a fifth.
Signal MenuChoose()
{
    Signal s;
    Mix(s, Chime(880.0, 0.1, 30.0, 1.2), 0.8, 0.0);
    Mix(s, Chime(1318.5, 0.12, 26.0, 1.2), 1.0, 0.055);
    return Finished(s, 0.02);
}

// A bought level: a quick rising major arpeggio.
Signal ShopBuy()
{
    const double notes[3] = {1046.5, 1318.5, 1568.0};
    Signal s;
    for (int i = 0; i < 3; ++i) Mix(s, Chime(notes[i], 0.13, 24.0, 1.6), 0.8 + 0.1 * i, 0.05 * i);
    return Finished(s, 0.025);
}

// A sold level: the same arpeggio falling, an octave lower.
Signal ShopSell()
{
    const double notes[3] = {784.0, 659.3, 523.3};
    Signal s;
    for (int i = 0; i < 3; ++i) Mix(s, Chime(notes[i], 0.13, 24.0, 1.2), 1.0 - 0.08 * i, 0.05 * i);
    return Finished(s, 0.025);
}

// Refused: two short dull buzzes of beating low squares.
Signal ShopRefused()
{
    Signal s;
    for (int i = 0; i < 2; ++i) {
        Oscillator a, b;
        Svf lp;
        Signal buzz = Render(0.09, [&](double t) {
            lp.Run(a.Square(98.0) + 0.7 * b.Saw(103.5), 850.0, 0.8);
            return lp.low * Attack(t, 0.004);
        });
        FadeOut(buzz, 0.025);
        Mix(s, buzz, 1.0, 0.115 * i);
    }
    return Finished(s, 0.01);
}

// The hidden unlock: a bright arpeggio of bells over two octaves, the last one ringing out.
Signal Unlock()
{
    const double notes[6] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0, 3136.0};
    Signal s;
    for (int i = 0; i < 6; ++i) {
        const bool last = i == 5;
        Mix(s, Chime(notes[i], last ? 0.65 : 0.3, last ? 5.5 : 12.0, 1.3, 3.0), 0.75 - 0.05 * i, 0.065 * i);
    }
    s.resize(Frames(1.0), 0.0);
    return Finished(s, 0.08);
}

// Paused and resumed: a soft pair of notes, down for pause and up again for resume.
Signal Pair(double first, double second)
{
    Signal s;
    Mix(s, Blip(first, 0.14, 22.0), 1.0, 0.0);
    Mix(s, Blip(second, 0.16, 18.0), 1.0, 0.09);
    return Finished(s, 0.03);
}

Signal Pause() { return Pair(880.0, 587.3); }
Signal Resume() { return Pair(587.3, 880.0); }

}  // namespace

const std::vector<Effect>& Effects()
{
    static const std::vector<Effect> effects = {
        {"rocket", Rocket},
        {"plasma", Plasma},
        {"homing", Homing},
        {"enemy_shot", EnemyShot},
        {"enemy_burst", EnemyBurst},
        {"enemy_ring", EnemyRing},
        {"hit", Hit},
        {"explode_small", ExplodeSmall},
        {"explode_large", ExplodeLarge},
        {"shield_hit", ShieldHit},
        {"hull_hit", HullHit},
        {"ram", Ram},
        {"ship_destroyed", ShipDestroyed},
        {"boss_phase", BossPhase},
        {"boss_destroyed", BossDestroyed},
        {"menu_move", MenuMove},
        {"menu_choose", MenuChoose},
        {"shop_buy", ShopBuy},
        {"shop_sell", ShopSell},
        {"shop_refused", ShopRefused},
        {"unlock", Unlock},
        {"pause", Pause},
        {"resume", Resume},
    };
    return effects;
}

}  // namespace sfx
