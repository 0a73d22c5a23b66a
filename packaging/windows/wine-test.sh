#!/usr/bin/env bash
# The Windows build under Wine, in a throw-away Wine prefix and on an X server of its own:
#   - morvex-tool.exe against the Linux morvex-tool: record write and record show --json on a
#     table of records (accents, the euro sign, the full width of a field), archive pack of a
#     folder of pictures: byte-identical files and output;
#   - morvex.exe from the unpacked ZIP: the Catalan first-run greeting, then the host window
#     with its title; closed through the window manager it ends by itself and leaves a
#     4564-byte record; a second start shows no greeting; a copy killed without closing leaves
#     its lock behind, and the next start recognises it as stale;
#   - the test of the Windows platform layer (tests/platform/tst_platform_win.cpp);
#   - a screenshot of the editor under Wine (build-windows/wine-editor.png);
#   - the mail hand-off through Simple MAPI (tests/platform/tst_mail_win.cpp), with a recording
#     MAPI32.DLL and with none;
#   - a program folder the user may not write: the box names the reason in Spanish and Catalan,
#     and the incident goes to %APPDATA%\Morvex;
#   - the MSI package: installed with msiexec /qn into %LOCALAPPDATA%\Programs\Morvex, started
#     from its Start-menu shortcut's target, upgraded by a package of a higher version, and
#     uninstalled, leaving the user's data and settings.
# Every test function a Qt test skips is listed with its name and reason ("SKIP: ...").
#     bash packaging/windows/wine-test.sh          (bash build.sh windows-test runs it)
# Needs build-windows/ from bash build.sh windows and the Linux morvex-tool (built here).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${MORVEX_WINDOWS_BUILD_DIR:-build-windows}
zip=$(ls "$build"/Morvex-*-windows-x64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || { echo "No ZIP in $build: run bash build.sh windows first." >&2; exit 1; }

if [ -z "${MORVEX_WINE_INNER:-}" ]; then
    # The Linux tool to compare with.
    linux_build=${MORVEX_BUILD_DIR:-build}
    cmake -S . -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$linux_build" --parallel "${MORVEX_JOBS:-4}" --target morvex-tool >/dev/null
    work=$(mktemp -d)
    trap 'WINEPREFIX="$work/prefix" timeout 30 wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
    # A display number of its own (-a), never a fixed one.
    MORVEX_WINE_INNER=1 MORVEX_WINE_WORK=$work MORVEX_LINUX_TOOL=$root/$linux_build/tools/morvex-tool \
        timeout 900 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" bash "$0"
    exit $?
fi

work=$MORVEX_WINE_WORK
linux_tool=$MORVEX_LINUX_TOOL
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer windows when the prefix is made.
export WINEDLLOVERRIDES="mscoree,mshtml="
failures=0
pass() { echo "PASS: $*"; }
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    # What was on the screen then: the windows' titles and a picture.
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null || true); do
        echo "    window: $(xdotool getwindowname "$w" 2>/dev/null || true)"
    done
    import -window root "$root/$build/wine-failure-$failures.png" 2>/dev/null || true
}

# Every test function a Qt test skipped, with its name and its reason, from its text output ($1):
#     SKIP: tst_platform_win linkIsRefused(): this system makes no symbolic link ...
# With MORVEX_REQUIRE_ALL=1 (as .ci/run sets it) a skip fails, unless it is one of what Wine
# cannot do at all, named here: it makes no symbolic links or junctions (CreateSymbolicLinkW
# answers yes and makes none; FSCTL_SET_REPARSE_POINT is not supported).
wine_cannot=("tst_platform_win linkIsRefused()")
skipped() {
    local line name known
    while read -r line; do
        echo "SKIP: $2 $line"
        name="$2 ${line%%:*}"
        known=0
        for w in "${wine_cannot[@]}"; do [ "$w" = "$name" ] && known=1; done
        if [ "${MORVEX_REQUIRE_ALL:-0}" = 1 ] && [ "$known" = 0 ]; then
            fail "$name skipped, and MORVEX_REQUIRE_ALL=1 asks for every test to run"
        fi
    done < <(tr -d '\r' <"$1" 2>/dev/null | sed -n 's/^SKIP   : [A-Za-z_]*::\([^ ]*\) \(.*\)$/\1: \2/p')
}

# Waits up to $2 seconds for a condition (a command), checking every 0.2 s.
wait_for() {
    local what=$1 limit=$2 end
    end=$(($(date +%s%N) + limit * 1000000000))
    until eval "$what"; do
        [ "$(date +%s%N)" -lt "$end" ] || return 1
        sleep 0.2
    done
}

openbox >/dev/null 2>&1 &
openbox_pid=$!
trap 'kill $openbox_pid 2>/dev/null || true' EXIT

echo "Making the Wine prefix..."
timeout 300 wineboot --init >/dev/null 2>&1
timeout 60 wineserver -w
# Arial, as every Windows has it: the metric-compatible Liberation Sans in the prefix's font
# folder, and Wine's replacement of Arial by it (which font lists and look-ups then show as
# "Arial"; Windows' own FontSubstitutes are not looked at by Qt). Version 2 of the font
# (fonts-liberation2, fetched once into the cache and unpacked there, not installed: the
# machine's own fonts stay as they are): with version 1 (fonts-liberation) Wine draws no
# capital I at the editor's size, "Imprimir" shows as "mprimir".
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
font_cache=${MORVEX_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/morvex-windows}/fonts-liberation2
if ! ls "$font_cache"/LiberationSans-*.ttf >/dev/null 2>&1; then
    mkdir -p "$font_cache"
    (cd "$work" && timeout 120 apt-get download -q fonts-liberation2 >/dev/null 2>&1 &&
        dpkg-deb -x fonts-liberation2_*.deb fonts2 &&
        cp fonts2/usr/share/fonts/truetype/liberation2/LiberationSans-*.ttf "$font_cache/") ||
        echo "(fonts-liberation2 could not be fetched: Liberation Sans 1 stands in)"
fi
if ls "$font_cache"/LiberationSans-*.ttf >/dev/null 2>&1; then
    cp "$font_cache"/LiberationSans-*.ttf "$fonts/"
else
    cp /usr/share/fonts/truetype/liberation/LiberationSans-*.ttf "$fonts/"
fi
timeout 60 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' \
    /v Arial /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1
timeout 60 wineserver -w

program=$WINEPREFIX/drive_c/Morvex
mkdir -p "$program"
(cd "$work" && python3 -m zipfile -e "$OLDPWD/$zip" unpacked)
cp -r "$work"/unpacked/*/. "$program/"
tool() { timeout 120 wine "$program/morvex-tool.exe" "$@"; }

# --- the Windows platform layer's own test (file rules, data file, registry, lock) -------------
qt_prefix=$(cat "$root/$build/.qt-prefix")
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
if WINEPATH="$qt_prefix/bin;$gcc_dlls;/usr/x86_64-w64-mingw32/lib" timeout 300 \
    wine "$root/$build/tests/platform/tst_platform_win.exe" -o 'C:\platform-test.txt,txt' >/dev/null 2>&1; then
    pass "tst_platform_win: $(grep '^Totals' "$WINEPREFIX/drive_c/platform-test.txt" 2>/dev/null || true)"
    skipped "$WINEPREFIX/drive_c/platform-test.txt" tst_platform_win
else
    fail "tst_platform_win"
    grep -v '^PASS' "$WINEPREFIX/drive_c/platform-test.txt" 2>/dev/null || true
fi

# --- morvex-tool: the same bytes as on Linux ----------------------------------------------------
records=(
    '{}'
    '{"Instaladora_empresa": "Antenas Martí i Fills", "Instaladora_localidad": "Lleida"}'
    '{"Instaladora_empresa": "Señal Añón", "Instaladora_observaciones": "Coste de la visita: 45 € más IVA; ñ, ç, à, ü, ¿?"}'
    '{"Instaladora_empresa": "ÀÉÍÒÚ àéíòú ÇÑ €€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€€"}'
)
for i in "${!records[@]}"; do
    dir=$work/record$i
    mkdir -p "$dir"
    printf '%s' "${records[$i]}" | "$linux_tool" record write "$dir/linux.dat" >"$dir/linux-write.out" 2>&1 ||
        echo "(linux record write $i: exit $?)" >>"$dir/linux-write.out"
    printf '%s' "${records[$i]}" | tool record write 'C:\Morvex\r.dat' >"$dir/wine-write.out" 2>&1 ||
        echo "(linux record write $i: exit $?)" >>"$dir/wine-write.out"
    cp "$program/r.dat" "$dir/wine.dat" 2>/dev/null || true
    if [ -f "$dir/linux.dat" ] && cmp -s "$dir/linux.dat" "$dir/wine.dat"; then
        pass "record write $i: the same $(stat -c %s "$dir/linux.dat") bytes"
    else
        fail "record write $i: the files differ"; cat "$dir/wine-write.out"
    fi
    "$linux_tool" record show --json "$dir/linux.dat" >"$dir/linux.json" 2>&1 || true
    cp "$dir/linux.dat" "$program/show.dat"
    tool record show --json 'C:\Morvex\show.dat' >"$dir/wine.json" 2>&1 || true
    if cmp -s "$dir/linux.json" "$dir/wine.json" && [ -s "$dir/linux.json" ]; then
        pass "record show --json $i: the same output"
    else
        fail "record show --json $i: the outputs differ"; diff "$dir/linux.json" "$dir/wine.json" | head -5 || true
    fi
    rm -f "$program/r.dat" "$program/show.dat"
done

# The report: its text is broken into the lines the editor's font (Arial) gives, so the same
# text on both sides says the two Arials measure alike; and the PDF file ("Archivo PDF").
cp "$work/record2/linux.dat" "$program/report.dat"
"$linux_tool" report "$work/record2/linux.dat" >"$work/linux-report.txt" 2>/dev/null || true
tool report 'C:\Morvex\report.dat' >"$work/wine-report.txt" 2>/dev/null || true
# The last line names the time of printing, which may differ by a second between the two runs.
sed -i 's/^\(Imprimido el .* a las \)[0-9:]*/\1(time)/' "$work/linux-report.txt" "$work/wine-report.txt"
if [ -s "$work/linux-report.txt" ] && cmp -s "$work/linux-report.txt" "$work/wine-report.txt"; then
    pass "report: the same $(($(wc -l <"$work/linux-report.txt") + 1)) lines"
else
    fail "report: the texts differ"; diff "$work/linux-report.txt" "$work/wine-report.txt" | head -8 || true
fi
tool report 'C:\Morvex\report.dat' --pdf 'C:\Morvex\informe.pdf' >/dev/null 2>&1 || true
if [ "$(head -c 5 "$program/informe.pdf" 2>/dev/null)" = "%PDF-" ] &&
    pdftotext "$program/informe.pdf" - 2>/dev/null | grep -q "45 € más IVA"; then
    pass "report --pdf: a PDF file with the report's text"
else
    fail "report --pdf: no PDF file with the report's text"
fi
rm -f "$program/report.dat" "$program/informe.pdf"

# The send bundle (ZIP through libzip): made on each side, checked on the other.
mkdir -p "$program/Envio" "$work/envio"
cp "$work/record2/linux.dat" "$program/Envio/Morvex_datos.dat"
cp "$work/record2/linux.dat" "$work/envio/Morvex_datos.dat"
tool bundle 'C:\Morvex\Envio' --out 'C:\Morvex\envio-wine.zip' >/dev/null 2>&1 || true
"$linux_tool" bundle "$work/envio" --out "$work/envio-linux.zip" >/dev/null 2>&1 || true
cp "$work/envio-linux.zip" "$program/envio-linux.zip" 2>/dev/null || true
if [ -f "$program/envio-wine.zip" ] && "$linux_tool" bundle check "$program/envio-wine.zip" >/dev/null 2>&1; then
    pass "bundle: made under Wine, checked on Linux"
else
    fail "bundle: the Windows bundle does not pass the Linux check"
fi
if tool bundle check 'C:\Morvex\envio-linux.zip' >/dev/null 2>&1; then
    pass "bundle: made on Linux, checked under Wine"
else
    fail "bundle: the Linux bundle does not pass the Windows check"
fi
rm -rf "$program/Envio" "$program/envio-wine.zip" "$program/envio-linux.zip"

pictures=$program/Capturas
mkdir -p "$pictures"
convert -size 64x48 gradient:blue-white "$pictures/medidor 1.jpg"
convert -size 32x32 xc:red "$pictures/icono.ico"
convert -size 20x10 xc:green "$pictures/Señal_añón.jpg"
"$linux_tool" archive pack "$pictures" "$work/linux-picture.dat" >/dev/null
tool archive pack 'C:\Morvex\Capturas' 'C:\Morvex\wine-picture.dat' >/dev/null 2>&1 || true
if cmp -s "$work/linux-picture.dat" "$program/wine-picture.dat"; then
    pass "archive pack: the same $(stat -c %s "$work/linux-picture.dat") bytes"
else
    fail "archive pack: the archives differ"
fi
rm -rf "$pictures" "$program/wine-picture.dat"

# --- morvex.exe -----------------------------------------------------------------------------------
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true; }
host_title_catalan='Grup de Treball  Pelnor  ENGINYERIA    { Morvex }   Ver.  1.2.4'
morvex_pid=""
# Starts morvex.exe: the ZIP's, or the one at the path given, in its own folder.
start_morvex() {
    local exe=${1:-$program/morvex.exe}
    (cd "$(dirname "$exe")" && exec wine "$exe") >"$work/morvex.log" 2>&1 &
    morvex_pid=$!
}
wait_exit() { wait_for "! kill -0 $morvex_pid 2>/dev/null" "$1"; }
# Closes the host window as a user does, through the window manager (Alt+F4, which Wine turns
# into the window's close request), and waits for the program to end. A key that comes while
# the window is still settling is lost, so it is pressed again, but only while no other window
# (a box asking something) is up. False when the program does not end.
close_host() {
    local host w
    for _ in $(seq 1 10); do
        kill -0 "$morvex_pid" 2>/dev/null || return 0
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == *"Pelnor"* ]] || return 1
        done
        host=$(window_named "Pelnor")
        [ -n "$host" ] && xdotool windowactivate --sync "$host" key --clearmodifiers alt+F4 2>/dev/null || true
        wait_exit 3 && return 0
    done
    return 1
}

# First start: the greeting, then the editor.
started=$(date +%s%N)
start_morvex
if wait_for '[ -n "$(window_named "^Morvex$")" ]' 120; then
    pass "first start: the greeting \"Morvex\" after $((($(date +%s%N) - started) / 1000000)) ms"
    # Its OK button, pressed with the keyboard as a user would; again while the box is there
    # (a window that is still being mapped can miss the key).
    for _ in $(seq 1 40); do
        box=$(window_named '^Morvex$')
        [ -n "$box" ] || break
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
        sleep 0.5
    done
else
    fail "first start: no greeting"
fi
if wait_for '[ -n "$(window_named "Pelnor  ENGINYERIA")" ]' 60; then
    host=$(window_named "Pelnor  ENGINYERIA")
    title=$(xdotool getwindowname "$host" 2>/dev/null || true)
    [ "$title" = "$host_title_catalan" ] && pass "the host window: \"$title\"" ||
        fail "the host window's title is \"$title\""
    sleep 1 # the gradient and the controls are painted
    import -window root "$root/$build/wine-editor.png"
    pass "screenshot: $build/wine-editor.png"
    if close_host; then pass "closed: the program ended by itself"; else fail "the program did not end"; fi
else
    fail "first start: no host window"
    xdotool search --name . getwindowname %@ 2>/dev/null | sort -u | head -20
fi
size=$(stat -c %s "$program/Morvex_datos.dat" 2>/dev/null || echo none)
[ "$size" = 4564 ] && pass "Morvex_datos.dat: 4564 bytes" || fail "Morvex_datos.dat: $size bytes"
kill "$morvex_pid" 2>/dev/null || true
timeout 60 wineserver -w || true

# Second start: no greeting; the start-up time, until the host window is on the screen.
started=$(date +%s%N)
start_morvex
if wait_for '[ -n "$(window_named "Pelnor  ENGINYERIA")" ]' 60; then
    pass "second start: the host window after $((($(date +%s%N) - started) / 1000000)) ms"
    [ -z "$(window_named '^Morvex$')" ] && pass "second start: no greeting" || fail "second start: a box \"Morvex\""
else
    fail "second start: no host window"
fi
[ -f "$program/Morvex.lock" ] && pass "Morvex.lock while running" || fail "no Morvex.lock while running"
# A second copy meanwhile: the running one's lock holds, the second says so and ends.
first_pid=$morvex_pid
start_morvex
if wait_for '[ -n "$(window_named "^Morvex$")" ]' 60; then
    pass "a second copy: the box \"Morvex\" (already open)"
    for _ in $(seq 1 40); do
        box=$(window_named '^Morvex$')
        [ -n "$box" ] || break
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
        sleep 0.5
    done
    wait_exit 30 && pass "the second copy ended" || fail "the second copy did not end"
else
    fail "a second copy: no box saying the program is already open"
fi
kill "$morvex_pid" 2>/dev/null || true
morvex_pid=$first_pid
# Killed: no close handling runs, the lock stays behind.
kill -KILL "$morvex_pid" 2>/dev/null || true
wait "$morvex_pid" 2>/dev/null || true
timeout 60 wineserver -w || true
[ -f "$program/Morvex.lock" ] && pass "killed: Morvex.lock left behind" || fail "killed: no lock left to test"

started=$(date +%s%N)
start_morvex
if wait_for '[ -n "$(window_named "Pelnor  ENGINYERIA")" ] || [ -n "$(window_named "^Morvex$")" ]' 60 &&
    [ -n "$(window_named "Pelnor  ENGINYERIA")" ]; then
    pass "after the kill: the stale lock is recognised, the editor opens ($((($(date +%s%N) - started) / 1000000)) ms)"
    close_host && pass "closed again" || fail "the program did not end"
else
    fail "after the kill: the program says it is already open"
fi
[ ! -f "$program/Morvex.lock" ] && pass "closed: Morvex.lock removed" || fail "closed: Morvex.lock still there"
kill "$morvex_pid" 2>/dev/null || true

timeout 60 wineserver -k 2>/dev/null || true

# Presses Return on the box "Morvex" until it is gone.
dismiss_box() {
    local box
    for _ in $(seq 1 40); do
        box=$(window_named '^Morvex$')
        [ -n "$box" ] || return 0
        xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
        sleep 0.5
    done
    return 1
}
# The text of the box "Morvex", as Ctrl+C in a message box copies it to the clipboard.
box_text() {
    local box
    box=$(window_named '^Morvex$')
    [ -n "$box" ] || return 1
    printf '' | xclip -selection clipboard 2>/dev/null || true
    for _ in $(seq 1 20); do
        xdotool windowactivate --sync "$box" key --clearmodifiers ctrl+c 2>/dev/null || true
        sleep 0.3
        xclip -o -selection clipboard 2>/dev/null | tr -d '\r' | grep -q . && break
    done
    xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
}
set_language() {
    timeout 60 wine reg add 'HKCU\Software\Morvex\Sorvek\Pasword' /v Sorvekhijo /t REG_SZ /d "$1" /f >/dev/null 2>&1
}
wine_user=$(id -un)
appdata=$WINEPREFIX/drive_c/users/$wine_user/AppData/Roaming
localappdata=$WINEPREFIX/drive_c/users/$wine_user/AppData/Local

# --- the mail hand-off through Simple MAPI: a recording MAPI32.DLL, then none ------------------
# Windows finds a MAPI32.DLL beside the program before the system's; Wine prefers its own unless
# told to load the one found first (mapi32=n), as Windows does.
mailtest=$WINEPREFIX/drive_c/mailtest
mkdir -p "$mailtest"
cp "$root/$build/tests/platform/tst_mail_win.exe" "$root/$build/tests/platform/mapi-double/MAPI32.dll" "$mailtest/"
run_mail_test() {
    WINEDLLOVERRIDES="mscoree,mshtml=;mapi32=$1" WINEPATH="$qt_prefix/bin;$gcc_dlls;/usr/x86_64-w64-mingw32/lib" \
        QT_PLUGIN_PATH="Z:$qt_prefix/plugins" timeout 300 wine 'C:\mailtest\tst_mail_win.exe' "${@:3}" \
        -o "C:\\mailtest\\$2.txt,txt" >/dev/null 2>&1
}
if run_mail_test n present handedToTheMailProgram refusedByTheMailProgram; then
    pass "tst_mail_win, the mail program's MAPI32.DLL: $(tr -d '\r' <"$mailtest/present.txt" | grep '^Totals')"
    skipped "$mailtest/present.txt" tst_mail_win
else
    fail "tst_mail_win, the mail program's MAPI32.DLL"
    tr -d '\r' <"$mailtest/present.txt" 2>/dev/null | grep -v '^PASS\|^QWARN\|^QCRITICAL' || true
fi
rm -f "$mailtest/MAPI32.dll"
if run_mail_test d absent noMailProgram; then
    pass "tst_mail_win, no MAPI32.DLL: $(tr -d '\r' <"$mailtest/absent.txt" | grep '^Totals')"
    skipped "$mailtest/absent.txt" tst_mail_win
else
    fail "tst_mail_win, no MAPI32.DLL"
    tr -d '\r' <"$mailtest/absent.txt" 2>/dev/null | grep -v '^PASS\|^QWARN\|^QCRITICAL' || true
fi
timeout 60 wineserver -w || true

# --- a program folder this user may not write: the data goes to %APPDATA%\Morvex -----------------
# The box names the reason in the editor's language. As root, which writes anywhere, the Wine
# server (which opens the files for the programs) runs without the right to pass over a file's
# permissions.
limited_server() {
    timeout 60 wineserver -k 2>/dev/null || true
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --bounding-set -dac_override,-dac_read_search,-fowner wineserver -p
    else
        wineserver -p
    fi
}
chmod -R a-w "$program"
readonly_cases=(
    "Castellano|Motivo: no hay permiso para escribir|El Morvex guardará todos sus archivos en la carpeta"
    "Castalan|Motiu: no hi ha permís per escriure|El Morvex desarà tots els seus arxius a la carpeta"
)
for case in "${readonly_cases[@]}"; do
    IFS='|' read -r language reason moved <<<"$case"
    limited_server
    set_language "$language"
    rm -rf "$appdata/Morvex"
    start_morvex
    if wait_for '[ -n "$(window_named "^Morvex$")" ]' 60; then
        text=$(box_text || true)
        import -window root "$root/$build/wine-readonly-$language.png" 2>/dev/null || true
        if grep -qF "$reason" <<<"$text" && grep -qF "$moved" <<<"$text" &&
            grep -qF 'C:\users\'"$wine_user"'\AppData\Roaming\Morvex' <<<"$text"; then
            pass "read-only program folder ($language): \"$(grep -F "$reason" <<<"$text")\""
        else
            fail "read-only program folder ($language): the box says: $text"
        fi
        dismiss_box || true
        if wait_for '[ -n "$(window_named "Pelnor")" ]' 60 && close_host; then
            [ -f "$appdata/Morvex/Morvex_datos.dat" ] &&
                pass "read-only program folder ($language): the incident in %APPDATA%\\Morvex" ||
                fail "read-only program folder ($language): no Morvex_datos.dat in %APPDATA%\\Morvex"
        else
            fail "read-only program folder ($language): the editor did not open and close"
        fi
    else
        fail "read-only program folder ($language): no box"
    fi
    kill "$morvex_pid" 2>/dev/null || true
done
timeout 60 wineserver -k 2>/dev/null || true
chmod -R u+w "$program"
rm -rf "$appdata/Morvex"
set_language Castellano

# --- the installer package: install, start, upgrade, uninstall ------------------------------------
msi=$(ls "$root/$build"/Morvex-*-windows-x64.msi 2>/dev/null | head -1)
installed=$localappdata/Programs/Morvex
shortcut="$appdata/Microsoft/Windows/Start Menu/Programs/Morvex.lnk"
stage=$(ls -d "$root/$build"/zip/Morvex-*-windows-x64 | head -1)
# The Uninstall entry of the installed-programs list (Wine keeps it in HKLM, Windows in HKCU for
# a per-user package): its value $1.
arp_value() {
    local key
    for key in 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
        timeout 60 wine reg query "$key" /s 2>/dev/null | tr -d '\r' |
            awk -v want="$1" '/^HKEY/ { key = $0; morvex = 0 } $1 == "DisplayName" && $3 == "Morvex" { morvex = 1 }
                             morvex && $1 == want { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }'
    done | head -1
}
# The target of a shortcut (.lnk): its LinkInfo's local path.
lnk_target() {
    python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 2:
    base = struct.unpack_from("<I", data, at + 16)[0]
    print(data[at + base:data.index(b"\0", at + base)].decode("latin-1"))
PY
}
if [ -z "$msi" ]; then
    fail "no MSI package in $build"
else
    cp "$msi" "$work/morvex.msi"
    if timeout 300 wine msiexec /i 'Z:'"${work//\//\\}"'\morvex.msi' /qn >/dev/null 2>&1; then
        pass "msiexec /i $(basename "$msi") /qn"
    else
        fail "msiexec /i $(basename "$msi") /qn failed"
    fi
    if diff -r "$stage" "$installed" >"$work/installed.diff" 2>&1; then
        pass "installed: every file of the ZIP in %LOCALAPPDATA%\\Programs\\Morvex"
    else
        fail "installed: the files differ from the ZIP's"; head -5 "$work/installed.diff"
    fi
    keys=$(timeout 60 wine reg query 'HKCU\Software\Morvex\Instalacion' 2>/dev/null | grep -c REG_ || true)
    [ "$keys" -gt 0 ] && pass "installed: $keys values of its own in HKEY_CURRENT_USER\\Software\\Morvex\\Instalacion" ||
        fail "installed: no values of its own in HKEY_CURRENT_USER\\Software\\Morvex\\Instalacion"
    target=$(lnk_target "$shortcut" 2>/dev/null || true)
    want='C:\users\'"$wine_user"'\AppData\Local\Programs\Morvex\morvex.exe'
    [ "$target" = "$want" ] && pass "Start menu: Morvex.lnk starts $target" ||
        fail "Start menu: the shortcut's target is \"$target\""
    strings -el "$shortcut" 2>/dev/null | grep -q '\\{[0-9A-F-]*}\\morvex\.ico$' && pass "Start menu: the shortcut has the program's icon" ||
        fail "Start menu: the shortcut has no icon of its own"
    listed=$(timeout 60 wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -c '|||Morvex$' || true)
    version=$(arp_value DisplayVersion)
    publisher=$(arp_value Publisher)
    if [ "$listed" = 1 ] && [ "$version" = 1.2.4 ] && [ "$publisher" = Morvex ]; then
        pass "installed programs: Morvex $version, publisher $publisher"
    else
        fail "installed programs: $listed entries, version \"$version\", publisher \"$publisher\""
    fi

    # Started from the shortcut's target: the installed program, with its data beside it.
    started=$(date +%s%N)
    start_morvex "$(winepath -u "$target" 2>/dev/null)"
    if wait_for '[ -n "$(window_named "Pelnor")" ]' 60; then
        pass "the installed program: the host window after $((($(date +%s%N) - started) / 1000000)) ms"
        close_host && pass "the installed program closed" || fail "the installed program did not end"
    else
        fail "the installed program: no host window"
    fi
    kill "$morvex_pid" 2>/dev/null || true
    timeout 60 wineserver -w || true
    [ -f "$installed/Morvex_datos.dat" ] && cp "$installed/Morvex_datos.dat" "$work/before-upgrade.dat" &&
        pass "the installed program: Morvex_datos.dat beside it" ||
        fail "the installed program: no Morvex_datos.dat in its folder"

    # An upgrade: a package of a higher version (built here, for the test only), without LEEME.txt,
    # so that a file of the old version left behind shows.
    cp -r "$stage" "$work/stage-upgrade"
    rm "$work/stage-upgrade/LEEME.txt"
    if bash "$root/packaging/windows/make-msi.sh" "$work/stage-upgrade" 1.2.5 "$work/morvex-1.2.5.msi" >/dev/null &&
        timeout 300 wine msiexec /i 'Z:'"${work//\//\\}"'\morvex-1.2.5.msi' /qn >/dev/null 2>&1; then
        pass "upgrade: msiexec /i (version 1.2.5) /qn"
    else
        fail "upgrade: the package of version 1.2.5 did not install"
    fi
    listed=$(timeout 60 wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -c '|||Morvex$' || true)
    version=$(arp_value DisplayVersion)
    [ "$listed" = 1 ] && [ "$version" = 1.2.5 ] && pass "upgrade: one Morvex in the list, version $version" ||
        fail "upgrade: $listed entries, version \"$version\""
    [ ! -e "$installed/LEEME.txt" ] && [ -f "$installed/morvex.exe" ] &&
        pass "upgrade: the old version's files replaced" || fail "upgrade: the old version is still there"
    cmp -s "$work/before-upgrade.dat" "$installed/Morvex_datos.dat" &&
        pass "upgrade: Morvex_datos.dat kept as it was" || fail "upgrade: Morvex_datos.dat lost or changed"
    start_morvex "$installed/morvex.exe"
    if wait_for '[ -n "$(window_named "Pelnor")" ]' 60; then
        pass "upgrade: the program starts"
        close_host || fail "upgrade: the program did not end"
    else
        fail "upgrade: no host window"
    fi
    kill "$morvex_pid" 2>/dev/null || true
    timeout 60 wineserver -w || true

    # Uninstalled as the installed-programs list does it: the program goes, the user's files
    # (and the folder that holds them) and settings stay.
    uninstall=$(arp_value UninstallString)
    if [ -n "$uninstall" ] && timeout 300 wine $uninstall /qn >/dev/null 2>&1; then
        pass "uninstall: $uninstall /qn"
    else
        fail "uninstall: \"$uninstall\" failed"
    fi
    left=$( (cd "$stage" && find . -type f) | while read -r f; do [ ! -e "$installed/$f" ] || echo "$f"; done)
    [ -z "$left" ] && pass "uninstall: every file of the program removed" ||
        fail "uninstall: left behind: $(echo $left)"
    [ ! -e "$shortcut" ] && pass "uninstall: the Start menu shortcut removed" || fail "uninstall: the shortcut is still there"
    listed=$(timeout 60 wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -c '|||Morvex$' || true)
    [ "$listed" = 0 ] && pass "uninstall: Morvex no longer in the installed programs" ||
        fail "uninstall: Morvex still listed"
    [ -f "$installed/Morvex_datos.dat" ] && cmp -s "$work/before-upgrade.dat" "$installed/Morvex_datos.dat" &&
        pass "uninstall: the user's Morvex_datos.dat stays" || fail "uninstall: the user's data file is gone"
    timeout 60 wine reg query 'HKCU\Software\Morvex\Instalacion' 2>/dev/null | grep -q REG_ &&
        fail "uninstall: the installer's values in HKEY_CURRENT_USER\\Software\\Morvex\\Instalacion stay" ||
        pass "uninstall: the installer's own registry values removed"
    timeout 60 wine reg query 'HKCU\Software\Morvex\Sorvek' /s 2>/dev/null | grep -q Sorvekhijo &&
        pass "uninstall: the settings in HKEY_CURRENT_USER\\Software\\Morvex stay" ||
        fail "uninstall: the settings are gone"
fi

timeout 60 wineserver -k 2>/dev/null || true
echo
if [ "$failures" -eq 0 ]; then echo "Windows build under Wine: every check passed."; else echo "Windows build under Wine: $failures check(s) failed."; fi
[ "$failures" -eq 0 ]
