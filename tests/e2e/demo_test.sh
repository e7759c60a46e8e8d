#!/bin/bash
# The computer player's demo with the real program under Xvfb: F7 at the idle screen starts a computer
# game in the window, under its own caption and with its "DEMO" label; a key ends it and the idle screen
# comes back; the demo wrote nothing (no replay, no score, no setting). --demo starts the program with a
# demo; a click ends it.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

# Waits up to 10 s for the demo's caption; $1 says what started it.
wait_demo() {
  e2e_clock_start
  while [[ "$(xdotool getwindowname "$WID")" != *"[Demo]"* ]]; do
    ! e2e_past 10 || fail "$1: no demo caption, the caption is \"$(xdotool getwindowname "$WID")\""
    sleep 0.2
  done
}

# Waits up to 10 s for the idle screen's caption after $1 ended the demo.
wait_back() {
  e2e_clock_start
  while [ "$(xdotool getwindowname "$WID")" != "Glintfall" ]; do
    kill -0 "$PID" 2>/dev/null || fail "$1 during the demo ended the program"
    ! e2e_past 10 || fail "$1 did not end the demo: the caption is \"$(xdotool getwindowname "$WID")\""
    sleep 0.2
  done
}

fingerprint() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

copy_game
printf '[Advanced]\r\nFullScreen=False\r\n' >"$WORK/game/glintfall.ini"
LOG=$WORK/game/output.log
run_game
wait_window
window_area
sleep 1.5
look "$WORK/idle.png"
before=$(fingerprint "$WORK/game")

xdotool windowfocus --sync "$WID"
xdotool key F7
wait_demo "F7 at the idle screen"
sleep 4
look "$WORK/demo-1.png"
sleep 2
look "$WORK/demo-2.png"
cp "$WORK/demo-2.png" "$SHOTS/demo.png"
same "$WORK/idle.png" "$WORK/demo-2.png" && fail "F7: the picture is still the idle screen"
same "$WORK/demo-1.png" "$WORK/demo-2.png" && fail "F7: the demo does not move"
# The label: a panel of the label's red beside the well.
red=$(convert "$WORK/demo-2.png" -fill black +opaque 'rgb(176,0,0)' -fill white -opaque 'rgb(176,0,0)' -format '%[fx:mean*w*h]' info:)
awk -v n="$red" 'BEGIN { exit !(n > 500) }' || fail "F7: no DEMO label in the picture"

xdotool key x
wait_back "a key"
sleep 1
look "$WORK/back.png"
same "$WORK/demo-2.png" "$WORK/back.png" && fail "the demo's picture stayed after it ended"
kill -TERM "$PID"
wait "$PID"
PID=
after=$(fingerprint "$WORK/game")
# Leaving saves the table (unchanged) and the configuration as they were: only the log may differ.
diff <(echo "$before" | grep -v output.log) <(echo "$after" | grep -v output.log) >"$WORK/changes" ||
  fail "the demo changed the folder: $(cat "$WORK/changes")"
[ ! -d "$WORK/game/replays" ] || [ -z "$(ls "$WORK/game/replays")" ] || fail "the demo left a replay"
echo "F7 played a demo, a key ended it, nothing was written"

# --demo: the program opens with the computer playing; a click ends it.
run_game --demo
wait_window
wait_demo "--demo"
sleep 2
window_area
xdotool mousemove --window "$WID" 200 300 click 1
wait_back "a click"
kill -TERM "$PID"
wait "$PID"
PID=
echo "demo_test: all passed; screenshots in $SHOTS"
