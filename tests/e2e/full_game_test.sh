#!/bin/bash
# A whole game with the real program under Xvfb: F2 starts it, the Down key is held until the well has
# filled and on while the name box comes up; a name typed around fresh presses of the arrow keys and
# Enter enter the score, which "scores.dat" holds at once; SIGTERM then ends the program, which writes
# the table again as it leaves.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

copy_game
# A window, the default Medium game without special blocks, and no table yet.
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Medium\r\nPrefill=0\r\n' >"$WORK/game/glintfall.ini"

LOG=$WORK/game/output.log
run_game
wait_window

xdotool windowfocus --sync "$WID"
xdotool key F2
sleep 1
import -window root "$SHOTS/full-game-start.png"
note_hud

hold_key Down
start=$(date +%s)
wait_hud_gone "the game did not end within 240 s"
# Still held when the box opens, as by a player who keeps pressing: its repeats must not take the
# keyboard away from the name field.
echo "the game ended after $(($(date +%s) - start)) s of holding Down"
[ $(($(date +%s) - start)) -ge 5 ] || fail "the HUD went too early: the game did not run"

wait_name_box "$start"
import -window root "$SHOTS/full-game-name-box.png"

xdotool windowfocus --sync "$WID"
xdotool type --delay 80 XE
# A fresh press of Down (and of the other arrows) in the box: they belong to the name field and must
# not move the keyboard focus to OK, where the rest of the name would go nowhere.
release_key Down
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Up
sleep 0.3
xdotool type --delay 80 NO
sleep 0.5
xdotool key Return
sleep 1.5
import -window root "$SHOTS/full-game-table.png"

# difficulty, name, points, lines, colour percent
line='^2,XENO,[0-9]+,[0-9]+,-?[0-9]+'$'\r''?$'
# The name entry writes the table at once: a crash or a kill later in the session keeps it.
[ -f "$WORK/game/scores.dat" ] || fail "no scores.dat after the name entry"
grep -Eq "$line" "$WORK/game/scores.dat" || { cat "$WORK/game/scores.dat"; fail "scores.dat does not hold the entered name"; }
entry_inode=$(stat -c %i "$WORK/game/scores.dat")

# SIGTERM ends the program the normal way, and the table is written once more as it leaves.
kill -TERM "$PID"
wait_end 10 || fail "still running 10 s after SIGTERM"
[ "$RC" -eq 0 ] || fail "exit code $RC after SIGTERM"
[ -f "$WORK/game/scores.dat" ] || fail "no scores.dat after SIGTERM"
echo "scores.dat:"
cat "$WORK/game/scores.dat"
[ "$(stat -c %i "$WORK/game/scores.dat")" != "$entry_inode" ] || fail "scores.dat was not written again at SIGTERM"
grep -Eq "$line" "$WORK/game/scores.dat" || fail "scores.dat does not hold the game's line"
points=$(grep -E '^2,XENO,' "$WORK/game/scores.dat" | cut -d, -f3)
[ "$points" -gt 0 ] || fail "the game scored no points"
echo "full_game_test: passed; screenshots in $SHOTS"
