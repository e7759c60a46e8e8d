#!/bin/bash
# Escape during a game under Xvfb: it pauses and asks "Quit Glintfall ?"; Cancel plays on; OK leaves at
# once with the table written and the game so far kept as a replay that --verify-replay agrees with.
# At the idle screen Escape leaves without a question.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

copy_game
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Medium\r\nPrefill=30\r\n' >"$WORK/game/glintfall.ini"
# A table of one entry: leaving writes it again.
printf '2,ACE,4321,10,50\r\n' >"$WORK/game/scores.dat"
inode=$(stat -c %i "$WORK/game/scores.dat")

LOG=$WORK/game/output.log
run_game
wait_idle
key F2
sleep 1
note_hud
for k in Left Up Right Right; do
  key "$k"
  sleep 0.2
done

# The question: the game pauses under it.
key Escape
wait_caption "Glintfall [Pause]"
sleep 0.7
window_area
look "$SHOTS/escape-question.png"
kill -0 "$PID" 2>/dev/null || fail "Escape during a game ended the program unasked"
[ -z "$(ls "$WORK/game/replays/" 2>/dev/null)" ] || fail "a replay was written before the game ended"

# Cancel (Escape in the box): the game goes on, its pieces fall.
key Escape
wait_caption Glintfall
sleep 0.3
look "$WORK/on1.png"
sleep 1.5
look "$WORK/on2.png"
kill -0 "$PID" 2>/dev/null || fail "Cancel ended the program"
[ "$(differing "$WORK/on1.png" "$WORK/on2.png")" -gt 0 ] || fail "the game stood still after Cancel"
note_hud

# OK (Return): the program leaves, the table is written and the aborted game's replay kept.
key Escape
wait_caption "Glintfall [Pause]"
sleep 0.3
key Return
wait_end 10 || fail "OK did not end the program within 10 s"
[ "$RC" = 0 ] || fail "the program ended with status $RC"
[ -f "$WORK/game/scores.dat" ] || fail "no scores.dat after OK"
[ "$(stat -c %i "$WORK/game/scores.dat")" != "$inode" ] || fail "the table was not written on leaving"
grep -q '^2,ACE,4321' "$WORK/game/scores.dat" || fail "the table lost its entry"
replays=$(ls "$WORK/game/replays/"*.gfreplay 2>/dev/null)
[ "$(echo "$replays" | grep -c .)" = 1 ] || fail "not one replay after OK: '$replays'"
(cd "$WORK/game" && ./glintfall --verify-replay "$replays") || fail "the kept replay does not verify"

# At the idle screen Escape leaves at once.
run_game
wait_idle
key Escape
wait_end 10 || fail "Escape at the idle screen did not end the program"
[ "$RC" = 0 ] || fail "the program ended with status $RC at the idle screen"
echo "escape_question_test: passed; screenshots in $SHOTS"
