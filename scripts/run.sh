#!/usr/bin/env bash
# Sets up the machine, builds, and starts the game in its runnable folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build/game"
exec ./kaldrex
