#!/usr/bin/env bash
# Cross-builds morvex.exe and morvex-tool.exe against the Qt for Windows of build-deps.sh and
# makes the ZIP an installer unpacks and runs: the two programs, every DLL and Qt plug-in they
# load (found by walking their imports, nothing else), qt.conf, Qt's Spanish and Catalan
# button texts, and LEEME.txt (packaging/windows/LEEME.txt, for Notepad); and the Windows
# Installer package of the same files.
#     bash packaging/windows/build-windows.sh PREFIX JOBS      (bash build.sh windows runs it)
# Leaves build-windows/Morvex-<version>-windows-x64.zip and Morvex-<version>-windows-x64.msi.
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$1
jobs=${2:-4}
here=$PWD/packaging/windows
build=${MORVEX_WINDOWS_BUILD_DIR:-build-windows}
triplet=x86_64-w64-mingw32
export MORVEX_WINDOWS_PREFIX=$prefix
# pkg-config (libzip's, for the send bundle) looks at the Windows libraries only, never at Linux's.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:/usr/$triplet/lib/pkgconfig
unset PKG_CONFIG_PATH PKG_CONFIG_SYSROOT_DIR

# A build folder made against another Qt prefix starts afresh (CMake keeps its first toolchain).
if [ -f "$build/CMakeCache.txt" ] && [ "$(cat "$build/.qt-prefix" 2>/dev/null)" != "$prefix" ]; then
    rm -rf "$build"
fi
mkdir -p "$build"
echo "$prefix" >"$build/.qt-prefix"
cmake -S . -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DMORVEX_WERROR=ON >/dev/null
# The programs, and the tests that windows-test runs under Wine (the platform layer; the mail
# hand-off, with its stand-in MAPI32.DLL): the tests are not part of the ZIP.
cmake --build "$build" --parallel "$jobs" --target morvex morvex-tool tst_platform_win tst_mail_win mapi32_double

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=Morvex-$version-windows-x64
stage=$build/zip/$name
rm -rf "$build/zip" "$build/$name.zip"
mkdir -p "$stage"
cp "$build/morvex.exe" "$build/tools/morvex-tool.exe" "$stage/"

# The plug-ins Qt loads by name, which no import table shows: the Windows platform (also
# morvex-tool's, for its PDF reports), the native style, the JPEG and icon decoders of the
# picture archive. (Windows' printers are in Qt6PrintSupport.dll itself.)
plugins=(platforms/qwindows.dll styles/qwindowsvistastyle.dll
         imageformats/qjpeg.dll imageformats/qico.dll)
for p in "${plugins[@]}"; do
    mkdir -p "$stage/plugins/$(dirname "$p")"
    cp "$prefix/plugins/$p" "$stage/plugins/$p"
done
printf '[Paths]\r\nPrefix = .\r\nPlugins = plugins\r\nTranslations = translations\r\n' >"$stage/qt.conf"
mkdir -p "$stage/translations"
cp /usr/share/qt6/translations/qtbase_es.qm /usr/share/qt6/translations/qtbase_ca.qm "$stage/translations/"

# Dependency walk: each import of a program, a plug-in or a DLL already taken is looked for in
# the cross-built libraries and the compiler's run-time; what is found there is copied (and
# walked in turn), what is not must be one of Windows' own DLLs, as Wine has them, or one of
# Windows' API sets (api-ms-win-*, which the system's loader maps onto its own DLLs).
search=("$prefix/bin" "$(dirname "$($triplet-g++-posix -print-libgcc-file-name)")" "/usr/$triplet/lib")
wine_system=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
declare -A seen=()
queue=("$stage/morvex.exe" "$stage/morvex-tool.exe")
for p in "${plugins[@]}"; do queue+=("$stage/plugins/$p"); done
missing=()
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    while read -r dll; do
        key=${dll,,}
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        found=""
        for dir in "${search[@]}"; do
            [ -f "$dir/$dll" ] && { found=$dir/$dll; break; }
        done
        if [ -n "$found" ]; then
            cp "$found" "$stage/$dll"
            queue+=("$stage/$dll")
        elif [ ! -f "$wine_system/$key" ] && [[ $key != api-ms-win-* ]]; then
            missing+=("$dll (needed by $(basename "$file"))")
        fi
    done < <($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
if [ ${#missing[@]} -gt 0 ]; then
    printf 'Not found, and not a Windows DLL: %s\n' "${missing[@]}" >&2
    exit 1
fi
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $triplet-strip --strip-unneeded {} +

# The installer's instructions, for Notepad: plain text in UTF-8 with a byte-order mark (which
# every Notepad reads as UTF-8) and Windows' line ends.
{ printf '\xef\xbb\xbf'; sed "s/@VERSION@/$version/g; s/\r$//; s/$/\r/" "$here/LEEME.txt"; } >"$stage/LEEME.txt"

(cd "$build/zip" && python3 -m zipfile -c "../$name.zip" "$name")
echo "$build/$name.zip: $(stat -c %s "$build/$name.zip") bytes, $(find "$stage" -type f | wc -l) files"

# The Windows Installer package of the same files (packaging/windows/make-msi.py says what it
# does), with the program's icon for the Start menu and the installed-programs list.
bash "$here/make-msi.sh" "$stage" "$version" "$build/$name.msi"
