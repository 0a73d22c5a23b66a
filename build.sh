#!/usr/bin/env bash
# Set-up, build and run in one step:  bash build.sh run   |   bash build.sh test
# Installs the Debian packages the build needs when they are missing (with sudo unless root).
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
          fonts-liberation fontconfig qt6-translations-l10n
          libqt6sql6-sqlite python3 dpkg-dev file)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${MORVEX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel

case "${1:-run}" in
run) exec "$build_dir/morvex" ;;
test) cd "$build_dir" && exec ctest --output-on-failure --parallel "$(nproc)" ;;
*) echo "usage: bash build.sh run|test" >&2; exit 2 ;;
esac
