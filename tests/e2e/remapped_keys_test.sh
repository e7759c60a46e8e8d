#!/bin/bash
# A whole game under Xvfb with keys the player chose: the [Controls] section moves fast fall to X and
# pause to Q, the controls dialog (F3, "Controls...") binds Z to pause as well, and the game is then
# played to its end with X held and paused with Z, while the classic P and Down do nothing.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

fail() {
  echo "FAIL: $*"
  echo "glintfall.ini:"
  cat "$WORK/game/glintfall.ini" 2>/dev/null
  echo "game output:"
  game_output
  exit 1
}

paused() { xdotool getwindowname "$WID" | grep -q '\[Pause\]'; }

copy_game
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Medium\r\nPrefill=0\r\n' >"$WORK/game/glintfall.ini"
printf '[Controls]\r\nFastFall=X\r\nPause=Q\r\n' >>"$WORK/game/glintfall.ini"

LOG=$WORK/game/output.log
run_game
wait_window
window_area
xdotool windowfocus --sync "$WID"

# The help screen names the player's pause key.
xdotool key F1
sleep 1
look "$SHOTS/remapped-help.png"

# F3, then "Controls..." (72, 368, 75 x 25 in the configuration dialog's client area, which starts
# 4 + 23 pixels into the 281 x 427 dialog centred on the 400 x 600 window).
client_x=$(( (400 - 281) / 2 + 4 ))
client_y=$(( (600 - 427) / 2 + 23 ))
xdotool key F3
sleep 1
xdotool mousemove --window "$WID" $((client_x + 72 + 37)) $((client_y + 368 + 12)) click 1
sleep 1
look "$SHOTS/remapped-controls-dialog.png"
# The controls dialog at scale 1 (its rows follow the font, so these places were read off a screenshot
# of this test): pause's second key slot, then Z; then its OK.
SLOT_X=200 SLOT_Y=282 OK_X=348 OK_Y=485
xdotool mousemove --window "$WID" "$SLOT_X" "$SLOT_Y" click 1
sleep 0.5
xdotool key z
sleep 0.5
look "$SHOTS/remapped-controls-captured.png"
xdotool mousemove --window "$WID" "$OK_X" "$OK_Y" click 1
sleep 0.5
grep -q '^Pause=Q, Z' "$WORK/game/glintfall.ini" || fail "the controls dialog's OK did not write Pause=Q, Z"
# Escape leaves the configuration dialog with Cancel: the controls stay written.
xdotool key Escape
sleep 0.5
grep -q '^Pause=Q, Z' "$WORK/game/glintfall.ini" || fail "Cancel of the configuration dialog lost the controls"

xdotool key F2
sleep 1
note_hud

# P is nobody's key now; Q and Z pause and resume.
xdotool key p
sleep 0.3
paused && fail "P still pauses"
xdotool key q
sleep 0.3
paused || fail "Q does not pause"
xdotool key z
sleep 0.3
paused && fail "Z does not resume"

# X falls fast: held, it fills the well within minutes, as Down did before.
hold_key x
start=$(date +%s)
wait_hud_gone "the game did not end within 240 s of holding X"
release_key x
took=$(($(date +%s) - start))
echo "the game ended after $took s of holding X"
[ "$took" -ge 5 ] || fail "the HUD went too early: the game did not run"

kill -TERM "$PID"
wait_end 10 || fail "still running 10 s after SIGTERM"
grep -q '^Pause=Q, Z' "$WORK/game/glintfall.ini" || fail "the controls are gone at exit"
echo "remapped_keys_test: passed; screenshots in $SHOTS"
