#!/usr/bin/env bash
# Set-up, build and run in one step:  bash build.sh run   |   bash build.sh test
# Checks in their own build folders:   bash build.sh sanitize   |   bash build.sh fuzz
# Installs the Debian packages the build needs when they are missing (with sudo unless root).
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
          fonts-liberation fontconfig qt6-translations-l10n
          libqt6sql6-sqlite python3 dpkg-dev file)
# The sanitizer build and the fuzz targets use clang, its sanitizer and libFuzzer run-time
# libraries, and llvm-symbolizer for readable reports.
case "${1:-run}" in sanitize | fuzz) packages+=(clang libclang-rt-14-dev llvm) ;; esac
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

# bash build.sh sanitize: every test again, built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-sanitize/; any report fails the test.
# bash build.sh fuzz: builds the fuzz targets into build-fuzz/ (tests/fuzz/run.sh runs them).
case "${1:-run}" in
sanitize)
    sanitize_dir=${MORVEX_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_SANITIZE=ON >/dev/null
    cmake --build "$sanitize_dir" --parallel
    cd "$sanitize_dir" && exec ctest --output-on-failure --parallel "$(nproc)" ;;
fuzz)
    fuzz_dir=${MORVEX_FUZZ_BUILD_DIR:-build-fuzz}
    cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
    exec cmake --build "$fuzz_dir" --parallel --target morvex_fuzz_targets ;;
esac

build_dir=${MORVEX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" --parallel

case "${1:-run}" in
run) exec "$build_dir/morvex" ;;
test) cd "$build_dir" && exec ctest --output-on-failure --parallel "$(nproc)" ;;
*) echo "usage: bash build.sh run|test|sanitize|fuzz" >&2; exit 2 ;;
esac
