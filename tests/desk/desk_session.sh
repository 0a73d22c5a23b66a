#!/usr/bin/env bash
# Runs the real morvex-desk on DATABASE in the X session tests/session/x_session.sh started
# (Xvfb on a free display, openbox), as a user would: it waits for the window, takes a
# screenshot, searches for "Girona" with the keyboard (Ctrl+F, typing, Enter opens the first
# incident), shows the channels and chart tab (Alt+M) and takes another. Leaves open.png, chart.png and title.txt in OUT.
# usage: desk_session.sh PROGRAM DATABASE OUT
set -u
program=$1 database=$2 out=$3
"$program" "$database" >"$out/program.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Pelnor" | head -1)
status=0
if [ -z "$wid" ]; then
    echo "no window" >"$out/title.txt"
    # What the X server shows instead, and what the program said, for the failure message.
    echo "windows shown:"
    xdotool search --onlyvisible --name "." 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done
    echo "program still running: $(kill -0 "$pid" 2>/dev/null && echo yes || echo no)"
    cat "$out/program.log"
    status=1
else
    xdotool windowactivate --sync "$wid" 2>/dev/null
    sleep 1.5
    import -window root "$out/open.png"
    xdotool key ctrl+f
    xdotool type --delay 40 "Girona"
    xdotool key Return
    sleep 1.5
    xdotool key alt+m
    sleep 1.5
    import -window root "$out/chart.png"
    xdotool getwindowname "$wid" >"$out/title.txt"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
