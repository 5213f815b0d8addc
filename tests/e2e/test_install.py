"""The installed game: `cmake --install` lays the game out for any folder and any player (the executable,
its data, a desktop entry, icons, AppStream metainfo and a man page), the installed game plays in the
player's own folder whatever folder it is started from, and `cpack -G DEB` packs the same layout."""

import os
import pwd
import shutil
import subprocess
import tempfile
import unittest

from PIL import Image

import harness
from harness import Game, Script, Xvfb

ICON_SIZES = (64, 128, 256)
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
                     ("man", "man6", "kaldrex.6")]:
            self.assertTrue(os.path.isfile(self.share(*path)), path)

        window_icon = Image.open(os.path.join(harness.game_dir(), "res", "img", "icon.bmp")).convert("RGBA")
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = Image.open(self.share("icons", "hicolor", f"{size}x{size}", "apps", "kaldrex.png"))
                self.assertEqual((icon.format, icon.mode, icon.size), ("PNG", "RGBA", (size, size)))
                alphas = icon.getchannel("A").getextrema()
                self.assertEqual(alphas, (0, 255), "an opaque tile with transparent corners")
                if size == window_icon.size[0]:
                    self.assertEqual(list(icon.getdata()), list(window_icon.getdata()),
                                     "the desktop's icon is the window's")

    def test_man_page_and_version_agree(self):
        version = subprocess.run([self.executable, "--version"], capture_output=True, text=True, timeout=30)
        self.assertEqual(version.returncode, 0)
        name, number = version.stdout.split()
        self.assertEqual(name, "Kaldrex")
        with open(self.share("man", "man6", "kaldrex.6")) as f:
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
        self.assertEqual(entry["Icon"], "kaldrex")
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

    def run_installed(self, display, cwd, env, args):
        uid, gid, become = self.player()
        # A clean environment, but for how the suite's sanitizer builds are to report.
        env = dict(env, **{k: v for k, v in os.environ.items() if k in SANITIZER_OPTIONS})
        command = become + ["env", "-i", *[f"{k}={v}" for k, v in env.items()],
                            f"DISPLAY={display}", "SDL_AUDIODRIVER=dummy", "PATH=/usr/bin:/bin",
                            self.executable, *args]
        return subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=240)

    def test_the_installed_game_plays_in_the_players_folder(self):
        uid, gid, _ = self.player()
        home = self.folder("home", uid, gid)
        launch = self.folder("launch", uid, gid)
        os.makedirs(os.path.join(launch, "shots"))
        os.chown(os.path.join(launch, "shots"), uid, gid)
        # To the options screen and back out of it with Back, which saves the settings.
        script = Script(settings={"bMusic": 0})
        script.wait(10).tap("Down", "Return", "Up", "Return").wait(10)
        with open(os.path.join(launch, "input.rec"), "w") as f:
            f.write(script.text())
        xvfb = Xvfb()
        try:
            # The first start makes the player's folder; the script, the capture and the recording are
            # files of the folder the game was started from.
            first = self.run_installed(xvfb.display, launch, {"HOME": home},
                                       ["--script", "input.rec", "--fast", "--capture", "shots",
                                        "--capture-at", "5"])
            self.assertEqual(first.returncode, 0, first.stdout + first.stderr)
            own = os.path.join(home, ".local", "share", "kaldrex")
            self.assertEqual(os.readlink(os.path.join(own, "res")), os.path.realpath(self.data))
            self.assertEqual(os.stat(own).st_uid, uid)
            with open(os.path.join(own, "Kaldrex.log")) as f:
                log = f.read()
            self.assertIn("Starting Kaldrex...", log)
            # Every file of res/ was found as in the build's runnable folder: the logs tell the same.
            with Game(harness.game_dir()) as game:
                self.assertEqual(game.play(script), 0, game.stderr())
                self.assertEqual(log_body(log), log_body(game.log()))
            with open(os.path.join(own, "Kaldrex.ini")) as f:
                self.assertIn("iScreenWidth: 800\n", f.read())
            self.assertEqual(sorted(os.listdir(launch)), ["input.rec", "shots"], "nothing else in the launch folder")
            self.assertEqual(sorted(os.listdir(os.path.join(launch, "shots"))), ["capture.txt", "frame_00005.ppm"])

            # The next start reads the player's settings there, wherever it starts from.
            with open(os.path.join(own, "Kaldrex.ini"), "w") as f:
                f.write("iScreenWidth: 640\niScreenHeight: 480\nbMusic: 0\n")
            os.chown(os.path.join(own, "Kaldrex.ini"), uid, gid)
            second = self.run_installed(xvfb.display, "/", {"HOME": home},
                                        ["--script", os.path.join(launch, "input.rec"), "--fast"])
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            with open(os.path.join(own, "Kaldrex.log")) as f:
                self.assertIn("Resolution: 640 x 480, Windowed", f.read())

            # XDG_DATA_HOME, where it is set, says where the player's folder is.
            data_home = self.folder("xdg", uid, gid)
            third = self.run_installed(xvfb.display, launch, {"HOME": home, "XDG_DATA_HOME": data_home},
                                       ["--script", "input.rec", "--fast"])
            self.assertEqual(third.returncode, 0, third.stdout + third.stderr)
            self.assertEqual(sorted(os.listdir(os.path.join(data_home, "kaldrex"))),
                             ["Kaldrex.ini", "Kaldrex.log", "res"])
        finally:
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
    def test_cpack_builds_a_debian_package_of_the_same_layout(self):
        for tool in ("cpack", "dpkg-deb", "fakeroot"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not installed")
        out = os.path.join(self.tmp, "deb")
        result = subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(build_dir(), "CPackConfig.cmake"),
                                 "-B", out], capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        packages = [f for f in os.listdir(out) if f.endswith(".deb")]
        self.assertEqual(len(packages), 1, os.listdir(out))
        deb = os.path.join(out, packages[0])
        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
        packed = {line.split()[5][len("./usr/"):].split(" -> ")[0] for line in listing.splitlines()
                  if not line.startswith("d")}
        self.assertEqual(packed, tree(self.prefix))
        fields = subprocess.run(["dpkg-deb", "-f", deb, "Package", "Section", "Depends"],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("Package: kaldrex\n", fields)
        self.assertIn("Section: games\n", fields)
        self.assertRegex(fields, r"Depends: .*libsdl2-2\.0-0")
        self.assertRegex(fields, r"Depends: .*libsdl2-mixer-2\.0-0")


if __name__ == "__main__":
    harness.main()
