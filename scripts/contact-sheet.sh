#!/usr/bin/env bash
# Writes one PNG contact sheet of every .tga below a res folder, each picture labelled with its
# path and size, on a checkerboard so transparency shows.
# usage: scripts/contact-sheet.sh RESDIR OUT.png [TILE]   (TILE: thumbnail size, default 192)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 RESDIR OUT.png [TILE]" >&2
  exit 2
fi
res="$1"
out="$2"
tile="${3:-192}"
command -v montage >/dev/null || { echo "montage (ImageMagick) is needed" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mapfile -t files < <(cd "$res" && find . -name '*.tga' | sed 's|^\./||' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "no .tga files below $res" >&2
  exit 1
fi

# Checkerboard backdrop for the thumbnails.
convert -size "${tile}x${tile}" pattern:checkerboard -fill '#303840' -opaque white \
  -fill '#1a2026' -opaque black "$work/checker.png"

i=0
args=()
for f in "${files[@]}"; do
  size="$(identify -format '%wx%h' "$res/$f" 2>/dev/null || echo '?')"
  thumb="$work/$(printf '%03d' $i).png"
  convert "$work/checker.png" \( "$res/$f" -auto-orient -resize "${tile}x${tile}" \) -gravity center -composite "$thumb"
  args+=(-label "$f ($size)" "$thumb")
  i=$((i + 1))
done

font=()
for f in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/TTF/DejaVuSans.ttf; do
  if [ -f "$f" ]; then font=(-font "$f"); break; fi
done
montage "${args[@]}" "${font[@]}" -tile 6x -geometry "${tile}x${tile}+6+6" -background '#0c0f12' -fill '#d0d8e0' \
  -pointsize "$(( tile / 17 > 9 ? tile / 17 : 9 ))" "$out"
echo "$out"
