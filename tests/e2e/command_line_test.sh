#!/bin/sh
# The real program's command line and its window. First a table of command lines with the exit status,
# standard output and standard error each must give; an unknown option or word must end the program
# before SDL starts, which a video driver that does not exist shows (a start fails on it with status 1).
# Then under Xvfb with openbox: --fullscreen and --windowed hold for their run and never reach
# glintfall.ini, even through the configuration dialog's OK; the borderless window moves when dragged
# anywhere on the picture, but not while a box is open nor in full screen, and the keys work after it.
# Argument 1: the glintfall binary.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
TOP=$(cd "$(dirname "$0")/../.." && pwd)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

VERSION=$(sed -n 's/^project(Glintfall VERSION \([0-9.]*\).*/\1/p' "$TOP/CMakeLists.txt")
[ -n "$VERSION" ] || fail "no version in $TOP/CMakeLists.txt"
TRY="Try 'glintfall --help' for more information\\."

# status | standard output (grep -E, whole first line; empty: no output at all) | standard error
# (likewise) | the words. Help and version leave standard error empty, errors standard output, and an
# error is one line.
cat > "$WORK/cases" <<EOF
0|^Usage: glintfall \[OPTION\]\.\.\.$||--help
0|^Usage: glintfall \[OPTION\]\.\.\.$||-h
0|^Usage: glintfall \[OPTION\]\.\.\.$||--help --bogus
0|^Usage: glintfall \[OPTION\]\.\.\.$||--windowed -h
0|^glintfall $VERSION$||--version
0|^glintfall $VERSION$||-V
2||^glintfall: unrecognized option '--bogus'\. $TRY$|--bogus
2||^glintfall: unrecognized option '--bogus'\. $TRY$|--bogus --help
2||^glintfall: unrecognized option '--full'\. $TRY$|--fullscreen --full
2||^glintfall: option '--fullscreen' doesn't allow an argument\. $TRY$|--fullscreen=yes
2||^glintfall: invalid option -- 'x'\. $TRY$|-x
2||^glintfall: unexpected argument 'extra'\. $TRY$|--windowed extra
2||^glintfall: unexpected argument '--help'\. $TRY$|-- --help
2||^glintfall: option '--difficulty' wants easy, medium, hard or classic, not 'expert'\. $TRY$|--bot-games 2 --difficulty expert
2||^glintfall: options '--difficulty', '--special-blocks' and '--max-pieces' go with '--bot-games'\. $TRY$|--special-blocks
2||^glintfall: options '--verify-replay' and '--replay' do not go together\. $TRY$|--verify-replay a.gfreplay --replay b.gfreplay
2||^glintfall: option '--fullscreen' does not go with '--bot-games', which opens no window\. $TRY$|--bot-games 1 --fullscreen
0|^game 1 score [0-9]+ pieces 12 rows [0-9]+ colors [0-9]+% think-ms [0-9]+\.[0-9]{3} \(capped\)$||--bot-games 1 --max-pieces 12
1||^Glintfall cannot start|
1||^Glintfall cannot start|--
1||^Glintfall cannot start|--windowed
1||^Glintfall cannot start|--fullscreen --windowed
EOF

# $1: what a stream must hold (see the table), $2: the file it went to, $3: its name for the message.
check_stream() {
  if [ -z "$1" ]; then
    [ ! -s "$2" ] || fail "$words: unexpected $3: $(cat "$2")"
  else
    head -n 1 "$2" | grep -Eq "$1" || fail "$words: $3 is '$(head -n 1 "$2")', wanted /$1/"
  fi
}

while IFS='|' read -r status out err words; do
  # shellcheck disable=SC2086 # the words are split on purpose
  set +e
  SDL_VIDEODRIVER=no-such-driver timeout 20 "$BIN" $words > "$WORK/out" 2> "$WORK/err"
  got=$?
  set -e
  [ "$got" = "$status" ] || fail "'$words' exited with $got, wanted $status (stderr: $(cat "$WORK/err"))"
  check_stream "$out" "$WORK/out" "standard output"
  check_stream "$err" "$WORK/err" "standard error"
  if [ "$status" = 2 ]; then
    [ "$(wc -l < "$WORK/err")" = 1 ] || fail "'$words': the error is not one line: $(cat "$WORK/err")"
  fi
  echo "ok: glintfall $words -> $got"
done < "$WORK/cases"

# The computer's games need no window (they ran above where no video driver exists): a line a game and
# the medians last.
SDL_VIDEODRIVER=no-such-driver timeout 120 "$BIN" --bot-games 3 --difficulty classic --max-pieces 15 > "$WORK/out" 2> "$WORK/err" ||
  fail "--bot-games 3: exit status $? ($(cat "$WORK/err"))"
[ "$(wc -l < "$WORK/out")" = 4 ] || fail "--bot-games 3 printed: $(cat "$WORK/out")"
tail -n 1 "$WORK/out" | grep -Eq '^median score [0-9]+(\.5)? pieces 15 rows [0-9]+(\.5)? think-ms [0-9]+\.[0-9]{3}$' ||
  fail "--bot-games 3 ended with '$(tail -n 1 "$WORK/out")'"
echo "ok: --bot-games: $(tail -n 1 "$WORK/out")"

# Every option --help lists is in the manual page, and the help names the files.
"$BIN" --help > "$WORK/help"
for word in glintfall.ini scores.dat F10; do
  grep -q "$word" "$WORK/help" || fail "--help does not mention $word"
done
options=$(grep -Eo -- '--[a-z][a-z-]*' "$WORK/help" | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for option in $options; do
  man_form=$(echo "$option" | sed 's/-/\\-/g')
  grep -qF -- "$man_form" "$TOP/data/linux/glintfall.6" || fail "the manual page does not list $option"
done
echo "OK: the command-line table; the manual page lists $(echo "$options" | tr '\n' ' ')"

# The program in a folder of its own, with a window manager that grants full screen and moves windows.
copy_game
INI="$WORK/game/glintfall.ini"
start_wm

# $@: the options.
start_game() {
  run_game "$@"
  wait_idle 2
}

# Escape, as a player leaves; the program must end by itself.
leave_game() {
  key Escape
  wait_end 10 || fail "Escape did not end the program"
  [ "$RC" = 0 ] || fail "the program ended with status $RC"
}

# Presses the left button at ($1, $2) inside the window and drags it by ($3, $4) in small steps, as a
# hand does; then waits for the window manager to settle.
drag() {
  geometry
  x=$((GX + $1))
  y=$((GY + $2))
  xdotool mousemove --sync "$x" "$y"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.3
  for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((x + $3 * step / 5)) $((y + $4 * step / 5))
    sleep 0.1
  done
  xdotool mouseup 1
  sleep 0.7
}

# Full screen for this run over a file that says window; the dialog's OK writes the file but not that.
printf '[Advanced]\nFullScreen=False\n[GamePlay]\nDifficulty=Hard\n' > "$INI"
start_game --fullscreen
geometry
[ "$GW" = 1024 ] && [ "$GH" = 768 ] || fail "--fullscreen gave a ${GW}x${GH} window at $GX,$GY"
# (Below the idle menu, whose lines are buttons.)
drag 512 720 -200 -150
geometry
[ "$GX" = 0 ] && [ "$GY" = 0 ] && [ "$GW" = 1024 ] || fail "a drag moved the full screen to $GX,$GY (${GW}x${GH})"
before=$(md5sum < "$INI")
key F3
wait_caption "Glintfall [Pause]"
sleep 0.5
key Return
wait_caption Glintfall
[ "$(md5sum < "$INI")" != "$before" ] || fail "the dialog's OK wrote nothing, so the test shows nothing"
leave_game
[ "$(grep -c '^FullScreen' "$INI")" = 1 ] && grep -qx 'FullScreen=False' "$INI" ||
  fail "--fullscreen reached glintfall.ini: $(cat "$INI")"
echo "OK: --fullscreen held for its run; glintfall.ini still says FullScreen=False"

# A window for this run where the default is full screen: no file at all, and none afterwards.
rm -f "$INI"
start_game --windowed
geometry
[ "$GW" = 400 ] && [ "$GH" = 600 ] || fail "--windowed gave a ${GW}x${GH} window"
x0=$GX
y0=$GY
# The window manager holds a window back at the screen's edges: every move here ends well inside it.
# From the status box: the idle menu's lines take their clicks themselves.
drag 200 560 -150 30
geometry
[ "$GX" = $((x0 - 150)) ] && [ "$GY" = $((y0 + 30)) ] ||
  fail "dragging by -150,30 from $x0,$y0 left the window at $GX,$GY"
echo "OK: the window moved from $x0,$y0 to $GX,$GY"
# From a corner, then the keys still reach the game.
drag 5 590 -60 -40
geometry
[ "$GX" = $((x0 - 210)) ] && [ "$GY" = $((y0 - 10)) ] || fail "a drag from the corner left the window at $GX,$GY"
key p
wait_caption "Glintfall [Pause]"
key p
wait_caption Glintfall
echo "OK: a drag from the corner moved it to $GX,$GY and the keys still work"
# A box open: its clicks are its own and the window stays put, even on the picture beside the box.
key F3
wait_caption "Glintfall [Pause]"
sleep 0.5
x1=$GX
y1=$GY
drag 20 20 100 100
geometry
[ "$GX" = "$x1" ] && [ "$GY" = "$y1" ] || fail "a drag with the dialog open moved the window to $GX,$GY"
key Escape
wait_caption Glintfall
# And the picture is a handle again once the box is closed.
drag 200 560 -30 30
geometry
[ "$GX" = $((x1 - 30)) ] && [ "$GY" = $((y1 + 30)) ] || fail "after the dialog a drag left the window at $GX,$GY"
echo "OK: no move while the dialog was open, and again after it"
leave_game
[ ! -e "$INI" ] || fail "--windowed wrote glintfall.ini: $(cat "$INI")"
echo "PASS"
