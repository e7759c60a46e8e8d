#!/bin/sh
# The configuration dialog in the real program under Xvfb: F3, "Vantor B" and OK clicked with the mouse
# write the Vantor style to glintfall.ini; F3 and Escape change nothing; screenshots of the dialog in
# the window and in full screen (with a window manager, which full screen needs).
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_start "$@"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$WORK/game/glintfall.ini" ] && { echo "--- glintfall.ini:" >&2; cat "$WORK/game/glintfall.ini" >&2; }
  exit 1
}

# The layout's places: the 281 x 427 dialog centred on the 400 x 600 window (scale 1 on this screen),
# its client area 4 pixels in from the frame and 23 down (frame and caption band).
CLIENT_X=$(( (400 - 281) / 2 + 4 ))
CLIENT_Y=$(( (600 - 427) / 2 + 23 ))
VANTOR_B_X=$(( CLIENT_X + 8 + 176 + 65 / 2 ))  # grppresets at 8, 8; btnVantorB at 176, 24, 65 x 25
VANTOR_B_Y=$(( CLIENT_Y + 8 + 24 + 25 / 2 ))
OK_X=$(( CLIENT_X + 208 + 51 / 2 ))            # btnok at 208, 368, 51 x 25
OK_Y=$(( CLIENT_Y + 368 + 25 / 2 ))
SKIN_X=$(( CLIENT_X + 8 + 117 + 50 ))           # grpDisplay at 8, 296; cmbSkin's text at 117, 21
SKIN_Y=$(( CLIENT_Y + 296 + 21 + 21 / 2 ))

copy_game
cat > "$WORK/game/glintfall.ini" <<'EOF'
[Display]
Skin=Default
[Advanced]
FullScreen=False
[GamePlay]
GameStyle=Normal
Difficulty=Hard
Prefill=20
StartingSpeed=3
EnableSpecialBlocks=YES
EOF

shot() {
  sleep 0.5
  import -window root "$SHOTS/$1.png"
}

run_game
wait_idle 1.5

# F3, "Vantor B", OK.
key F3
wait_caption "Glintfall [Pause]"
shot config-window
xdotool mousemove --window "$WID" "$VANTOR_B_X" "$VANTOR_B_Y" click 1
sleep 0.3
xdotool mousemove --window "$WID" "$OK_X" "$OK_Y" click 1
wait_caption Glintfall
INI="$WORK/game/glintfall.ini"
grep -qx 'GameStyle=Vantor' "$INI" || fail "GameStyle is not Vantor"
grep -qx 'Prefill=50' "$INI" || fail "Prefill is not 50"
grep -qx 'StartingSpeed=0' "$INI" || fail "StartingSpeed is not 0"
grep -qx 'EnableSpecialBlocks=NO' "$INI" || fail "EnableSpecialBlocks is not NO"
grep -qx 'Difficulty=Hard' "$INI" || fail "the Vantor style changed the Difficulty key"
grep -qx 'FullScreen=False' "$INI" || fail "the dialog touched the Advanced section"
echo "OK: Vantor B and OK stored the Vantor style"

# F3 and Escape: nothing written, the game resumed.
BEFORE=$(md5sum < "$INI")
key F3
wait_caption "Glintfall [Pause]"
key Escape
wait_caption Glintfall
sleep 0.5
[ "$(md5sum < "$INI")" = "$BEFORE" ] || fail "F3 and Escape changed glintfall.ini"
kill -0 "$PID" 2>/dev/null || fail "Escape in the dialog ended the program"
echo "OK: F3 and Escape changed nothing"

# Typing counts: a skin name typed into the list is stored, and Enter is OK.
key F3
wait_caption "Glintfall [Pause]"
xdotool mousemove --window "$WID" "$SKIN_X" "$SKIN_Y" click 1
sleep 0.3
# Ctrl held as a person holds it: SDL reports the modifiers as they are when the events are read.
xdotool keydown --window "$WID" ctrl
sleep 0.2
xdotool key --window "$WID" a
sleep 0.2
xdotool keyup --window "$WID" ctrl
xdotool type --window "$WID" --delay 60 HighContrast
sleep 0.3
xdotool key --window "$WID" Return
wait_caption Glintfall
grep -qx 'Skin=HighContrast' "$INI" || fail "the typed skin name was not stored"
grep -qx 'GameStyle=Vantor' "$INI" || fail "the style changed on its own"
BEFORE=$(md5sum < "$INI")
echo "OK: a typed skin name was stored"

# Full screen needs a window manager; the dialog is drawn at the screen's scale there. F10 keeps its
# choice in [Window]; the dialog must change nothing after that.
start_wm
key F10
sleep 1.5
find_window
grep -q '^FullScreen=1' "$INI" || fail "F10's choice was not kept in glintfall.ini"
BEFORE=$(md5sum < "$INI")
key F3
wait_caption "Glintfall [Pause]"
shot config-fullscreen
key Escape
wait_caption Glintfall
[ "$(md5sum < "$INI")" = "$BEFORE" ] || fail "F3 and Escape in full screen changed glintfall.ini"

# Escape now reaches the game, which leaves.
key Escape
wait_end 10 || fail "the program did not end on Escape"
[ "$RC" = 0 ] || fail "the program ended with an error"
echo "PASS"
