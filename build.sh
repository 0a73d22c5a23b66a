#!/usr/bin/env bash
# Set-up, build and run in one step:  bash build.sh run   |   bash build.sh test
# Checks in their own build folders:   bash build.sh sanitize   |   bash build.sh fuzz
# The formatting of every tracked C++ file:  bash build.sh format-check
# The Windows ZIP, and its test under Wine:  bash build.sh windows   |   bash build.sh windows-test
# Installs the Debian packages the build needs when they are missing (with sudo unless root).
# MORVEX_JOBS=N caps the parallel compile and test jobs (default: as many as the machine has).
set -euo pipefail
cd "$(dirname "$0")"
jobs=${MORVEX_JOBS:-$(nproc)}

# The command first: an unknown one installs and builds nothing.
usage="usage: bash build.sh [run|test|sanitize|fuzz|format-check|windows|windows-test]"
case "${1:-run}" in
run | test | sanitize | fuzz | format-check | windows | windows-test) ;;
-h | --help | help) echo "$usage"; exit 0 ;;
*) echo "build.sh: unknown command \"$1\"" >&2; echo "$usage" >&2; exit 2 ;;
esac

packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev
          fonts-liberation fontconfig qt6-translations-l10n
          libqt6sql6-sqlite libqt6sql6-psql libpq-dev libsqlite3-dev python3 dpkg-dev file
          libcups2-dev libzip-dev zlib1g-dev pkg-config xdg-utils unzip
          qt6-charts-dev libqt6opengl6-dev gmt-gshhg-low netcdf-bin)
# The real-session tests (tests/session/) run the program in an X server of their own with a
# window manager, type and click through the X server and read the screen.
case "${1:-run}" in test) packages+=(xvfb xauth openbox xdotool x11-utils imagemagick xclip) ;; esac
# The tests of the operator's database start a PostgreSQL server of their own (a throw-away
# cluster); running the program needs none (the group's server is elsewhere).
case "${1:-run}" in test | sanitize) packages+=(postgresql) ;; esac
# The sanitizer build and the fuzz targets use clang, its sanitizer and libFuzzer run-time
# libraries, and llvm-symbolizer for readable reports.
case "${1:-run}" in sanitize | fuzz) packages+=(clang libclang-rt-14-dev llvm) ;; esac
# The formatting check: the committed .clang-format over every tracked C++ file.
case "${1:-run}" in format-check) packages+=(clang-format git) ;; esac
# The Windows build: the mingw-w64 cross-compilers (POSIX threads), Debian's zlib for mingw-w64,
# and for its test Wine, an X server, a window manager and the X tools that read and drive it.
case "${1:-run}" in
windows | windows-test)
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
               mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64 xvfb xauth openbox x11-utils
               xdotool imagemagick poppler-utils) ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        # A normal user installs through sudo; without it, say what to install and how.
        if ! command -v sudo >/dev/null 2>&1; then
            echo "The build needs these Debian packages, which are not installed:" >&2
            echo "    ${missing[*]}" >&2
            echo "This user cannot install them (no sudo). As root, run:" >&2
            echo "    apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
            echo "then run this command again." >&2
            exit 1
        fi
        sudo_cmd=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Printing tests: a real CUPS queue "MorvexTest" on the cups-pdf back end, and poppler-utils to
# read PDF files back. Set up when this user may (root, or sudo without a password); otherwise
# the tests that need them skip and say why. Every wait is bounded, so a broken CUPS cannot
# hang the run.
setup_print_tests() {
    local sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! sudo -n true 2>/dev/null; then
            echo "Printing tests: no root and no password-less sudo; CUPS is left as it is."
            return 0
        fi
        sudo_cmd=(sudo -n)
    fi
    local need=() p
    for p in cups printer-driver-cups-pdf poppler-utils; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
    done
    if [ ${#need[@]} -gt 0 ]; then
        echo "Installing for the printing tests: ${need[*]}"
        if ! { timeout 600 "${sudo_cmd[@]}" apt-get update &&
               DEBIAN_FRONTEND=noninteractive timeout 900 "${sudo_cmd[@]}" \
                   apt-get install -y --no-install-recommends "${need[@]}"; }; then
            echo "Printing tests: could not install ${need[*]}."
            return 0
        fi
    fi
    if ! timeout 10 lpstat -r 2>/dev/null | grep -q "is running"; then
        # cupsd puts itself in the background once it listens.
        timeout 30 "${sudo_cmd[@]}" /usr/sbin/cupsd || true
        local i
        for i in $(seq 1 40); do
            timeout 5 lpstat -r 2>/dev/null | grep -q "is running" && break
            sleep 0.25
        done
    fi
    if ! timeout 10 lpstat -r 2>/dev/null | grep -q "is running"; then
        echo "Printing tests: the CUPS scheduler did not start."
        return 0
    fi
    if ! timeout 10 lpstat -p MorvexTest >/dev/null 2>&1; then
        timeout 60 "${sudo_cmd[@]}" lpadmin -p MorvexTest -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E \
            2>/dev/null || echo "Printing tests: could not add the CUPS queue MorvexTest."
    fi
    timeout 10 "${sudo_cmd[@]}" cupsenable MorvexTest 2>/dev/null || true
    timeout 10 "${sudo_cmd[@]}" cupsaccept MorvexTest 2>/dev/null || true
}

# bash build.sh sanitize: every test again, built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-sanitize/; any report fails the test.
# bash build.sh fuzz: builds the fuzz targets into build-fuzz/ (tests/fuzz/run.sh runs them).
# The Windows build cross-builds Qt and libzip from Debian's source packages: apt needs a deb-src
# entry for bookworm, on the mirror the machine already uses for bookworm's binary packages.
debian_mirror() {
    local uri=
    # deb822 files: the first stanza of Types "deb" whose Suites hold bookworm.
    if compgen -G "/etc/apt/sources.list.d/*.sources" >/dev/null; then
        uri=$(awk 'BEGIN { RS = ""; FS = "\n" }
            { types = ""; suites = ""; uris = ""
              for (i = 1; i <= NF; i++) {
                  line = $i; gsub(/\t/, " ", line)
                  if (line ~ /^Types:/) types = " " substr(line, 7) " "
                  else if (line ~ /^Suites:/) suites = " " substr(line, 8) " "
                  else if (line ~ /^URIs:/) uris = substr(line, 6)
              }
              if (types ~ / deb / && suites ~ / bookworm / && uris != "") { split(uris, u, " "); print u[1]; exit } }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null)
    fi
    # One-line entries: "deb [options] URI bookworm main".
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" { for (i = 2; i < NF; i++) if ($i ~ /:\/\// && $(i + 1) == "bookworm") { print $i; exit } }' \
            /etc/apt/sources.list)
    fi
    echo "${uri:-http://deb.debian.org/debian}"
}
ensure_debian_sources() {
    [ -n "$(apt-cache showsrc qt6-base 2>/dev/null | sed -n '/^Version:/p')" ] && return 0
    local sudo_cmd=() mirror
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    mirror=$(debian_mirror)
    echo "Adding a deb-src entry for bookworm on $mirror: /etc/apt/sources.list.d/morvex-deb-src.sources"
    printf '%s\n' 'Types: deb-src' "URIs: $mirror" \
        'Suites: bookworm bookworm-updates' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/morvex-deb-src.sources >/dev/null
    "${sudo_cmd[@]}" apt-get update
}

case "${1:-run}" in
format-check)
    # Reports every file that clang-format would change, and fails on the first.
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    echo "Formatting: every tracked C++ file is as .clang-format has it."
    exit 0 ;;
windows)
    ensure_debian_sources
    prefix=$(MORVEX_QT_JOBS=${MORVEX_QT_JOBS:-6} bash packaging/windows/build-deps.sh | tail -n 1)
    exec bash packaging/windows/build-windows.sh "$prefix" "$jobs" ;;
windows-test)
    exec bash packaging/windows/wine-test.sh ;;
sanitize)
    sanitize_dir=${MORVEX_SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_SANITIZE=ON -DMORVEX_WERROR=ON >/dev/null
    cmake --build "$sanitize_dir" --parallel "$jobs"
    setup_print_tests
    cd "$sanitize_dir" && exec ctest --output-on-failure --parallel "$jobs" ;;
fuzz)
    fuzz_dir=${MORVEX_FUZZ_BUILD_DIR:-build-fuzz}
    cmake -S . -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_FUZZ=ON -DMORVEX_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
    exec cmake --build "$fuzz_dir" --parallel "$jobs" --target morvex_fuzz_targets ;;
esac

build_dir=${MORVEX_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEX_WERROR=ON >/dev/null
cmake --build "$build_dir" --parallel "$jobs"

case "${1:-run}" in
run) exec "$build_dir/morvex" ;;
test) setup_print_tests; cd "$build_dir" && exec ctest --output-on-failure --parallel "$jobs" ;;
esac
