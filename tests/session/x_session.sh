#!/usr/bin/env bash
# Runs one command inside a throw-away X session: an Xvfb server on a display that is free
# (Xvfb picks it), the openbox window manager on it, DISPLAY set for the command. Both are
# stopped when the command ends; the command's exit status is passed on.
#
#   bash tests/session/x_session.sh build/bench/bench_viewer
#   MORVEX_X_SCREEN=1600x1000x24 bash tests/session/x_session.sh COMMAND ARGS...
#
# Exit status 77 (the "skipped" of test drivers) with the reason on standard error when no X
# session can be started here (Xvfb or openbox missing or failing).
set -uo pipefail

if [ $# -eq 0 ]; then
    echo "usage: x_session.sh COMMAND [ARGS...]" >&2
    exit 2
fi
screen=${MORVEX_X_SCREEN:-1400x1000x24}
for tool in Xvfb openbox xprop; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "x_session: $tool is missing (bash build.sh test installs xvfb, openbox, x11-utils)" >&2
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/morvex-x.XXXXXX")
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    [ -n "$wm_pid" ] && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the number of the display it took to the descriptor given, once it listens.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
if read -r -t 30 display <"$work/display" && [ -n "$display" ]; then
    :
else
    echo "x_session: Xvfb did not start: $(tail -n 3 "$work/xvfb.log" | tr '\n' ' ')" >&2
    exit 77
fi
export DISPLAY=":$display"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
# The window manager is up once it has announced itself on the root window.
for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
done
if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "x_session: openbox did not start: $(tail -n 3 "$work/openbox.log" | tr '\n' ' ')" >&2
    exit 77
fi

"$@"
status=$?
exit $status
