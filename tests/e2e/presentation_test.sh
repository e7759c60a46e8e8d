#!/bin/sh
# The two ways of presenting frames in the real program under Xvfb with a window manager: the GPU
# renderer (forced with GLINTFALL_PRESENT=gpu) and the window surface filled by hand (software), in the
# window and in full screen, show the same pictures up to the scaling rule (smooth there, nearest
# neighbour here), the configuration dialog included. Left to choose, the program takes the software
# path here (Xvfb's OpenGL is a software rasteriser) and keeps that rasteriser out of its memory.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
copy_game

# $1: the path to force (gpu, software) or auto; $2: True for full screen.
start_game() {
  printf '[Advanced]\nFullScreen=%s\n' "$2" > "$WORK/game/glintfall.ini"
  if [ "$1" = auto ]; then
    unset GLINTFALL_PRESENT
  else
    export GLINTFALL_PRESENT="$1"
  fi
  run_game
  wait_idle 2.5
}

# Resident kilobytes of the software OpenGL rasteriser's library in the running game.
llvm_kb() {
  pmap -x "$PID" | awk '/libLLVM/ { s += $3 } END { print s + 0 }'
}

# The idle screen and the dialog over it, of the whole screen. $1: the run's name.
pictures() {
  sleep 0.7
  import -window root "$SHOTS/present-$1-idle.png"
  key F3
  wait_caption "Glintfall [Pause]"
  sleep 2
  import -window root "$SHOTS/present-$1-config.png"
  key Escape
  wait_caption Glintfall
}

start_wm

for mode in window full; do
  fs=False
  [ $mode = full ] && fs=True
  for path in gpu software; do
    start_game $path $fs
    pictures "$mode-$path"
    kb=$(llvm_kb)
    echo "$mode, $path path: libLLVM resident $kb kB"
    if [ $path = software ]; then
      [ "$kb" = 0 ] || fail "the software path loaded the software OpenGL rasteriser ($kb kB)"
    fi
    stop_game
  done
  # The window: the same pixels but for the stars' twinkling and the scrolling line; full screen:
  # 1.28 times, smooth on the GPU path and nearest neighbour in software, so edges differ a little.
  fuzz=3
  [ $mode = full ] && fuzz=12
  d=$(differing "$SHOTS/present-$mode-gpu-idle.png" "$SHOTS/present-$mode-software-idle.png" $fuzz)
  echo "$mode idle: $d of 786432 screen pixels differ between the paths"
  [ "$d" -lt 20000 ] || fail "the $mode idle pictures of the two paths differ in $d pixels"
  # The dialog's inside (the game behind it may be on another page of its idle screen): the 281 x 427
  # box in the middle of the window, or 1.28 times that in the middle of the screen. The two
  # rasterisers draw its edges and glyphs a little apart.
  crop=261x407+381+180
  [ $mode = full ] && crop=340x520+342+120
  convert "$SHOTS/present-$mode-gpu-config.png" -crop $crop +repage "$WORK/box-gpu.png"
  convert "$SHOTS/present-$mode-software-config.png" -crop $crop +repage "$WORK/box-software.png"
  d=$(differing "$WORK/box-gpu.png" "$WORK/box-software.png" 6)
  area=$(identify -format '%[fx:w*h]' "$WORK/box-gpu.png")
  echo "$mode dialog: $d of $area pixels differ between the paths"
  [ "$d" -lt $((area / 10)) ] || fail "the $mode dialogs of the two paths differ in $d pixels"
  # The box is drawn in both: the dialog's place differs from the picture without it.
  d=$(differing "$SHOTS/present-$mode-software-idle.png" "$SHOTS/present-$mode-software-config.png" $fuzz)
  [ "$d" -gt 50000 ] || fail "no dialog in the $mode software picture ($d pixels differ from the idle screen)"
done

# Left to choose under Xvfb, the program presents in software.
start_game auto False
kb=$(llvm_kb)
echo "auto: libLLVM resident $kb kB"
[ "$kb" = 0 ] || fail "the program chose the GPU path on a software rasteriser ($kb kB of libLLVM)"
sleep 0.7
import -window root "$SHOTS/present-auto-idle.png"
d=$(differing "$SHOTS/present-window-software-idle.png" "$SHOTS/present-auto-idle.png" 3)
[ "$d" -lt 20000 ] || fail "the chosen path shows another picture ($d pixels differ)"
stop_game
echo "PASS"
