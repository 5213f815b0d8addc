#!/usr/bin/env python3
"""Fails on any include that runs upward through the project's layers.

The game's sources in src/, from the bottom: the platform layer (and its hosts), the base every layer
uses, rendering and sound, the simulation (world, player and enemies, which know each other by
design), the stages, and the shell on top. A source may include its own folder and any layer below
it; two folders of one layer other than the simulation's may not include each other. A host folder
under platform/ may include platform/, but platform/ never includes a host, and no other folder does:
the game talks to whichever host it is linked with through platform/ alone.

Around the game, each top folder of sources includes only the folders it builds on: pilots/ (the
simulation's pilots) the game; bench/ the game and the pilots; tests/ the game, the pilots and its
own support; tools/ nothing but itself. The game includes none of them. An include is resolved as the
compiler could find it: beside the including file, then in src/, the top of the project and tests/
(the folders the build searches), so that a benchmark's "support/..." is found in tests/ and fails.
A top folder holding sources that is in none of these lists fails too: a new one must be placed."""
import pathlib
import re
import sys

LAYERS = [
    ["platform"],
    ["base"],
    ["render", "sound"],
    ["world", "player", "enemies"],
    ["stages"],
    ["app"],
]
KNOWN_TOGETHER = {"world", "player", "enemies"}
# Each top folder of sources and the other top folders it may include from.
TOP_FOLDERS = {
    "src": set(),
    "pilots": {"src"},
    "bench": {"src", "pilots"},
    "tests": {"src", "pilots"},
    "tools": set(),
}
SEARCHED = ["src", ".", "tests"]
SOURCES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def rank_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def folder_of(path):
    """'platform/sdl/SdlWindow.cpp' -> ('platform', 'sdl'); 'world/Camera.h' -> ('world', None)."""
    parts = path.split("/")
    host = parts[1] if parts[0] == "platform" and len(parts) > 2 else None
    return parts[0], host


def upward(source, target):
    (src_folder, src_host), (dst_folder, dst_host) = folder_of(source), folder_of(target)
    src_rank, dst_rank = rank_of(src_folder), rank_of(dst_folder)
    if dst_rank is None:
        return f"{target} is in no layer"
    if dst_host and src_folder != dst_folder:
        return f"{src_folder}/ includes the host platform/{dst_host}/"
    if src_folder == dst_folder:
        if dst_host and dst_host != src_host:
            return "the platform layer includes a host" if not src_host else "one host includes another"
        return None
    if dst_rank > src_rank:
        return f"{dst_folder}/ lies above {src_folder}/"
    if dst_rank == src_rank and not {src_folder, dst_folder} <= KNOWN_TOGETHER:
        return f"{src_folder}/ and {dst_folder}/ are beside each other"
    return None


def source_folders(root):
    """The top folders that hold sources, build folders (those with a CMakeCache.txt) left out."""
    for folder in sorted(root.iterdir()):
        if not folder.is_dir() or folder.name.startswith(".") or (folder / "CMakeCache.txt").exists():
            continue
        files = sorted(p for p in folder.rglob("*") if p.suffix in SOURCES and p.is_file())
        if files:
            yield folder.name, files


def resolve(root, path, name):
    """The file an include names, where the compiler could find it, or None (a system header)."""
    for base in [path.parent] + [root / b for b in SEARCHED]:
        candidate = (base / name).resolve()
        if candidate.is_file():
            return candidate
    return None


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def check(root):
    root = root.resolve()
    src = root / "src"
    faults = []
    for top, files in source_folders(root):
        if top not in TOP_FOLDERS:
            faults.append(f"{top}/: a folder of sources in no layer")
            continue
        for path in files:
            where = path.relative_to(root).as_posix()
            if top == "src" and rank_of(folder_of(path.relative_to(src).as_posix())[0]) is None:
                faults.append(f"{where}: its folder is in no layer")
                continue
            for number, name in includes(path):
                target = resolve(root, path, name)
                if target is None:
                    continue
                try:
                    found = target.relative_to(root)
                except ValueError:
                    continue   # outside the project
                target_top = found.parts[0]
                if target_top != top and target_top not in TOP_FOLDERS.get(top, set()):
                    reason = (f"the game includes {target_top}/" if top == "src"
                              else f"{top}/ may not include from {target_top}/")
                    faults.append(f"{where}:{number}: includes {name} ({found.as_posix()}): {reason}")
                elif top == "src" and target_top == "src":
                    reason = upward(path.relative_to(src).as_posix(), target.relative_to(src).as_posix())
                    if reason:
                        faults.append(f"{where}:{number}: includes {name} ({found.as_posix()}): {reason}")
    return faults


if __name__ == "__main__":
    faults = check(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes against the layers" if faults else "every include runs downward")
    sys.exit(1 if faults else 0)
