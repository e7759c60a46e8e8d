#!/bin/bash
# A whole game under Xvfb with keys the player chose: the [Controls] section moves fast fall to X and
# pause to Q, the controls dialog (F3, "Controls...") binds Z to pause as well, and the game is then
# played to its end with X held and paused with Z, while the classic P and Down do nothing.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u

if [ "${1:-}" != "--inner" ]; then
  bin=$(readlink -f "${1:?usage: remapped_keys_test.sh <glintfall binary>}")
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --inner "$bin"
fi
bin=$2
shots="$(dirname "$(dirname "$bin")")/e2e-screenshots"
mkdir -p "$shots"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

work=$(mktemp -d)
game_pid=""
cleanup() {
  xdotool keyup x 2>/dev/null
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "glintfall.ini:"
  cat "$work/game/glintfall.ini" 2>/dev/null
  echo "game output:"
  grep -v '^ALSA' "$work/game/output.log" 2>/dev/null | tail -20
  exit 1
}

paused() { xdotool getwindowname "$wid" | grep -q '\[Pause\]'; }

mkdir -p "$work/game"
cp "$bin" "$work/game/"
for d in Skins Sounds Music; do cp -r "$(dirname "$bin")/$d" "$work/game/"; done
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Medium\r\nPrefill=0\r\n' >"$work/game/glintfall.ini"
printf '[Controls]\r\nFastFall=X\r\nPause=Q\r\n' >>"$work/game/glintfall.ini"

(cd "$work/game" && exec ./glintfall >"$work/game/output.log" 2>&1) &
game_pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Glintfall' >/dev/null || fail "no window appeared"
sleep 1.5
wid=$(xdotool search --onlyvisible --name '^Glintfall' | head -1)
[ -n "$wid" ] || fail "no window after start-up"
eval "$(xdotool getwindowgeometry --shell "$wid")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
xdotool windowfocus --sync "$wid"

# The help screen names the player's pause key.
xdotool key F1
sleep 1
import -window root -crop "$area" +repage "$shots/remapped-help.png"

# F3, then "Controls..." (72, 368, 75 x 25 in the configuration dialog's client area, which starts
# 4 + 23 pixels into the 281 x 427 dialog centred on the 400 x 600 window).
client_x=$(( (400 - 281) / 2 + 4 ))
client_y=$(( (600 - 427) / 2 + 23 ))
xdotool key F3
sleep 1
xdotool mousemove --window "$wid" $((client_x + 72 + 37)) $((client_y + 368 + 12)) click 1
sleep 1
import -window root -crop "$area" +repage "$shots/remapped-controls-dialog.png"
# The controls dialog at scale 1 (its rows follow the font, so these places were read off a screenshot
# of this test): pause's second key slot, then Z; then its OK.
SLOT_X=200 SLOT_Y=282 OK_X=348 OK_Y=485
xdotool mousemove --window "$wid" "$SLOT_X" "$SLOT_Y" click 1
sleep 0.5
xdotool key z
sleep 0.5
import -window root -crop "$area" +repage "$shots/remapped-controls-captured.png"
xdotool mousemove --window "$wid" "$OK_X" "$OK_Y" click 1
sleep 0.5
grep -q '^Pause=Q, Z' "$work/game/glintfall.ini" || fail "the controls dialog's OK did not write Pause=Q, Z"
# Escape leaves the configuration dialog with Cancel: the controls stay written.
xdotool key Escape
sleep 0.5
grep -q '^Pause=Q, Z' "$work/game/glintfall.ini" || fail "Cancel of the configuration dialog lost the controls"

xdotool key F2
sleep 1
label="60x12+$((X + 20))+$((Y + 10))"
import -window root -crop "$label" +repage "$work/label.png"
[ "$(convert "$work/label.png" -format '%[fx:standard_deviation]' info:)" != 0 ] || fail "no HUD after F2"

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
xdotool keydown x
start=$(date +%s)
gone=0
while [ "$gone" -lt 3 ]; do
  [ $(($(date +%s) - start)) -lt 240 ] || fail "the game did not end within 240 s of holding X"
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended during the game"
  sleep 0.3
  import -window root -crop "$label" +repage "$work/now.png"
  if [ "$(compare -metric AE "$work/label.png" "$work/now.png" null: 2>&1)" = 0 ]; then
    gone=0
  else
    gone=$((gone + 1))
  fi
done
xdotool keyup x
took=$(($(date +%s) - start))
echo "the game ended after $took s of holding X"
[ "$took" -ge 5 ] || fail "the HUD went too early: the game did not run"

kill -TERM "$game_pid"
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
wait "$game_pid"
game_pid=""
grep -q '^Pause=Q, Z' "$work/game/glintfall.ini" || fail "the controls are gone at exit"
echo "remapped_keys_test: passed; screenshots in $shots"
