#!/usr/bin/env bash
# The program's Windows icon, drawn from packaging/morvex.svg at the sizes Windows shows (16 to
# 256 pixels) by librsvg's rsvg-convert and put into one .ico file by ImageMagick:
#     bash packaging/windows/make-icon.sh OUT.ico
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
icons=()
for s in 16 24 32 48 64 256; do
    rsvg-convert -w "$s" -h "$s" "$here/../morvex.svg" -o "$work/icon-$s.png"
    icons+=("$work/icon-$s.png")
done
convert "${icons[@]}" "$work/morvex.ico"
mv "$work/morvex.ico" "$out"
