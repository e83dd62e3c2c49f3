#!/usr/bin/env bash
# Makes the Windows program icon app/win32/zendrik.ico from app/icons/zendrik.svg: the sizes the
# shell asks for (16 to 256 pixels), each drawn from the SVG at its own size. The .ico is kept in
# the repository; run this again after changing the SVG. Needs librsvg2-bin and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pictures=()
for size in 16 20 24 32 40 48 64 256; do
    rsvg-convert -w "$size" -h "$size" app/icons/zendrik.svg -o "$scratch/$size.png"
    pictures+=("$scratch/$size.png")
done
convert "${pictures[@]}" app/win32/zendrik.ico
echo app/win32/zendrik.ico
