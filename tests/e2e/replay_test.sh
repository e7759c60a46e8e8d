#!/bin/bash
# Replays with the real program under Xvfb: a game played in the window leaves its replay in the user
# folder's "replays" folder; F6 at the idle screen then watches that game in the window and Escape comes
# back; --verify-replay agrees with it (also from a folder without skins or music); a damaged file is
# refused with status 2; --replay plays it in the window and writes nothing.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

# Everything in the folder with its contents and times, to tell whether anything was written.
fingerprint() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

copy_game
# A window, special blocks and a half-filled well, so the game is short and varied.
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Hard\r\nPrefill=50\r\nEnableSpecialBlocks=YES\r\n' \
  >"$WORK/game/glintfall.ini"

LOG=$WORK/game/output.log
run_game
wait_window
xdotool windowfocus --sync "$WID"
xdotool key F2
sleep 1
# Some sliding and turning, then the pieces go down until the well is full.
for k in Left Left Up Right Up Right Right Left Up; do
  xdotool key "$k"
  sleep 0.2
done
hold_key Down
start=$(date +%s)
replay=""
while [ -z "$replay" ]; do
  [ $(($(date +%s) - start)) -lt 240 ] || fail "no replay within 240 s"
  kill -0 "$PID" 2>/dev/null || fail "the program ended during the game"
  sleep 0.5
  replay=$(ls "$WORK/game/replays/"*.gfreplay 2>/dev/null | head -1)
done
release_key Down
import -window root "$SHOTS/replay-game-end.png"
echo "the game left $(basename "$replay")"

# The first game of an empty table always asks for a name: once the picture stands still, the box waits.
window_area
wait_name_box "$start"
xdotool windowfocus --sync "$WID"
xdotool key Return
for _ in $(seq 1 50); do
  [ -f "$WORK/game/scores.dat" ] && break
  sleep 0.2
done
[ -f "$WORK/game/scores.dat" ] || fail "the name box did not close: no scores.dat"
sleep 1.5
look "$WORK/idle.png"
cp "$WORK/idle.png" "$SHOTS/replay-idle.png"
[ "$(xdotool getwindowname "$WID")" = "Glintfall" ] || fail "not at the idle screen: $(xdotool getwindowname "$WID")"

# F6 at the idle screen: the last game plays in the window, under its own caption, and writes nothing.
before=$(fingerprint "$WORK/game")
xdotool key F6
sleep 1
look "$WORK/f6-1.png"
sleep 1
look "$WORK/f6-2.png"
cp "$WORK/f6-2.png" "$SHOTS/replay-f6-watching.png"
caption=$(xdotool getwindowname "$WID")
[[ "$caption" == *"[Replay]"* ]] || fail "F6 at the idle screen: the caption is \"$caption\", no replay"
same "$WORK/idle.png" "$WORK/f6-2.png" && fail "F6 at the idle screen: the picture is still the idle screen"
same "$WORK/f6-1.png" "$WORK/f6-2.png" && fail "F6 at the idle screen: the replay does not move"
xdotool key Escape
# A sanitizer build on a busy machine draws the replay slower than it plays: allow it a while.
e2e_clock_start
while :; do
  kill -0 "$PID" 2>/dev/null || fail "Escape while watching ended the program"
  caption=$(xdotool getwindowname "$WID")
  [ "$caption" != "Glintfall" ] || break
  ! e2e_past 10 || fail "Escape did not come back to the idle screen: the caption is \"$caption\""
  sleep 0.1
done
sleep 0.5
kill -0 "$PID" 2>/dev/null || fail "Escape while watching ended the program"
look "$WORK/back.png"
cp "$WORK/back.png" "$SHOTS/replay-f6-back.png"
same "$WORK/f6-2.png" "$WORK/back.png" && fail "Escape left the replay's picture in the window"
after=$(fingerprint "$WORK/game")
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after")
  fail "watching with F6 changed the folder"
}
echo "F6 watched the last game and Escape came back"
kill -TERM "$PID"
wait "$PID"
PID=
[ "$(ls "$WORK/game/replays/" | wc -l)" -eq 1 ] || fail "one game, but not one replay: $(ls "$WORK/game/replays/")"
[[ "$(basename "$replay")" =~ ^[0-9]{6}_[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_hard_-?[0-9]+\.gfreplay$ ]] ||
  fail "the name does not say sequence, date, difficulty and score"
head -1 "$replay" | grep -q '^glintfall-replay 2$' || fail "not a replay file"
score=$(grep '^score ' "$replay" | cut -d' ' -f2)
# Spent saves cost points, so a short game may end below zero.
[[ "$score" =~ ^-?[0-9]+$ ]] || fail "no score in the header"
[[ "$(basename "$replay")" == *"_${score}.gfreplay" ]] || fail "the name's score is not the header's $score"

# The program checks its own game, in its folder and in one that has no skins, sounds or music.
out=$("$WORK/game/glintfall" --verify-replay "$replay" 2>&1)
rc=$?
echo "verify: $out"
[ $rc -eq 0 ] || fail "--verify-replay exit status $rc"
echo "$out" | grep -q "^score $score rows " || fail "the verified score is not the recorded $score"
mkdir -p "$WORK/bare"
cp "$BIN" "$WORK/bare/"
out=$("$WORK/bare/glintfall" --verify-replay "$replay" 2>&1)
rc=$?
echo "verify without skins and music: $out"
[ $rc -eq 0 ] || fail "--verify-replay in a bare folder: exit status $rc"

# A claim the game does not bear out, and a damaged file.
sed "s/^score $score\$/score $((score + 10))/" "$replay" >"$WORK/claimed.gfreplay"
"$WORK/game/glintfall" --verify-replay "$WORK/claimed.gfreplay" >/dev/null 2>&1
rc=$?
[ $rc -eq 1 ] || fail "a changed score gave exit status $rc, not 1"
head -c 500 "$replay" >"$WORK/damaged.gfreplay"
out=$("$WORK/game/glintfall" --verify-replay "$WORK/damaged.gfreplay" 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "a damaged file gave exit status $rc, not 2"
echo "$out" | grep -q "damaged.gfreplay" || fail "the message does not name the file: $out"

# Watching: the window shows the game moving; Space speeds it up; nothing in the folder changes.
before=$(fingerprint "$WORK/game")
LOG=$WORK/watch.log
run_game --replay "$replay"
wait_window
xdotool windowfocus --sync "$WID"
window_area
sleep 1
look "$WORK/watch1.png"
sleep 1
look "$WORK/watch2.png"
cp "$WORK/watch2.png" "$SHOTS/replay-watching.png"
same "$WORK/watch1.png" "$WORK/watch2.png" && fail "the replay does not move"
# The marks below the bonus box: REPLAY on its first line, then PAUSED while P holds the replay (the
# picture standing still) and x4 while Space speeds it up. Each line is 22 pixels of the big font.
line() {
  convert "$1" -crop "84x20+6+$((156 + 22 * $2))" +repage "$WORK/line.png"
  convert "$WORK/line.png" -format '%[fx:standard_deviation]' info:
}
[ "$(line "$WORK/watch2.png" 0)" != 0 ] || fail "no REPLAY mark below the bonus box"
xdotool key p
sleep 0.7
look "$WORK/paused1.png"
sleep 1
look "$WORK/paused2.png"
cp "$WORK/paused2.png" "$SHOTS/replay-paused.png"
same "$WORK/paused1.png" "$WORK/paused2.png" || fail "P did not hold the replay"
[ "$(line "$WORK/paused2.png" 1)" != 0 ] || fail "no PAUSED mark under REPLAY"
xdotool key p
xdotool key space
sleep 0.7
look "$WORK/fast.png"
cp "$WORK/fast.png" "$SHOTS/replay-fast.png"
[ "$(line "$WORK/fast.png" 1)" != 0 ] || fail "no x4 mark under REPLAY"
start=$(date +%s)
wait_end 200 || fail "the replay did not end by itself within 200 s"
[ "$RC" -eq 0 ] || fail "--replay exit status $RC"
echo "watching took $(($(date +%s) - start)) s after Space"
after=$(fingerprint "$WORK/game")
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after")
  fail "watching changed the folder"
}
echo "replay_test: passed; screenshots in $SHOTS"
