#!/usr/bin/env bash
# Qt 6 and libzip for 64-bit Windows, cross-built once from Debian's own source packages with
# mingw-w64, into a cache folder outside the checkout:
#     ${MORVEX_WINDOWS_CACHE:-~/.cache/morvex-windows}/deps-<recipe hash>
# The hash covers this script, the toolchain file, the source package versions and the
# compiler, so a change to any of them builds a fresh prefix and an unchanged recipe reuses it.
#
#     bash packaging/windows/build-deps.sh            builds the prefix when missing, prints it
#     bash packaging/windows/build-deps.sh --prefix   prints the prefix it would use
#
# The build log goes to stderr; the last line on stdout is the prefix. MORVEX_QT_JOBS caps the
# compile jobs (default 6). Needs the Debian packages build.sh windows installs and a deb-src
# entry for bookworm (build.sh adds one when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
toolchain=$here/mingw-w64-x86_64.cmake
cache=${MORVEX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvex-windows}
jobs=${MORVEX_QT_JOBS:-6}

# Source versions as apt would fetch them now: a Debian update is a new recipe.
source_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ && v == "" { v = $2 } END { print v }'
}
qt_version=$(source_version qt6-base)
libzip_version=$(source_version libzip)
if [ -z "$qt_version" ] || [ -z "$libzip_version" ]; then
    echo "No Debian source for qt6-base or libzip: is there a deb-src entry, and apt-get update?" >&2
    exit 1
fi
host_tools=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
if [ "${host_tools%%+*}" != "${qt_version%%+*}" ]; then
    echo "Qt host tools $host_tools do not match the Qt source $qt_version." >&2
    exit 1
fi
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -1)
zlib=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
recipe=$( { cat "$0" "$toolchain"; echo "$qt_version $libzip_version $host_tools $compiler $zlib"; } |
          sha256sum | cut -c1-16)
prefix=$cache/deps-$recipe

if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/.complete" ]; then
    echo "Qt for Windows: reusing $prefix" >&2
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache"
# One build at a time per cache; a second caller waits and then reuses the result.
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
work=$cache/work-$recipe
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
started=$(date +%s)
export MORVEX_WINDOWS_PREFIX=$prefix

{
    cd "$work"
    echo "Qt for Windows: fetching the Debian sources qt6-base $qt_version and libzip $libzip_version"
    apt-get source -q qt6-base libzip
    qt_src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
    zip_src=$(find "$work" -maxdepth 1 -type d -name 'libzip-*' | head -1)

    # Qt: Core, Gui, Widgets, PrintSupport, Concurrent and Test with the windows platform
    # plug-in. The Debian source has neither the wintab headers (tablet events) nor the
    # bundled SQLite (Sql), and the program needs neither network, D-Bus nor OpenGL.
    host_cmake=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")
    cmake -S "$qt_src" -B "$work/qt-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="$(dirname "$host_cmake")" \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
        -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_tabletevent=OFF
    cmake --build "$work/qt-build" --parallel "$jobs"
    cmake --install "$work/qt-build"

    # libzip for the send bundle, on Debian's mingw-w64 zlib; no encryption, no other methods.
    cmake -S "$zip_src" -B "$work/zip-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DBUILD_SHARED_LIBS=ON \
        -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    cmake --build "$work/zip-build" --parallel "$jobs"
    cmake --install "$work/zip-build"

    echo "Qt for Windows: built in $(( $(date +%s) - started )) s into $prefix"
    echo "recipe $recipe: qt6-base $qt_version, libzip $libzip_version, $compiler, built in $(( $(date +%s) - started )) s" \
        >"$prefix/.complete"
} >&2
rm -rf "$work"
# Builds of earlier recipes are of no more use.
find "$cache" -mindepth 1 -maxdepth 1 -type d -name 'deps-*' ! -name "deps-$recipe" -exec rm -rf {} +
echo "$prefix"
