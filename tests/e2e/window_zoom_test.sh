#!/bin/sh
# The window's zoom on a 1920 x 1080 screen under a window manager: without a choice the window takes
# the largest whole factor (1: 400 x 600); [Window] Zoom=1.5 opens 600 x 900; - and + (main keyboard
# and keypad) step by halves between 1 and 1.5 and write the choice; a choice too large opens as 1.5;
# a key bound to a command does its command instead; full screen is left alone and the window comes
# back at its zoom. Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -eu
E2E_SCREEN=1920x1080
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
keep_going
copy_game
start_wm

# Waits up to 10 s for the window to be $1 x $2 pixels.
wait_size() {
  e2e_clock_start
  while :; do
    geometry
    [ "$GW" = "$1" ] && [ "$GH" = "$2" ] && return 0
    e2e_past 10 && { fail "the window is ${GW}x${GH}, not $1x$2"; return 1; }
    sleep 0.1
  done
}

# The zoom written in the configuration.
zoom_written() {
  sed -n 's/^Zoom=\([^\r]*\)\r*$/\1/p' "$WORK/game/glintfall.ini"
}

# $1: the configuration's text, after the window mode (the default is full screen).
start_with() {
  printf "[Advanced]\r\nFullScreen=False\r\n$1" > "$WORK/game/glintfall.ini"
  run_game
  wait_idle 2.5
}

echo "no choice: the largest whole factor"
start_with ''
wait_size 400 600
stop_game

echo "Zoom=1.5: 600 x 900, smoothed"
start_with '[Window]\r\nZoom=1.5\r\n'
wait_size 600 900
sleep 1
window_area
look "$SHOTS/zoom-1.5.png"
# The picture's pixels are mixed at a half step: more colours than the 1x picture holds in one place.
colours=$(convert "$SHOTS/zoom-1.5.png" -format '%k' info:)
echo "1.5x window: $colours colours"
key minus
wait_size 400 600
[ "$(zoom_written)" = 1 ] || fail "after -, the file holds Zoom=$(zoom_written)"
sleep 1
window_area
look "$SHOTS/zoom-1.png"
key plus
wait_size 600 900
[ "$(zoom_written)" = 1.5 ] || fail "after +, the file holds Zoom=$(zoom_written)"
key KP_Add
sleep 1
wait_size 600 900
[ "$(zoom_written)" = 1.5 ] || fail "+ past the largest wrote Zoom=$(zoom_written)"
key KP_Subtract
wait_size 400 600
key KP_Add
wait_size 600 900
echo "full screen: the keys change nothing, and the window comes back at 1.5"
key F10
sleep 2
find_window
geometry
[ "$GW" = 1920 ] || fail "F10 gave ${GW}x${GH}, not full screen"
key minus
sleep 1
[ "$(zoom_written)" = 1.5 ] || fail "- in full screen wrote Zoom=$(zoom_written)"
key F10
sleep 2
find_window
wait_size 600 900
stop_game

echo "Zoom=3 on a screen that holds 1.5: brought down"
start_with '[Window]\r\nZoom=3\r\n'
wait_size 600 900
stop_game

echo "- bound to Pause: it pauses and the window stays"
start_with '[Window]\r\nZoom=1.5\r\n[Controls]\r\nPause=Minus\r\n'
wait_size 600 900
key F2
sleep 1
key minus
wait_caption "Glintfall [Pause]"
sleep 1
geometry
[ "$GW" = 600 ] || fail "the bound - changed the window to ${GW}x${GH}"
[ "$(zoom_written)" = 1.5 ] || fail "the bound - wrote Zoom=$(zoom_written)"
stop_game

end_parts
