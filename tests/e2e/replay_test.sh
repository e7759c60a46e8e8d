#!/bin/bash
# Replays with the real program under Xvfb: a game played in the window leaves its replay in the user
# folder's "replays" folder; F6 at the idle screen then watches that game in the window and Escape comes
# back; --verify-replay agrees with it (also from a folder without skins or music); a damaged file is
# refused with status 2; --replay plays it in the window and writes nothing.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u

if [ "${1:-}" != "--inner" ]; then
  bin=$(readlink -f "${1:?usage: replay_test.sh <glintfall binary>}")
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --inner "$bin"
fi
bin=$2
shots="$(dirname "$(dirname "$bin")")/e2e-screenshots"
mkdir -p "$shots"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work=$(mktemp -d)
game_pid=""
cleanup() {
  xdotool keyup Down 2>/dev/null
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "game output:"
  grep -v '^ALSA' "$work/game/output.log" 2>/dev/null | tail -20
  exit 1
}

window() {
  timeout 30 xdotool search --sync --onlyvisible --name '^Glintfall' >/dev/null || fail "no window appeared"
  sleep 1.5
  wid=$(xdotool search --onlyvisible --name '^Glintfall' | head -1)
  [ -n "$wid" ] || fail "no window after start-up"
}

# Everything in the folder with its contents and times, to tell whether anything was written.
fingerprint() { (cd "$1" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort); }

mkdir -p "$work/game"
cp "$bin" "$work/game/"
for d in Skins Sounds Music; do cp -r "$(dirname "$bin")/$d" "$work/game/"; done
# A window, special blocks and a half-filled well, so the game is short and varied.
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Hard\r\nPrefill=50\r\nEnableSpecialBlocks=YES\r\n' \
  >"$work/game/glintfall.ini"

(cd "$work/game" && exec ./glintfall >"$work/game/output.log" 2>&1) &
game_pid=$!
window
xdotool windowfocus --sync "$wid"
xdotool key F2
sleep 1
# Some sliding and turning, then the pieces go down until the well is full.
for k in Left Left Up Right Up Right Right Left Up; do
  xdotool key "$k"
  sleep 0.2
done
xdotool keydown Down
start=$(date +%s)
replay=""
while [ -z "$replay" ]; do
  [ $(($(date +%s) - start)) -lt 240 ] || fail "no replay within 240 s"
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended during the game"
  sleep 0.5
  replay=$(ls "$work/game/replays/"*.gfreplay 2>/dev/null | head -1)
done
xdotool keyup Down
import -window root "$shots/replay-game-end.png"
echo "the game left $(basename "$replay")"

# The first game of an empty table always asks for a name: once the picture stands still, the box waits.
eval "$(xdotool getwindowgeometry --shell "$wid")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
look() { import -window root -crop "$area" +repage "$1"; }
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }
still=0
n=0
look "$work/look0.png"
while [ "$still" -lt 3 ]; do
  [ $(($(date +%s) - start)) -lt 300 ] || fail "no name box"
  sleep 1
  n=$((n + 1))
  look "$work/look$n.png"
  if same "$work/look$((n - 1)).png" "$work/look$n.png"; then still=$((still + 1)); else still=0; fi
done
xdotool windowfocus --sync "$wid"
xdotool key Return
for _ in $(seq 1 50); do
  [ -f "$work/game/scores.dat" ] && break
  sleep 0.2
done
[ -f "$work/game/scores.dat" ] || fail "the name box did not close: no scores.dat"
sleep 1.5
look "$work/idle.png"
cp "$work/idle.png" "$shots/replay-idle.png"
[ "$(xdotool getwindowname "$wid")" = "Glintfall" ] || fail "not at the idle screen: $(xdotool getwindowname "$wid")"

# F6 at the idle screen: the last game plays in the window, under its own caption, and writes nothing.
before=$(fingerprint "$work/game")
xdotool key F6
sleep 1
look "$work/f6-1.png"
sleep 1
look "$work/f6-2.png"
cp "$work/f6-2.png" "$shots/replay-f6-watching.png"
caption=$(xdotool getwindowname "$wid")
[[ "$caption" == *"[Replay]"* ]] || fail "F6 at the idle screen: the caption is \"$caption\", no replay"
same "$work/idle.png" "$work/f6-2.png" && fail "F6 at the idle screen: the picture is still the idle screen"
same "$work/f6-1.png" "$work/f6-2.png" && fail "F6 at the idle screen: the replay does not move"
xdotool key Escape
sleep 1.5
kill -0 "$game_pid" 2>/dev/null || fail "Escape while watching ended the program"
caption=$(xdotool getwindowname "$wid")
[ "$caption" = "Glintfall" ] || fail "Escape did not come back to the idle screen: the caption is \"$caption\""
look "$work/back.png"
cp "$work/back.png" "$shots/replay-f6-back.png"
same "$work/f6-2.png" "$work/back.png" && fail "Escape left the replay's picture in the window"
after=$(fingerprint "$work/game")
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after")
  fail "watching with F6 changed the folder"
}
echo "F6 watched the last game and Escape came back"
kill -TERM "$game_pid"
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$game_pid"
game_pid=""
[ "$(ls "$work/game/replays/" | wc -l)" -eq 1 ] || fail "one game, but not one replay: $(ls "$work/game/replays/")"
[[ "$(basename "$replay")" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{2}-[0-9]{2}-[0-9]{2}_hard_-?[0-9]+\.gfreplay$ ]] ||
  fail "the name does not say date, difficulty and score"
head -1 "$replay" | grep -q '^glintfall-replay 1$' || fail "not a replay file"
score=$(grep '^score ' "$replay" | cut -d' ' -f2)
# Spent saves cost points, so a short game may end below zero.
[[ "$score" =~ ^-?[0-9]+$ ]] || fail "no score in the header"
[[ "$(basename "$replay")" == *"_${score}.gfreplay" ]] || fail "the name's score is not the header's $score"

# The program checks its own game, in its folder and in one that has no skins, sounds or music.
out=$("$work/game/glintfall" --verify-replay "$replay" 2>&1)
rc=$?
echo "verify: $out"
[ $rc -eq 0 ] || fail "--verify-replay exit status $rc"
echo "$out" | grep -q "^score $score rows " || fail "the verified score is not the recorded $score"
mkdir -p "$work/bare"
cp "$bin" "$work/bare/"
out=$("$work/bare/glintfall" --verify-replay "$replay" 2>&1)
rc=$?
echo "verify without skins and music: $out"
[ $rc -eq 0 ] || fail "--verify-replay in a bare folder: exit status $rc"

# A claim the game does not bear out, and a damaged file.
sed "s/^score $score\$/score $((score + 10))/" "$replay" >"$work/claimed.gfreplay"
"$work/game/glintfall" --verify-replay "$work/claimed.gfreplay" >/dev/null 2>&1
rc=$?
[ $rc -eq 1 ] || fail "a changed score gave exit status $rc, not 1"
head -c 500 "$replay" >"$work/damaged.gfreplay"
out=$("$work/game/glintfall" --verify-replay "$work/damaged.gfreplay" 2>&1)
rc=$?
[ $rc -eq 2 ] || fail "a damaged file gave exit status $rc, not 2"
echo "$out" | grep -q "damaged.gfreplay" || fail "the message does not name the file: $out"

# Watching: the window shows the game moving; Space speeds it up; nothing in the folder changes.
before=$(fingerprint "$work/game")
(cd "$work/game" && exec ./glintfall --replay "$replay" >"$work/watch.log" 2>&1) &
game_pid=$!
window
xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
sleep 1
import -window root -crop "$area" +repage "$work/watch1.png"
sleep 1
import -window root -crop "$area" +repage "$work/watch2.png"
cp "$work/watch2.png" "$shots/replay-watching.png"
[ "$(compare -metric AE "$work/watch1.png" "$work/watch2.png" null: 2>&1)" != 0 ] || fail "the replay does not move"
xdotool key space
start=$(date +%s)
while kill -0 "$game_pid" 2>/dev/null; do
  [ $(($(date +%s) - start)) -lt 200 ] || fail "the replay did not end by itself within 200 s"
  sleep 0.5
done
wait "$game_pid"
rc=$?
game_pid=""
[ $rc -eq 0 ] || fail "--replay exit status $rc"
echo "watching took $(($(date +%s) - start)) s after Space"
after=$(fingerprint "$work/game")
[ "$before" = "$after" ] || {
  diff <(echo "$before") <(echo "$after")
  fail "watching changed the folder"
}
echo "replay_test: passed; screenshots in $shots"
