"""What the game sounds like, read from its audio output: SDL's disk driver writes all that the mixer
mixes to a file, and a capture's sound.txt tells where that output stood at each captured frame. The
games are paced (each frame at its recorded time), for the output runs in real time.

In the tests that look for events, every effect is a tone of its own (files written here in place of
the game's sounds): the band of the spectrum that sounds tells which effect it is, and when it began.
The mix is measured with the game's own effects and music."""

import array
import math
import os
import struct
import unittest
from concurrent.futures import ThreadPoolExecutor

import harness
from harness import Game, Script
from stage_helpers import FontReader

RATE = 32000          # the mixer's output: 16-bit stereo
FRAME_MS = 50
EFFECTS = ("rocket", "plasma", "homing", "enemy_shot", "enemy_burst", "enemy_ring", "hit", "explode_small",
           "explode_large", "shield_hit", "hull_hit", "ram", "ship_destroyed", "boss_phase", "boss_destroyed",
           "menu_move", "menu_choose", "shop_buy", "shop_sell", "shop_refused", "unlock", "pause", "resume")
# The tones of the effects looked for, 40 % apart: an effect's pitch varies by 10 % at most, so each
# keeps to its own band, and a look at the output tells bands that far apart. Every other effect is a
# low tone below them all.
TONES = {"rocket": 800, "plasma": 1120, "homing": 1570, "explode_small": 2200, "explode_large": 3080,
         "shield_hit": 4300, "hull_hit": 6030, "menu_move": 8440}
OTHER_TONE = 150
TONE_MS = 80
SETTINGS = "bMusic: 0\niScreenWidth: 320\niScreenHeight: 240\nbBloom: 0\niDifficulty: 0\n"
TAP = {"hold": 2, "gap": 5}
WINDOW = 1024         # frames of output in one look at a band
HOP = 128


def tone_file(frequency, ms=TONE_MS, rate=44100):
    """A mono 16-bit wave file of a tone at 0.7 of full scale, faded in and out over 5 ms."""
    n = int(rate * ms / 1000)
    fade = int(rate * 0.005)
    samples = array.array("h", (int(0.7 * 32767 * min(1.0, i / fade, (n - i) / fade) *
                                    math.sin(2 * math.pi * frequency * i / rate)) for i in range(n)))
    data = samples.tobytes()
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    return (b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(data)) + b"WAVE" + b"fmt " +
            struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data)


def tone_files():
    return {f"res/sfx/{name}.wav": tone_file(TONES.get(name, OTHER_TONE)) for name in EFFECTS}


def read_output(game):
    """The output as one channel (left and right averaged), and as it was: interleaved stereo."""
    with open(game.path("out.raw"), "rb") as f:
        stereo = array.array("h", f.read())
    mono = [(stereo[i] + stereo[i + 1]) / 2 for i in range(0, len(stereo) - 1, 2)]
    return mono, stereo


def read_sound(game):
    """sound.txt: {frame: (output frames mixed when it was shown, buffer frames, names started)}."""
    sound = {}
    for line in (game.read("capture/sound.txt") or "").splitlines():
        w = line.split()
        sound[int(w[1])] = (int(w[3]), int(w[5]), set() if w[9] == "-" else set(w[9].split(",")))
    return sound


def band_level(mono, start, frequency, length=WINDOW):
    """The amplitude of the strongest tone within 10 % of frequency in mono[start:start+length]
    (a Hann-windowed Goertzel at nine frequencies across the band)."""
    piece = mono[max(0, start):max(0, start + length)]
    if len(piece) < length // 2:
        return 0.0
    n = len(piece)
    window = [0.5 - 0.5 * math.cos(2 * math.pi * i / (n - 1)) for i in range(n)]
    weighted = [p * w for p, w in zip(piece, window)]
    best = 0.0
    for k in range(9):
        f = frequency * (0.9 + 0.025 * k)
        c = 2 * math.cos(2 * math.pi * f / RATE)
        s1 = s2 = 0.0
        for x in weighted:
            s1, s2 = x + c * s1 - s2, s1
        power = s1 * s1 + s2 * s2 - c * s1 * s2
        best = max(best, 2 * math.sqrt(max(power, 0.0)) / sum(window))
    return best


def begins(mono, frequency, lo, hi):
    """Whether the tone of frequency begins between output frames lo and hi: quiet just before lo, and
    loud by hi. Returns (whether, the levels seen: before, the loudest by hi, the loudest after)."""
    before = band_level(mono, lo - 2 * WINDOW, frequency)
    by_hi = max(band_level(mono, q, frequency) for q in range(lo - WINDOW, hi + 1, HOP))
    after = max(band_level(mono, q, frequency) for q in range(lo - WINDOW, hi + 2 * WINDOW, HOP))
    return after > 300 and before < 0.25 * after and by_hi > 0.5 * after, (round(before), round(by_hi), round(after))


def flight(buy_keys, level_frames):
    """The menu, the shop buying with buy_keys, Continue, then level 1 with fire held for level_frames.
    Returns the script and the frames the level is captured over."""
    s = Script(frame_ms=FRAME_MS)
    s.wait(6).tap("Return", **TAP)
    s.tap(*buy_keys, **TAP)
    start = s.frame
    s.down("space").wait(level_frames).up("space")
    end = s.frame
    s.tap("Escape", **TAP).wait(2)
    return s, list(range(start - 20, end))


def play(script, capture, ini=SETTINGS, files=None, args=()):
    game = Game(harness.game_dir(), ini=ini, files=files if files is not None else tone_files(),
                env={"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "out.raw", "LP_NUM_THREADS": "1"})
    try:
        code = game.play(script, capture=capture, paced=True, timeout=300, extra=args)
        mono, stereo = read_output(game)
        return code, game.states, read_sound(game), mono, stereo, game.log()
    finally:
        game.close()


def events(states):
    """The frames of the level (stage 2) at which the world shows something happen: the ship's first shot,
    the first craft destroyed (an explosion, the craft gone the next frame, the ship untouched), the first
    hit on the ship (its shield down without an explosion or a craft lost)."""
    found = {}
    frames = sorted(f for f in states if states[f]["stage"] == 2)
    for f in frames:
        now, before, after = states[f], states.get(f - 1), states.get(f + 1)
        if not before or not after or before["stage"] != 2:
            continue
        if "shot" not in found and now["shots"][0] > before["shots"][0]:
            found["shot"] = f
        hurt = now["shield"] < before["shield"] or now["hull"] < before["hull"]
        exploded = now["explosions"] > before["explosions"]
        if "destroyed" not in found and exploded and after["craft"] < now["craft"] and not hurt:
            found["destroyed"] = f
        if "hit" not in found and hurt and not exploded and after["craft"] == now["craft"]:
            found["hit"] = f
    return found


class Heard(unittest.TestCase):
    def assert_heard(self, what, frame, names, mono, sound):
        """One of names (effects) begins to sound within the frame at which what happened: after the
        output stood where it was when the frame before was shown, and by one mixing buffer after this
        frame (the game says so too, in sound.txt)."""
        lo, hi = sound[frame - 1][0], sound[frame][0] + sound[frame][1]
        results = {name: begins(mono, TONES[name], lo, hi) for name in names}
        self.assertTrue(any(heard for heard, _ in results.values()),
                        f"{what} at frame {frame} (output {lo}..{hi}): no sound of {names} began then: {results}")
        self.assertTrue(sound[frame][2] & set(names), f"{what}: the game started {sound[frame][2]}")

    def test_each_gun_a_craft_destroyed_and_a_hit_on_the_ship_are_heard_within_a_frame(self):
        # One flight per gun, all seven points on it: its first shot in the level is the gun's alone.
        guns = {"rocket": [], "plasma": ["Down"], "homing": ["Down", "Down"]}
        runs = {}
        for gun, down in guns.items():
            to_continue = ["Up"] * (len(down) + 1)
            runs[gun] = flight(down + ["Right"] * 7 + to_continue + ["Return"], 140)
        with ThreadPoolExecutor(max_workers=3) as pool:
            done = {gun: pool.submit(play, *runs[gun]) for gun in runs}
            results = {gun: future.result() for gun, future in done.items()}
        seen = set()
        for gun, (code, states, sound, mono, _, log) in results.items():
            with self.subTest(gun=gun):
                self.assertEqual(code, 0, log[-2000:])
                self.assertNotIn("Sound effect", log, "every fixture loads")
                found = events(states)
                self.assertIn("shot", found, f"the {gun} never fired in the level")
                self.assert_heard(f"the {gun}'s first shot", found["shot"], [gun], mono, sound)
                if "destroyed" in found:
                    self.assert_heard("a craft destroyed", found["destroyed"], ["explode_small", "explode_large"],
                                      mono, sound)
                    seen.add("destroyed")
                if "hit" in found:
                    self.assert_heard("a hit on the ship", found["hit"], ["shield_hit", "hull_hit"], mono, sound)
                    seen.add("hit")
        self.assertEqual(seen, {"destroyed", "hit"}, "the flights destroyed a craft and were hit")

    def test_a_still_menu_with_the_music_off_is_silent(self):
        s = Script(frame_ms=FRAME_MS)
        s.wait(60)                      # three seconds of the menu, nothing pressed
        quiet_until = s.frame
        s.tap("Down", **TAP)            # a move is heard ...
        moved = s.frame - TAP["gap"] + 1   # the key acts in the pass after the frame it came before
        s.wait(40)                      # ... and then nothing again
        end = s.frame
        s.tap("Escape", **TAP).wait(2)
        code, states, sound, mono, stereo, log = play(s, list(range(0, end)))
        self.assertEqual(code, 0, log[-2000:])
        still = sound[quiet_until][0]
        self.assertGreater(still, RATE, "the output ran through the still menu")
        self.assertEqual(max(abs(v) for v in stereo[:2 * still]), 0, "a still menu with the music off made a sound")
        self.assert_heard("the selection moved", moved, ["menu_move"], mono, sound)
        after = sound[moved][0] + sound[moved][1] + RATE * TONE_MS * 2 // 1000
        self.assertLess(after, sound[end - 1][0], "the output ran on after the move")
        self.assertEqual(max(abs(v) for v in stereo[2 * after:2 * sound[end - 1][0]]), 0, "sound after the move ended")


class Volume(unittest.TestCase):
    """The effects' volume on the pause screen: Left and Right step it, the line under "Paused" shows it,
    and its own file keeps it; --effects-volume sets one run's without writing it."""

    def pause_and_press(self, *keys):
        s = Script(frame_ms=FRAME_MS)
        s.wait(6).tap("Return", **TAP).wait(10)     # the shop
        s.tap("p", *keys, **TAP).wait(3)
        shown = s.frame
        s.tap("Escape", **TAP).wait(2)
        return s, shown

    def volume_shown(self, image):
        """The volume the paused shop shows: its line stands between "Weapon points" and the weapons."""
        line = "< Effects volume {} >"
        scores = {v: FontReader(harness.game_dir()).matches(image, 0, 320, line.format(v), False, True)
                  for v in range(11)}
        best = max(scores, key=scores.get)
        return best if scores[best] > 0.6 else None

    def test_left_and_right_while_paused_and_the_run_s_own_volume(self):
        ini = SETTINGS.replace("320", "640").replace("240", "480")   # a window the text can be read in
        with Game(harness.game_dir(), ini=ini) as game:
            s, shown = self.pause_and_press("Left", "Left", "Left", "Right")
            self.assertEqual(game.play(s, capture=[shown]), 0, game.stderr())
            self.assertEqual(self.volume_shown(game.frame(shown)), 6)
            # ... and leaves the shop's own lines as clear as they are without a pause.
            reader = FontReader(harness.game_dir())
            self.assertGreater(reader.matches(game.frame(shown), 250, 360, "Weapon points"), 0.8)
            self.assertEqual(game.read("KaldrexEffects.ini"), "iEffectsVolume: 6\n")
            # The next game starts where the last one left it; a run's own volume is not written.
            s, shown = self.pause_and_press()
            self.assertEqual(game.play(s, capture=[shown]), 0, game.stderr())
            self.assertEqual(self.volume_shown(game.frame(shown)), 6)
            self.assertEqual(game.play(s, capture=[shown], extra=("--effects-volume", "2")), 0, game.stderr())
            self.assertEqual(self.volume_shown(game.frame(shown)), 2)
            self.assertEqual(game.read("KaldrexEffects.ini"), "iEffectsVolume: 6\n")
            # 10 is the top; steps past it change nothing.
            s, shown = self.pause_and_press(*["Right"] * 6)
            self.assertEqual(game.play(s, capture=[shown]), 0, game.stderr())
            self.assertEqual(self.volume_shown(game.frame(shown)), 10)
            self.assertEqual(game.read("KaldrexEffects.ini"), "iEffectsVolume: 10\n")


def rms(samples):
    return math.sqrt(sum(v * v for v in samples) / max(1, len(samples)))


def db(ratio):
    return 20 * math.log10(max(ratio, 1e-9))


class Mix(unittest.TestCase):
    """A level flown with every gun at 15 (the shop's hidden unlock), with the game's own effects: the
    effects and the music together never reach full scale, and the effects stay under the music."""

    # The first shop: buy a plasma level, choose homing, plasma, homing, rocket, rocket, plasma, sell the
    # plasma level back (the unlock: every gun at 15), then Up twice to Continue.
    UNLOCK = ["Down", "Right", "Down", "Return", "Up", "Return", "Down", "Return", "Up", "Up", "Return", "Return",
              "Down", "Return", "Left", "Up", "Up", "Return"]

    def test_every_gun_at_15_over_the_music(self):
        script, capture = flight(self.UNLOCK, 160)
        music_on = SETTINGS.replace("bMusic: 0", "bMusic: 1")
        kinds = {"mix": (music_on, ()), "music": (music_on, ("--effects-volume", "0")), "effects": (SETTINGS, ())}
        with ThreadPoolExecutor(max_workers=3) as pool:
            done = {k: pool.submit(play, script, capture, ini, {}, args) for k, (ini, args) in kinds.items()}
            results = {k: future.result() for k, future in done.items()}
        level = {}
        for kind, (code, states, sound, mono, stereo, log) in results.items():
            self.assertEqual(code, 0, log[-2000:])
            frames = [f for f in capture if f in states and states[f]["stage"] == 2]
            self.assertEqual(states[frames[-1]]["guns"], [15, 15, 15], f"{kind}: the unlock")
            self.assertGreater(len(frames) * FRAME_MS, 7000, f"{kind}: seven seconds of level")
            # The game ends half a second after the level's last frame: the six seconds before are the fight.
            end = len(stereo) - RATE
            level[kind] = stereo[end - 12 * RATE:end]
        mix, music, effects = level["mix"], level["music"], level["effects"]
        peak = max(abs(v) for v in mix)
        report = (f"mix peak {db(peak / 32768):.1f} dBFS, rms {db(rms(mix) / 32768):.1f} dBFS; music rms "
                  f"{db(rms(music) / 32768):.1f} dBFS; effects rms {db(rms(effects) / 32768):.1f} dBFS")
        print(report)
        self.assertLess(peak, 32767 * 0.98, "the mix reaches full scale: " + report)
        self.assertGreater(rms(music), 32768 * 0.03, "the music plays: " + report)
        self.assertLess(db(rms(effects) / rms(music)), -3.0, "the effects drown the music: " + report)


if __name__ == "__main__":
    harness.main()
