#!/usr/bin/env python3
"""Fails on any include of the game's sources that runs upward through its layers.

From the bottom: the platform layer (and its hosts), the base every layer uses, rendering and sound,
the simulation (world, player and enemies, which know each other by design), the stages, and the
shell on top. A source may include its own folder and any layer below it; two folders of one layer
other than the simulation's may not include each other. A host folder under platform/ may include
platform/, but platform/ never includes a host."""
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
    if src_folder == dst_folder:
        if dst_host and dst_host != src_host:
            return "the platform layer includes a host" if not src_host else "one host includes another"
        return None
    if dst_rank > src_rank:
        return f"{dst_folder}/ lies above {src_folder}/"
    if dst_rank == src_rank and not {src_folder, dst_folder} <= KNOWN_TOGETHER:
        return f"{src_folder}/ and {dst_folder}/ are beside each other"
    return None


def check(root):
    faults = []
    src = root / "src"
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        source = path.relative_to(src).as_posix()
        if rank_of(folder_of(source)[0]) is None:
            faults.append(f"src/{source}: its folder is in no layer")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or not (src / match.group(1)).exists():
                continue
            reason = upward(source, match.group(1))
            if reason:
                faults.append(f"src/{source}:{number}: includes {match.group(1)}: {reason}")
    return faults


if __name__ == "__main__":
    faults = check(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} upward includes" if faults else "every include runs downward")
    sys.exit(1 if faults else 0)
