#!/bin/bash
# The real program under Xvfb: its window comes up 400 x 600 and centred with the caption "Glintfall",
# shows a picture, stays calm at its idle screen, and ends within two seconds with exit code 0 and the
# high scores saved, whether by Escape, by the window manager closing it, or by SIGTERM; started in full
# screen it covers the desktop with the game between black bands, and F10 brings the window back.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
keep_going

# A fresh copy of the game folder with a configuration and a score table of one entry.
prepare() {
  copy_game
  printf '[Advanced]\r\nFullScreen=%s\r\n' "$1" >"$WORK/game/glintfall.ini"
  printf '2,ACE,4321,12,40\r\n' >"$WORK/game/scores.dat"
  scores_inode=$(stat -c %i "$WORK/game/scores.dat")
}

LOG=$WORK/game/output.log

start_game() {
  run_game
  wait_window 1.5
}

# Seconds (with fractions) the game took to end, at most the given limit; sets RC.
wait_for_end() {
  local limit_ms=$1 start now
  start=$(date +%s%N)
  while kill -0 "$PID" 2>/dev/null; do
    now=$(date +%s%N)
    if [ $(((now - start) / 1000000)) -gt "$limit_ms" ]; then
      fail "still running $limit_ms ms later"
      kill -9 "$PID"
      break
    fi
    sleep 0.05
  done
  wait "$PID"
  RC=$?
  PID=""
  ended_ms=$((($(date +%s%N) - start) / 1000000))
}

check_saved() {
  local how=$1
  [ "$RC" -eq 0 ] || fail "$how: exit code $RC"
  grep -q 'ACE,4321' "$WORK/game/scores.dat" || fail "$how: the table lost its entry"
  [ "$(stat -c %i "$WORK/game/scores.dat")" != "$scores_inode" ] || fail "$how: scores.dat was not written again"
}

# Standard deviation of a part of a screenshot (0 = one flat colour) and its brightest value.
spread() { convert "$1" -crop "$2" +repage -format '%[fx:standard_deviation]' info:; }
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

cpu_share() {
  local pid=$1 seconds=$2 hz a b
  hz=$(getconf CLK_TCK)
  a=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  sleep "$seconds"
  b=$(awk '{print $14 + $15}' "/proc/$pid/stat")
  echo "$a $b $hz $seconds" | awk '{printf "%.1f", ($2 - $1) / $3 / $4 * 100}'
}

# ---- 1. window, caption, picture, idle CPU, a box answered with the mouse, Escape -------------------------------------------
prepare False
if start_game; then
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  [ "$WIDTH" = 400 ] && [ "$HEIGHT" = 600 ] || fail "window is ${WIDTH}x${HEIGHT}, not 400x600"
  [ "$X" = 312 ] && [ "$Y" = 84 ] || fail "window at $X,$Y, not centred at 312,84"
  caption=$(xdotool getwindowname "$WID")
  [ "$caption" = "Glintfall" ] || fail "caption is '$caption'"
  import -window root "$SHOTS/startup-window.png"
  s=$(spread "$SHOTS/startup-window.png" 400x600+312+84)
  awk -v s="$s" 'BEGIN { exit !(s > 0.03) }' || fail "the window looks blank (deviation $s)"
  share=$(cpu_share "$PID" 5)
  echo "CPU share at the idle screen over 5 s: $share %"
  awk -v c="$share" 'BEGIN { exit !(c < 60) }' || fail "the idle screen takes $share % of a core"
  xdotool windowfocus --sync "$WID"
  # F4 asks its question in a box over the game; a click on Cancel must close it, or the Escape
  # below would only cancel the box and the program would go on.
  xdotool key F4
  sleep 0.7
  import -window root "$SHOTS/startup-question.png"
  xdotool mousemove --window "$WID" 252 350 click 1
  sleep 0.7
  xdotool key Escape
  wait_for_end 2000
  echo "Escape: ended after $ended_ms ms with exit code $RC"
  check_saved Escape
fi

# ---- 2. SIGTERM --------------------------------------------------------------------------------
prepare False
if start_game; then
  kill -TERM "$PID"
  wait_for_end 2000
  echo "SIGTERM: ended after $ended_ms ms with exit code $RC"
  check_saved SIGTERM
fi

# ---- 3. closed by the window manager, full screen and back -------------------------------------
start_wm
prepare True
if start_game; then
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ] || fail "full screen window is ${WIDTH}x${HEIGHT}"
  import -window root "$SHOTS/startup-fullscreen.png"
  # 800 x 600 scaled to 1024 x 768: the drawing area spans x = 256..767.
  [ "$(brightest "$SHOTS/startup-fullscreen.png" 250x768+0+0)" = 0 ] || fail "left band not black"
  [ "$(brightest "$SHOTS/startup-fullscreen.png" 250x768+774+0)" = 0 ] || fail "right band not black"
  s=$(spread "$SHOTS/startup-fullscreen.png" 500x768+262+0)
  awk -v s="$s" 'BEGIN { exit !(s > 0.03) }' || fail "the full-screen area looks blank (deviation $s)"

  xdotool windowactivate --sync "$WID"
  xdotool key F10
  sleep 1.5
  find_window
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  [ "$WIDTH" = 400 ] && [ "$HEIGHT" = 600 ] || fail "after F10 the window is ${WIDTH}x${HEIGHT}"
  import -window root "$SHOTS/startup-back-to-window.png"

  # Alt+F4 is the window manager's close: the program gets a close request, not a kill.
  xdotool windowactivate --sync "$WID"
  xdotool key alt+F4
  wait_for_end 2000
  echo "closed by the window manager: ended after $ended_ms ms with exit code $RC"
  check_saved "window manager close"
fi

end_parts
