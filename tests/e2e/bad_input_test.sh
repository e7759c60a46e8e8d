#!/bin/bash
# The real program under Xvfb on a copy of its folder broken the way files get broken: a garbage
# glintfall.ini, a garbage skin.ini for the configured skin, a truncated sound of the default set and a
# binary scores.dat. It must show its window and an error box, go on after Return, play, stay alive,
# end with exit code 0 on Escape, and leave glintfall.ini byte for byte as it was and every readable
# score in scores.dat. Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
files="$(cd "$(dirname "$0")/../badinput/files" && pwd)"
keep_going

# A copy of the program's folder, then broken. The garbage configuration names no skin, so the
# configured skin is the default one.
prepare() {
  copy_game
  cp "$files/garbage_config.ini" "$WORK/game/glintfall.ini"
  cp "$files/binary_scores.dat" "$WORK/game/scores.dat"
  cp "$files/garbage_skin.ini" "$WORK/game/Skins/Default/skin.ini"
  head -c 30 "$SRC/Sounds/default/blast.wav" >"$WORK/game/Sounds/default/blast.wav"
}

LOG=$WORK/game/output.log

start_game() {
  run_game
  wait_window 2 || return 1
  window_area
}

shot() {
  look "$SHOTS/bad-input-$1.png"
  echo "$SHOTS/bad-input-$1.png"
}

# Standard deviation of a screenshot (0 = one flat colour), and the share of pixels two shots differ in.
spread() { convert "$1" -format '%[fx:standard_deviation]' info:; }
changed() { compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 | awk -v n="$3" '{ printf "%.3f", $1 / n }'; }

# The box, shown over the game at start-up; Return closes it, which changes much of the picture.
check_box() {
  local name=$1 with without s d
  with=$(shot "$name-box")
  s=$(spread "$with")
  awk -v s="$s" 'BEGIN { exit !(s > 0.03) }' || fail "$name: the window looks blank (deviation $s)"
  key Return
  sleep 1
  without=$(shot "$name-after-return")
  d=$(changed "$with" "$without" $((WIDTH * HEIGHT)))
  echo "$name: Return changed $d of the window"
  awk -v d="$d" 'BEGIN { exit !(d > 0.02) }' || fail "$name: no error box went away on Return (changed $d)"
}

# Plays for a few seconds: a game started with F2, pieces dropped; the program must stay alive.
play() {
  local name=$1 idle during
  idle=$(shot "$name-idle")
  key F2
  for _ in 1 2 3 4 5 6; do
    sleep 0.5
    key Down
    kill -0 "$PID" 2>/dev/null || { fail "$name: the program died while playing"; return 1; }
  done
  during=$(shot "$name-playing")
  d=$(changed "$idle" "$during" $((WIDTH * HEIGHT)))
  awk -v d="$d" 'BEGIN { exit !(d > 0.01) }' || fail "$name: F2 started no game that shows (changed $d)"
}

# Escape during the game asks whether to quit; Return answers OK.
leave() {
  local name=$1
  key Escape
  wait_caption "Glintfall [Pause]" || true
  sleep 0.3
  key Return
  if ! wait_end 10; then
    fail "$name: still running 10 s after Escape"
    kill -9 "$PID"
    wait_end 10
  fi
  [ "$RC" -eq 0 ] || fail "$name: exit code $RC"
  echo "$name: Escape and OK ended the program with exit code $RC"
}

check_files() {
  local name=$1
  cmp -s "$files/garbage_config.ini" "$WORK/game/glintfall.ini" || fail "$name: glintfall.ini changed"
  # The one readable entry of the binary file (level 3, 10 points) is still there; the rest was never scores.
  LC_ALL=C grep -aq '^3,.*,10,1,1' "$WORK/game/scores.dat" || fail "$name: the readable score was lost"
}

# ---- 1. everything broken: the configured skin's skin.ini is reported (start-up stops there) ------
prepare
if start_game; then
  check_box skin
  play skin
  leave skin
  check_files skin
fi

# ---- 2. the skin mended: now the truncated sound is reported -------------------------------------
prepare
cp "$SRC/Skins/Default/skin.ini" "$WORK/game/Skins/Default/skin.ini"
if start_game; then
  check_box sound
  play sound
  leave sound
  check_files sound
fi

if grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/game/output.log" 2>/dev/null; then
  fail "the sanitizers reported a fault"
fi
end_parts
