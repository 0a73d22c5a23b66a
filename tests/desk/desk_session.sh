#!/usr/bin/env bash
# Runs the real morvex-desk on DATABASE in the X session tests/session/x_session.sh started
# (Xvfb on a free display, openbox), as a user would: it waits for the window and its map's
# dots, takes a screenshot, searches for "Girona" with the keyboard (Ctrl+F, typing, Enter opens
# the first incident), shows the channels and chart tab (Alt+M), waits for its level bars and
# takes another. Leaves open.png, chart.png and title.txt in OUT. Every wait is a bounded poll
# of the screen for what the user waits to see (DOT and BAR: colours as R,G,B).
# usage: desk_session.sh PROGRAM DATABASE OUT DOT BAR
set -u
program=$1 database=$2 out=$3 dot=$4 bar=$5
"$program" "$database" >"$out/program.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Pelnor" | head -1)

# The number of pixels of exactly one colour in a screenshot.
pixels_of() { # FILE R,G,B
    convert "$1" -alpha off -fill black +opaque "rgb($2)" -fill white -opaque "rgb($2)" \
        -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0
}
# Takes screenshots into FILE until one holds at least MIN pixels of the colour (60 s at most).
shot_with() { # FILE R,G,B MIN
    local end=$((SECONDS + 60))
    while [ $SECONDS -lt $end ]; do
        import -window root "$1" 2>/dev/null && [ "$(pixels_of "$1" "$2")" -ge "$3" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
    done
    echo "waited 60 s for $3 pixels of rgb($2) on the screen"
    return 1
}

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
    shot_with "$out/open.png" "$dot" 51 || status=1
    xdotool key ctrl+f
    xdotool type --delay 40 "Girona"
    # Enter filters and opens the first incident at once; Alt+M then shows its chart.
    xdotool key Return alt+m
    shot_with "$out/chart.png" "$bar" 2001 || status=1
    xdotool getwindowname "$wid" >"$out/title.txt"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
