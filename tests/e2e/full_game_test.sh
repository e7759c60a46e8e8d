#!/bin/bash
# A whole game with the real program under Xvfb: F2 starts it, the Down key is held until the well has
# filled and on while the name box comes up; a name typed around fresh presses of the arrow keys and
# Enter enter the score, which "scores.dat" holds at once; SIGTERM then ends the program, which writes
# the table again as it leaves.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u

if [ "${1:-}" != "--inner" ]; then
  bin=$(readlink -f "${1:?usage: full_game_test.sh <glintfall binary>}")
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

mkdir -p "$work/game"
cp "$bin" "$work/game/"
for d in Skins Sounds Music; do cp -r "$(dirname "$bin")/$d" "$work/game/"; done
# A window, the default Medium game without special blocks, and no table yet.
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Medium\r\nPrefill=0\r\n' >"$work/game/glintfall.ini"

(cd "$work/game" && exec ./glintfall >"$work/game/output.log" 2>&1) &
game_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Glintfall' >/dev/null || fail "no window appeared"
# SDL may replace its X window while it sets up the renderer: look again once start-up settled.
sleep 1.5
wid=$(xdotool search --onlyvisible --name '^Glintfall' | head -1)
[ -n "$wid" ] || fail "no window after start-up"
eval "$(xdotool getwindowgeometry --shell "$wid")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"

xdotool windowfocus --sync "$wid"
xdotool key F2
sleep 1
import -window root "$shots/full-game-start.png"
# The HUD's "Next :" label (the skin's next-block box is 10,0,90,80) shows while a game is on and goes
# when the tally begins, 350 lag units before the name box opens.
label="60x12+$((X + 20))+$((Y + 10))"
import -window root -crop "$label" +repage "$work/label.png"
[ "$(convert "$work/label.png" -format '%[fx:standard_deviation]' info:)" != 0 ] || fail "no HUD after F2"

xdotool keydown Down
start=$(date +%s)
gone=0
while [ "$gone" -lt 3 ]; do
  [ $(($(date +%s) - start)) -lt 240 ] || fail "the game did not end within 240 s"
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended during the game"
  sleep 0.3
  import -window root -crop "$label" +repage "$work/now.png"
  if [ "$(compare -metric AE "$work/label.png" "$work/now.png" null: 2>&1)" = 0 ]; then
    gone=0
  else
    gone=$((gone + 1))
  fi
done
# Still held when the box opens, as by a player who keeps pressing: its repeats must not take the
# keyboard away from the name field.
echo "the game ended after $(($(date +%s) - start)) s of holding Down"
[ $(($(date +%s) - start)) -ge 5 ] || fail "the HUD went too early: the game did not run"

# The name box stops the frame timer: once the picture has stood still for three looks in a row
# (longer than any pause of the tally) the box is waiting.
still=0
previous=""
n=0
while [ "$still" -lt 3 ]; do
  [ $(($(date +%s) - start)) -lt 300 ] || fail "no name box"
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended before the name box"
  sleep 1
  n=$((n + 1))
  import -window root -crop "$area" +repage "$work/look$n.png"
  if [ -n "$previous" ] && [ "$(compare -metric AE "$previous" "$work/look$n.png" null: 2>&1)" = 0 ]; then
    still=$((still + 1))
  else
    still=0
  fi
  previous="$work/look$n.png"
done
import -window root "$shots/full-game-name-box.png"

xdotool windowfocus --sync "$wid"
xdotool type --delay 80 XE
# A fresh press of Down (and of the other arrows) in the box: they belong to the name field and must
# not move the keyboard focus to OK, where the rest of the name would go nowhere.
xdotool keyup Down
sleep 0.3
xdotool key Down
sleep 0.3
xdotool key Up
sleep 0.3
xdotool type --delay 80 NO
sleep 0.5
xdotool key Return
sleep 1.5
import -window root "$shots/full-game-table.png"

# difficulty, name, points, lines, colour percent
line='^2,XENO,[0-9]+,[0-9]+,-?[0-9]+'$'\r''?$'
# The name entry writes the table at once: a crash or a kill later in the session keeps it.
[ -f "$work/game/scores.dat" ] || fail "no scores.dat after the name entry"
grep -Eq "$line" "$work/game/scores.dat" || { cat "$work/game/scores.dat"; fail "scores.dat does not hold the entered name"; }
entry_inode=$(stat -c %i "$work/game/scores.dat")

# SIGTERM ends the program the normal way, and the table is written once more as it leaves.
kill -TERM "$game_pid"
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
wait "$game_pid"
rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
[ -f "$work/game/scores.dat" ] || fail "no scores.dat after SIGTERM"
echo "scores.dat:"
cat "$work/game/scores.dat"
[ "$(stat -c %i "$work/game/scores.dat")" != "$entry_inode" ] || fail "scores.dat was not written again at SIGTERM"
grep -Eq "$line" "$work/game/scores.dat" || fail "scores.dat does not hold the game's line"
points=$(grep -E '^2,XENO,' "$work/game/scores.dat" | cut -d, -f3)
[ "$points" -gt 0 ] || fail "the game scored no points"
echo "full_game_test: passed; screenshots in $shots"
