# shellcheck shell=dash disable=SC2034,SC2317
# Helpers of the end-to-end scripts, which source it first thing: . "$(dirname "$0")/lib.sh"
# Plain sh (dash and bash alike). Only files named *_test.sh are tests, so this one never runs alone.
#
# The state the helpers share with the script: BIN, the program under test (the script's argument);
# SRC, its folder with the skins, sounds and music; SHOTS, where screenshots go; WORK, a scratch folder;
# PID, the running game; WID, its window; WM, the window manager; HELD, a key held down; RC, the last
# exit status of the game.
#
# The helpers report through fail, then return 1. The fail below stops the script; after keep_going it
# counts instead, and a script that wants more said defines its own after sourcing this file.

fail() {
  echo "FAIL: $*" >&2
  if [ -s "${WORK:-}/game/output.log" ]; then
    echo "game output:" >&2
    game_output >&2
  fi
  exit 1
}

# For a script of parts that each start the game afresh: from here on a failure is counted and the
# script goes on with its next part; end_parts gives the verdict.
keep_going() {
  FAILURES=0
  fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
  }
}

end_parts() {
  if [ "$FAILURES" -gt 0 ]; then
    echo "$(basename "$0" .sh): $FAILURES failure(s); game output:"
    game_output
    exit 1
  fi
  echo "$(basename "$0" .sh): all passed; screenshots in $SHOTS"
}

# Runs the script again inside an X server of its own (a free display: tests may run side by side) with
# a screen of E2E_SCREEN (1024x768 unless the script sets it), then sets up BIN, SRC, SHOTS and WORK,
# and a clean-up at exit. $@: the script's arguments. The server must not reset itself when its last
# client leaves: a game just ended, a client connecting meanwhile (the window manager, the next game)
# is turned away.
e2e_start() {
  if [ -z "${GLINTFALL_E2E_INNER:-}" ]; then
    [ -n "${1:-}" ] || { echo "usage: $0 <glintfall binary>" >&2; exit 2; }
    exec xvfb-run -a -s "-screen 0 ${E2E_SCREEN:-1024x768}x24 -noreset" env GLINTFALL_E2E_INNER=1 "$0" "$@"
  fi
  BIN=$(readlink -f "$1")
  SRC=$(dirname "$BIN")
  SHOTS="$(dirname "$SRC")/e2e-screenshots"
  mkdir -p "$SHOTS"
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  WORK=$(mktemp -d "/tmp/glintfall-$(basename "$0" _test.sh)-e2e-XXXXXX")
  PID=
  WID=
  WM=
  HELD=
  RC=
  trap e2e_cleanup EXIT
}

# A key held at the end would stay down for whatever uses the display next. Every step may fail here
# (the game may be gone already): none may change the script's exit status.
e2e_cleanup() {
  if [ -n "$HELD" ]; then xdotool keyup "$HELD" 2>/dev/null || true; fi
  if [ -n "$PID" ]; then kill -9 "$PID" 2>/dev/null || true; fi
  if [ -n "$WM" ]; then kill "$WM" 2>/dev/null || true; fi
  rm -rf "$WORK"
}

hold_key() {
  HELD=$1
  xdotool keydown "$1"
}

release_key() {
  xdotool keyup "$1"
  HELD=
}

# A fresh copy of the program's folder in $WORK/game, without settings or scores.
copy_game() {
  rm -rf "$WORK/game"
  mkdir -p "$WORK/game"
  cp "$BIN" "$WORK/game/"
  for d in Skins Sounds Music; do
    if [ -d "$SRC/$d" ]; then cp -r "$SRC/$d" "$WORK/game/"; fi
  done
}

# The last lines the game wrote to $WORK/game/output.log, without the sound library's complaints
# about the missing sound card.
game_output() {
  grep -v '^ALSA' "$WORK/game/output.log" 2>/dev/null | tail -20
}

# The waits below read the clock rather than count their rounds: the commands in a round take a while
# of their own on a busy machine. e2e_past: whether $1 seconds have gone by since e2e_clock_start.
e2e_clock_start() {
  E2E_SINCE=$(date +%s%N)
}

e2e_past() {
  [ $((($(date +%s%N) - E2E_SINCE) / 1000000)) -ge $(($1 * 1000)) ]
}

# openbox, which grants full screen and moves windows; without it the X server leaves windows as they
# were made. Returns once it has taken the screen over (it announces itself on the root window).
start_wm() {
  openbox >/dev/null 2>&1 &
  WM=$!
  e2e_clock_start
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$WM" 2>/dev/null || { fail "the window manager did not start"; return 1; }
    ! e2e_past 10 || { fail "the window manager did not take the screen within 10 s"; return 1; }
    sleep 0.1
  done
  # It takes over the windows already shown right after it announces itself.
  sleep 0.5
}

# Starts ./glintfall in $WORK/game with the options given: PID. Its output goes to the file $LOG when
# that is set, to the script's own output otherwise.
run_game() {
  if [ -n "${LOG:-}" ]; then
    (cd "$WORK/game" && exec ./glintfall "$@" >"$LOG" 2>&1) &
  else
    (cd "$WORK/game" && exec ./glintfall "$@") &
  fi
  PID=$!
}

# Looks for the game's shown window every tenth of a second while the program runs, for up to $1
# seconds: WID. $2: the failure when none comes.
e2e_look_for_window() {
  e2e_clock_start
  while :; do
    if ! kill -0 "$PID" 2>/dev/null; then
      RC=0
      wait "$PID" || RC=$?
      PID=
      fail "the program ended during start-up with status $RC"
      return 1
    fi
    # xdotool fails when it finds nothing: under pipefail that is not a failure of the script.
    WID=$(xdotool search --onlyvisible --name '^Glintfall' 2>/dev/null | head -n 1 || true)
    [ -z "$WID" ] || return 0
    ! e2e_past "$1" || { fail "$2"; return 1; }
    sleep 0.1
  done
}

# Waits for the window of a game just started: up to 30 s for a first one; then, as SDL may make the
# window again when it sets up its renderer (and a loaded machine may take a while to show the new
# one), $1 seconds (1.5 unless given) for start-up to settle and up to 10 s more for the shown window.
wait_window() {
  e2e_look_for_window 30 "no window appeared" || return 1
  sleep "${1:-1.5}"
  e2e_look_for_window 10 "no window after start-up"
}

# The window again after the game made a new one (full screen and back), for up to 10 s: WID.
find_window() {
  e2e_look_for_window 10 "the window went away"
}

# The game pauses while its window is not focused, and without a window manager the focus follows
# the pointer.
focus() {
  xdotool windowfocus --sync "$WID" 2>/dev/null || true
}

# A key sent to the window, focused first. xdotool presses through the X server while the window has
# the focus but sends the release to the window itself once it has lost it: a key that ends the
# program or remakes its window stays down in the server, and SDL hands the next game that takes the
# focus a fresh press of it (an Escape held that way ended the following game at once). The second
# release is ignored when the key is already up.
key() {
  focus
  xdotool key --window "$WID" "$1"
  xdotool keyup "$1" 2>/dev/null || true
}

# Waits up to 10 s until the window's caption is $1 ("Glintfall [Pause]" while a box is open).
wait_caption() {
  e2e_clock_start
  while [ "$(xdotool getwindowname "$WID" 2>/dev/null)" != "$1" ]; do
    ! e2e_past 10 || { fail "caption never became '$1' (it is '$(xdotool getwindowname "$WID" 2>/dev/null)')"; return 1; }
    sleep 0.1
  done
}

# wait_window, then the window focused and at the idle screen's caption. $1: as for wait_window.
wait_idle() {
  wait_window "$@" || return 1
  focus
  wait_caption Glintfall
}

# Waits up to $1 seconds for the game to end: then RC is its exit status and PID is empty. Still
# running then: status 1, and PID is kept for the caller or the clean-up to end it.
wait_end() {
  e2e_clock_start
  while kill -0 "$PID" 2>/dev/null; do
    ! e2e_past "$1" || return 1
    sleep 0.1
  done
  RC=0
  wait "$PID" || RC=$?
  PID=
}

# Ends the game with SIGTERM and waits for it, whatever its status.
stop_game() {
  kill "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
  PID=
}

# The window's place and size on the screen as the X server has them: GX GY GW GH.
geometry() {
  local info
  info=$(xwininfo -id "$WID")
  GX=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
  GY=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
  GW=$(echo "$info" | sed -n 's/.*Width: *//p')
  GH=$(echo "$info" | sed -n 's/.*Height: *//p')
}

# Pixels of pictures $1 and $2 (the same size) that differ by more than $3 % (3 unless given): stars
# twinkle and pieces are random, and the dark background needs a fine fuzz to tell a band of black
# from it.
differing() {
  compare -metric AE -fuzz "${3:-3}%" "$1" "$2" null: 2>&1 | sed 's/ .*//' || true
}

# The window's place on the screen for import's -crop: AREA, and X Y WIDTH HEIGHT.
window_area() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  AREA="${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# A screenshot of the window's AREA into $1.
look() {
  import -window root -crop "$AREA" +repage "$1"
}

# Whether pictures $1 and $2 are the same to the pixel.
same() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

# The HUD's "Next :" label (the skin's next-block box is 10,0,90,80) shows while a game is on and goes
# when the tally begins, 350 lag units before the name box opens. Call just after F2: keeps a picture
# of the label, which must be more than one flat colour.
note_hud() {
  window_area
  LABEL="60x12+$((X + 20))+$((Y + 10))"
  import -window root -crop "$LABEL" +repage "$WORK/label.png"
  [ "$(convert "$WORK/label.png" -format '%[fx:standard_deviation]' info:)" != 0 ] || { fail "no HUD after F2"; return 1; }
}

# Waits while the game runs until three looks in a row miss the label; $1: the failure when it is still
# there 240 s later.
wait_hud_gone() {
  local since gone=0
  since=$(date +%s)
  while [ "$gone" -lt 3 ]; do
    [ $(($(date +%s) - since)) -lt 240 ] || { fail "$1"; return 1; }
    kill -0 "$PID" 2>/dev/null || { fail "the program ended during the game"; return 1; }
    sleep 0.3
    import -window root -crop "$LABEL" +repage "$WORK/now.png"
    if same "$WORK/label.png" "$WORK/now.png"; then gone=0; else gone=$((gone + 1)); fi
  done
}

# The name box stops the frame timer: once the window's picture has stood still for three looks in a
# row a second apart (longer than any pause of the tally), the box is waiting. $1: when the game began
# (date +%s); the box must be there 300 s after it.
wait_name_box() {
  local still=0 n=0
  look "$WORK/look0.png"
  while [ "$still" -lt 3 ]; do
    [ $(($(date +%s) - $1)) -lt 300 ] || { fail "no name box"; return 1; }
    kill -0 "$PID" 2>/dev/null || { fail "the program ended before the name box"; return 1; }
    sleep 1
    n=$((n + 1))
    look "$WORK/look$n.png"
    if same "$WORK/look$((n - 1)).png" "$WORK/look$n.png"; then still=$((still + 1)); else still=0; fi
  done
}
