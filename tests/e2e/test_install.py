"""The installed game: `cmake --install` lays the game out for any folder and any player (the executable,
its data, a desktop entry, icons, AppStream metainfo and a man page), the installed game plays in the
player's own folder whatever folder it is started from, and `cpack -G DEB` packs the same layout."""

import gzip
import os
import pwd
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

from PIL import Image

import harness
from harness import Game, Script, Xvfb

ICON_SIZES = (48, 64, 128, 256)
DESKTOP_ID = "org.kaldrex.Kaldrex"


def build_dir():
    return os.path.dirname(os.path.abspath(harness.game_dir()))


def log_body(log):
    """The log's lines without the ones that tell of the machine rather than of the game."""
    return [l for l in log.splitlines() if "VBOs" not in l and "GL_" not in l]


def tree(root):
    """Every file and link below root, as paths relative to it."""
    found = set()
    for folder, dirs, files in os.walk(root):
        for name in files + [d for d in dirs if os.path.islink(os.path.join(folder, d))]:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS")


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.exists(os.path.join(build_dir(), "CMakeCache.txt")):
            raise unittest.SkipTest(f"{build_dir()} is not a CMake build folder")
        cls.tmp = tempfile.mkdtemp(prefix="kaldrex-install-")
        os.chmod(cls.tmp, 0o755)   # the player below is somebody else
        cls.prefix = os.path.join(cls.tmp, "prefix")
        result = subprocess.run(["cmake", "--install", build_dir(), "--prefix", cls.prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        cls.data = os.path.join(cls.prefix, "share", "games", "kaldrex")
        cls.executable = os.path.join(cls.prefix, "games", "kaldrex")

    @classmethod
    def tearDownClass(cls):
        if os.environ.get("KALDREX_KEEP_E2E"):
            print("kept", cls.tmp)
        else:
            shutil.rmtree(cls.tmp, ignore_errors=True)

    def share(self, *parts):
        return os.path.join(self.prefix, "share", *parts)

    # ---------------------------------------------------------------- the files
    def test_layout(self):
        self.assertTrue(os.access(self.executable, os.X_OK))
        self.assertEqual(tree(self.data), tree(os.path.join(harness.game_dir(), "res")),
                         "the data is what res/ of the runnable folder holds")
        for path in [("applications", DESKTOP_ID + ".desktop"), ("metainfo", DESKTOP_ID + ".metainfo.xml"),
                     ("man", "man6", "kaldrex.6.gz"), ("doc", "kaldrex", "copyright"),
                     ("doc", "kaldrex", "changelog.gz")]:
            self.assertTrue(os.path.isfile(self.share(*path)), path)

        window_icon = Image.open(os.path.join(harness.game_dir(), "res", "img", "icon.bmp")).convert("RGBA")
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = Image.open(self.share("icons", "hicolor", f"{size}x{size}", "apps", DESKTOP_ID + ".png"))
                self.assertEqual((icon.format, icon.mode, icon.size), ("PNG", "RGBA", (size, size)))
                alphas = icon.getchannel("A").getextrema()
                self.assertEqual(alphas, (0, 255), "an opaque tile with transparent corners")
                if size == window_icon.size[0]:
                    self.assertEqual(list(icon.getdata()), list(window_icon.getdata()),
                                     "the desktop's icon is the window's")
        svg = ElementTree.parse(self.share("icons", "hicolor", "scalable", "apps", DESKTOP_ID + ".svg")).getroot()
        self.assertEqual((svg.tag, svg.get("viewBox")), ("{http://www.w3.org/2000/svg}svg", "0 0 256 256"))
        self.assertFalse([e for e in svg.iter() if e.tag.endswith("image")], "drawn in shapes, not a picture inside")

    def test_licence_and_changelog(self):
        with open(self.share("doc", "kaldrex", "copyright")) as f:
            copyright = f.read()
        with open(os.path.join(os.path.dirname(harness.__file__), "..", "..", "LICENSE")) as f:
            licence = f.read()
        self.assertIn("Copyright (c) 2026-2027 The Kaldrex developers", licence)
        self.assertTrue(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Copyright: 2026-2027 The Kaldrex developers\nLicense: Expat\n", copyright)
        # The words of the MIT licence, as the copyright format indents them.
        body = licence.split("\n\n", 2)[2].strip().replace("\n\n", "\n.\n")
        self.assertIn("\n".join(" " + line for line in body.splitlines()), copyright)
        self.assertIn("img/font.tga", copyright)
        self.assertIn("License: Bitstream-Vera\n", copyright, "the font images carry DejaVu's notice")
        version = subprocess.run([self.executable, "--version"], capture_output=True, text=True, timeout=30).stdout.split()[1]
        with gzip.open(self.share("doc", "kaldrex", "changelog.gz"), "rt") as f:
            self.assertRegex(f.readline(), rf"^kaldrex \({re.escape(version)}\) unstable; urgency=medium$")

    def test_man_page_and_version_agree(self):
        version = subprocess.run([self.executable, "--version"], capture_output=True, text=True, timeout=30)
        self.assertEqual(version.returncode, 0)
        name, number = version.stdout.split()
        self.assertEqual(name, "Kaldrex")
        with gzip.open(self.share("man", "man6", "kaldrex.6.gz"), "rt") as f:
            page = f.read()
        self.assertTrue(page.startswith(f'.TH KALDREX 6 "'), page[:80])
        self.assertIn(f'"Kaldrex {number}"', page.splitlines()[0])
        usage = subprocess.run([self.executable, "--help"], capture_output=True, text=True, timeout=30).stdout
        for option in ["--windowed", "--fullscreen", "--size", "--record", "--replay", "--script", "--fast",
                       "--capture", "--capture-at", "--help", "--version"]:
            with self.subTest(option=option):
                self.assertIn(option, usage)
                self.assertIn(option.replace("-", "\\-"), page)

    def test_desktop_entry_and_metainfo_validate(self):
        desktop = self.share("applications", DESKTOP_ID + ".desktop")
        metainfo = self.share("metainfo", DESKTOP_ID + ".metainfo.xml")
        with open(desktop) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(entry["Exec"], "kaldrex")
        self.assertEqual(entry["Icon"], DESKTOP_ID)
        self.assertEqual(entry["StartupWMClass"], DESKTOP_ID)
        with open(metainfo) as f:
            self.assertIn(f'<launchable type="desktop-id">{DESKTOP_ID}.desktop</launchable>', f.read())
        checks = [("desktop-file-validate", [desktop]), ("appstreamcli", ["validate", "--no-net", metainfo])]
        for tool, args in checks:
            with self.subTest(tool=tool):
                if not shutil.which(tool):
                    self.skipTest(f"{tool} is not installed")
                result = subprocess.run([tool, *args], capture_output=True, text=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertNotIn("warning", (result.stdout + result.stderr).lower())

    # ---------------------------------------------------------------- the installed game
    def player(self):
        """A player who is not the one that installed the game, where the suite can be somebody else."""
        if os.geteuid() == 0 and shutil.which("setpriv"):
            user = pwd.getpwnam("nobody")
            return user.pw_uid, user.pw_gid, ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}",
                                              "--clear-groups"]
        return os.getuid(), os.getgid(), []

    def folder(self, name, uid, gid):
        path = os.path.join(self.tmp, name)
        os.makedirs(path)
        os.chown(path, uid, gid)
        return path

    def installed_command(self, display, env, args):
        uid, gid, become = self.player()
        # A clean environment, but for how the suite's sanitizer builds are to report.
        env = dict(env, **{k: v for k, v in os.environ.items() if k in SANITIZER_OPTIONS})
        return become + ["env", "-i", *[f"{k}={v}" for k, v in env.items()],
                         f"DISPLAY={display}", "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin",
                         self.executable, *args]

    def run_installed(self, display, cwd, env, args):
        return subprocess.run(self.installed_command(display, env, args), cwd=cwd, capture_output=True,
                              text=True, timeout=240)

    def start_installed(self, display, cwd, env, args):
        return subprocess.Popen(self.installed_command(display, env, args), cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def options_and_back(self, launch):
        """A script to the options screen and back out of it with Back, which saves the settings, written
        into the launch folder."""
        script = Script(settings={"bMusic": 0})
        script.wait(10).tap("Down", "Return", "Up", "Return").wait(10)
        with open(os.path.join(launch, "input.rec"), "w") as f:
            f.write(script.text())
        return script

    def player_files(self, home):
        """The game's own folder below each XDG base folder of home, and the files in each."""
        folders = {"config": os.path.join(home, ".config", "kaldrex"),
                   "state": os.path.join(home, ".local", "state", "kaldrex"),
                   "data": os.path.join(home, ".local", "share", "kaldrex")}
        return folders, {k: sorted(os.listdir(v)) if os.path.isdir(v) else None for k, v in folders.items()}

    def resolution(self, state_folder):
        with open(os.path.join(state_folder, "Kaldrex.log")) as f:
            return re.search(r"Resolution: (\d+ x \d+)", f.read()).group(1)

    def test_the_installed_game_keeps_the_players_files_in_the_xdg_folders(self):
        uid, gid, _ = self.player()
        home = self.folder("home", uid, gid)
        launch = self.folder("launch", uid, gid)
        os.makedirs(os.path.join(launch, "shots"))
        os.chown(os.path.join(launch, "shots"), uid, gid)
        script = self.options_and_back(launch)
        xvfb = Xvfb()
        try:
            # The first start makes the player's folders; the script, the capture and the recording are
            # files of the folder the game was started from.
            first = self.run_installed(xvfb.display, launch, {"HOME": home},
                                       ["--script", "input.rec", "--fast", "--capture", "shots",
                                        "--capture-at", "5"])
            self.assertEqual(first.returncode, 0, first.stdout + first.stderr)
            folders, files = self.player_files(home)
            self.assertEqual(files, {"config": ["Kaldrex.ini"], "state": ["Kaldrex.log"], "data": ["res"]})
            self.assertEqual(os.readlink(os.path.join(folders["data"], "res")), os.path.realpath(self.data))
            for folder in folders.values():
                st = os.stat(folder)
                self.assertEqual((st.st_uid, st.st_mode & 0o777), (uid, 0o700), folder)
            with open(os.path.join(folders["state"], "Kaldrex.log")) as f:
                log = f.read()
            self.assertIn("Starting Kaldrex...", log)
            # Every file of res/ was found as in the build's runnable folder: the logs tell the same.
            with Game(harness.game_dir()) as game:
                self.assertEqual(game.play(script), 0, game.stderr())
                self.assertEqual(log_body(log), log_body(game.log()))
                with open(os.path.join(folders["config"], "Kaldrex.ini")) as f:
                    self.assertEqual(f.read(), game.read("Kaldrex.ini"), "the eleven lines, as any game saves them")
            self.assertEqual(sorted(os.listdir(launch)), ["input.rec", "shots"], "nothing else in the launch folder")
            self.assertEqual(sorted(os.listdir(os.path.join(launch, "shots"))), ["capture.txt", "frame_00005.ppm", "sound.txt",
                                                                               "times.txt"])

            # The next start reads the player's settings there, wherever it starts from; XDG variables
            # that are empty or relative count as unset.
            ini = os.path.join(folders["config"], "Kaldrex.ini")
            with open(ini, "w") as f:
                f.write("iScreenWidth: 640\niScreenHeight: 480\nbMusic: 0\n")
            os.chown(ini, uid, gid)
            ignored = {"XDG_CONFIG_HOME": "", "XDG_STATE_HOME": "relative/state", "XDG_DATA_HOME": "."}
            second = self.run_installed(xvfb.display, "/", dict(ignored, HOME=home),
                                        ["--script", os.path.join(launch, "input.rec"), "--fast"])
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            self.assertEqual(self.resolution(folders["state"]), "640 x 480")
            self.assertEqual(self.player_files(home)[1]["data"], ["res"])

            # The XDG variables, where they are set, say where each folder is.
            xdg = {name: self.folder(name.lower(), uid, gid)
                   for name in ("XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME")}
            third = self.run_installed(xvfb.display, launch, dict(xdg, HOME=home), ["--script", "input.rec", "--fast"])
            self.assertEqual(third.returncode, 0, third.stdout + third.stderr)
            self.assertEqual({name: sorted(os.listdir(os.path.join(path, "kaldrex"))) for name, path in xdg.items()},
                             {"XDG_CONFIG_HOME": ["Kaldrex.ini"], "XDG_STATE_HOME": ["Kaldrex.log"],
                              "XDG_DATA_HOME": ["res"]})
        finally:
            xvfb.stop()

    def test_settings_of_an_older_install_move_to_the_config_folder_once(self):
        uid, gid, _ = self.player()
        home = self.folder("migrating", uid, gid)
        launch = self.folder("launch-migrating", uid, gid)
        self.options_and_back(launch)
        folders, _ = self.player_files(home)
        # The older install kept the settings beside the res link in the data folder.
        os.makedirs(folders["data"])
        old = os.path.join(folders["data"], "Kaldrex.ini")
        with open(old, "w") as f:
            f.write("iScreenWidth: 640\niScreenHeight: 480\nbMusic: 0\n")
        os.chmod(old, 0o600)
        for path in (os.path.join(home, ".local"), os.path.join(home, ".local", "share"), folders["data"], old):
            os.chown(path, uid, gid)
        xvfb = Xvfb()
        try:
            first = self.run_installed(xvfb.display, launch, {"HOME": home}, ["--script", "input.rec", "--fast"])
            self.assertEqual(first.returncode, 0, first.stdout + first.stderr)
            self.assertEqual(self.resolution(folders["state"]), "640 x 480", "the old settings were read")
            files = self.player_files(home)[1]
            self.assertEqual((files["config"], files["data"]), (["Kaldrex.ini"], ["res"]), "moved, not copied")
            with open(os.path.join(folders["config"], "Kaldrex.ini")) as f:
                self.assertIn("iScreenWidth: 640\n", f.read(), "and saved at their new place")

            # Once: a settings file that turns up in the data folder later is left alone.
            with open(old, "w") as f:
                f.write("iScreenWidth: 1024\niScreenHeight: 768\n")
            os.chown(old, uid, gid)
            second = self.run_installed(xvfb.display, launch, {"HOME": home}, ["--script", "input.rec", "--fast"])
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            self.assertEqual(self.resolution(folders["state"]), "640 x 480")
            with open(old) as f:
                self.assertEqual(f.read(), "iScreenWidth: 1024\niScreenHeight: 768\n")
        finally:
            xvfb.stop()

    def test_folders_that_cannot_be_made_leave_the_game_playing(self):
        uid, gid, _ = self.player()
        blocked = self.folder("blocked-config", uid, gid)
        launch = self.folder("launch-blocked", uid, gid)
        self.options_and_back(launch)
        # Files where the configuration and state folders go.
        for name in ("config", "state"):
            with open(os.path.join(blocked, name), "w") as f:
                f.write("a file where the folder goes\n")
        env = {"HOME": blocked, "XDG_CONFIG_HOME": os.path.join(blocked, "config"),
               "XDG_STATE_HOME": os.path.join(blocked, "state"), "XDG_DATA_HOME": os.path.join(blocked, "data")}
        xvfb = Xvfb()
        try:
            result = self.run_installed(xvfb.display, launch, env, ["--script", "input.rec", "--fast"])
            self.assertEqual((result.returncode, result.stderr), (0, ""), "the settings stay in memory, unlogged")
            self.assertEqual(sorted(os.listdir(blocked)), ["config", "data", "state"])
            self.assertEqual(os.listdir(os.path.join(blocked, "data", "kaldrex")), ["res"],
                             "neither the settings nor the log went into the data folder instead")
            self.assertEqual(sorted(os.listdir(launch)), ["input.rec"])
        finally:
            xvfb.stop()

    def test_twelve_games_started_at_once_all_play(self):
        uid, gid, _ = self.player()
        home = self.folder("together", uid, gid)
        launch = self.folder("launch-together", uid, gid)
        with open(os.path.join(launch, "input.rec"), "w") as f:
            f.write(Script(settings={"bMusic": 0}).wait(2).text())
        xvfb = Xvfb()
        try:
            games = [self.start_installed(xvfb.display, launch, {"HOME": home}, ["--script", "input.rec", "--fast"])
                     for _ in range(12)]
            results = [(game.wait(timeout=240), game.stderr.read()) for game in games]
            for game in games:
                game.stderr.close()
            self.assertEqual(results, [(0, "")] * 12)
            folders, files = self.player_files(home)
            self.assertEqual(files["data"], ["res"])
            self.assertEqual(os.readlink(os.path.join(folders["data"], "res")), os.path.realpath(self.data))
        finally:
            xvfb.stop()

    def test_the_window_s_class_is_the_desktop_entry_s(self):
        if not shutil.which("xprop"):
            self.skipTest("xprop is not installed")
        with open(self.share("applications", DESKTOP_ID + ".desktop")) as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        uid, gid, _ = self.player()
        home = self.folder("classy", uid, gid)
        launch = self.folder("launch-classy", uid, gid)
        # A minute of frames at their own pace: time enough to look at the window, which then goes.
        with open(os.path.join(launch, "input.rec"), "w") as f:
            f.write(Script(settings={"bMusic": 0}).wait(3000).text())
        xvfb = Xvfb()
        game = self.start_installed(xvfb.display, launch, {"HOME": home}, ["--script", "input.rec"])
        try:
            deadline = time.time() + 60
            found = ""
            while time.time() < deadline and game.poll() is None:
                found = subprocess.run(["xprop", "-display", xvfb.display, "-name", "Kaldrex", "WM_CLASS"],
                                       capture_output=True, text=True).stdout
                if "WM_CLASS" in found:
                    break
                time.sleep(0.2)
            match = re.fullmatch(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"\n', found)
            self.assertIsNotNone(match, found)
            self.assertEqual(match.group(2), entry["StartupWMClass"], "the class a dock matches its launcher by")
        finally:
            game.kill()
            game.wait()
            game.stderr.close()
            xvfb.stop()

    def test_a_player_folder_that_cannot_be_made_ends_the_start_in_one_line(self):
        uid, gid, _ = self.player()
        blocked = self.folder("blocked", uid, gid)
        with open(os.path.join(blocked, "kaldrex"), "w") as f:
            f.write("a file where the folder goes\n")
        result = self.run_installed(":0", blocked, {"XDG_DATA_HOME": blocked}, [])
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, rf"^kaldrex: cannot make {blocked}/kaldrex: .*\n$")

    # ---------------------------------------------------------------- the Debian package
    def test_cpack_builds_clean_debian_packages_of_the_same_layout(self):
        for tool in ("cpack", "dpkg-deb", "fakeroot"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not installed")
        out = os.path.join(self.tmp, "deb")
        result = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir(), "CPackConfig.cmake"),
                                 "-B", out], capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        version = subprocess.run([self.executable, "--version"], capture_output=True, text=True, timeout=30).stdout.split()[1]
        packages = sorted(f for f in os.listdir(out) if f.endswith(".deb"))
        self.assertEqual(packages, [f"kaldrex-data_{version}_all.deb", f"kaldrex_{version}_amd64.deb"])
        debs = {name.split("_")[0]: os.path.join(out, name) for name in packages}

        packed = {}
        for name, deb in debs.items():
            listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
            packed[name] = {line.split()[5][len("./usr/"):].split(" -> ")[0] for line in listing.splitlines()
                            if not line.startswith("d")}
        self.assertEqual(packed["kaldrex"] | packed["kaldrex-data"], tree(self.prefix))
        self.assertEqual({p for p in packed["kaldrex-data"] if not p.startswith("share/games/kaldrex/")},
                         {"share/doc/kaldrex-data/copyright", "share/doc/kaldrex-data/changelog.gz"},
                         "the data package holds the data")
        self.assertFalse([p for p in packed["kaldrex"] if p.startswith("share/games/")])

        def fields(deb, *names):
            text = subprocess.run(["dpkg-deb", "-f", deb, *names], capture_output=True, text=True, check=True).stdout
            return dict(line.split(": ", 1) for line in text.splitlines())
        game = fields(debs["kaldrex"], "Section", "Architecture", "Depends", "Maintainer")
        data = fields(debs["kaldrex-data"], "Section", "Architecture", "Depends")
        self.assertEqual((game["Section"], data["Section"], data["Architecture"]), ("games", "games", "all"))
        self.assertIn(f"kaldrex-data (= {version})", game["Depends"].split(", "))
        self.assertRegex(game["Depends"], r"libsdl2-2\.0-0")
        self.assertRegex(game["Depends"], r"libsdl2-mixer-2\.0-0")
        self.assertNotIn("Depends", data)
        with open(os.path.join(build_dir(), "CMakeCache.txt")) as f:
            maintainer = re.search(r"^KALDREX_MAINTAINER:STRING=(.*)$", f.read(), re.M).group(1)
        self.assertEqual(game["Maintainer"], maintainer, "one setting names the maintainer")

        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed")
        checked = subprocess.run(["lintian", "--allow-root", *debs.values()], capture_output=True, text=True,
                                 timeout=600)
        tags = [line for line in checked.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual((checked.returncode, tags), (0, []), checked.stdout + checked.stderr)


if __name__ == "__main__":
    harness.main()
