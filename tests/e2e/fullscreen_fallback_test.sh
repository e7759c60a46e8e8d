#!/bin/sh
# Full screen, the default, on an X server that leaves the window as it was made (no window manager):
# the window must show the whole picture as the window mode does, the idle screen, a game and the
# configuration dialog (F3) alike, instead of a picture laid out for a screen the window does not cover.
# With a window manager that grants full screen, the picture stays letterboxed on the whole screen.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -eu
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
copy_game

# $1: "window" for the window mode, "default" for no settings file at all (full screen).
configure() {
  rm -f "$WORK/game/glintfall.ini"
  if [ "$1" = window ]; then
    printf '[Advanced]\nFullScreen=False\n' > "$WORK/game/glintfall.ini"
  fi
}

start_game() {
  run_game
  wait_idle 2.5
}

# Screenshot $1 of the whole screen, and $1-window.png: the part the window really covers.
shot() {
  sleep 0.7
  import -window root "$SHOTS/$1.png"
  geometry
  convert "$SHOTS/$1.png" -crop "${GW}x${GH}+${GX}+${GY}" +repage "$SHOTS/$1-window.png"
}

# The three pictures of one run: the idle screen, a game just begun, the dialog over the paused game.
# $1: the run's name; $2: a dialog screenshot to wait for (the box may take a moment to appear on a
# busy machine), none for the reference run.
pictures() {
  shot "$1-idle"
  key F2
  sleep 1
  shot "$1-game"
  key F3
  wait_caption "Glintfall [Pause]"
  sleep 1.5
  shot "$1-config"
  if [ -n "${2:-}" ]; then
    tries=0
    while [ "$(dialog_difference "$2" "$SHOTS/$1-config-window.png")" -ge 600 ] && [ $tries -lt 5 ]; do
      tries=$((tries + 1))
      shot "$1-config"
    done
  fi
  key Escape
  wait_caption Glintfall
}

# Pixels of the dialog, 281 x 427 centred on a 400 x 600 window, that differ between two screenshots
# of the window.
dialog_difference() {
  convert "$1" -crop 281x427+59+86 +repage "$WORK/dialog-a.png"
  convert "$2" -crop 281x427+59+86 +repage "$WORK/dialog-b.png"
  differing "$WORK/dialog-a.png" "$WORK/dialog-b.png" 6
}

# The window mode: the reference pictures, 400 x 600 at scale 1 on this screen.
configure window
start_game
pictures window
geometry
[ "$GW" = 400 ] && [ "$GH" = 600 ] || fail "the window mode window is ${GW}x${GH}"
stop_game

# The default (full screen) with nobody to grant it.
configure default
start_game
pictures bare "$SHOTS/window-config-window.png"
geometry
[ "$GW" = 400 ] && [ "$GH" = 600 ] || fail "the window without a window manager is ${GW}x${GH}"
total=$((GW * GH))
for p in idle game config; do
  d=$(differing "$SHOTS/window-$p-window.png" "$SHOTS/bare-$p-window.png")
  echo "bare $p: $d of $total pixels differ from the window mode"
  # A picture laid out for the whole screen shows a black band and a shifted part of the game.
  [ "$d" -lt $((total / 8)) ] || fail "without a window manager the $p picture is not the window mode's ($d pixels differ)"
done
# The dialog wholly inside the window, exactly where the window mode shows it.
d=$(dialog_difference "$SHOTS/window-config-window.png" "$SHOTS/bare-config-window.png")
echo "bare config dialog: $d pixels differ"
[ "$d" -lt 600 ] || fail "the dialog is not wholly inside the window ($d pixels differ)"
stop_game
echo "OK: without a window manager the default shows the whole picture"

# With a window manager full screen is granted: the whole screen, the 800 x 600 screen scaled to its
# height (1.28 here) with the 400 x 600 picture in the middle between black bands.
start_wm
configure default
start_game
pictures managed
geometry
[ "$GW" = 1024 ] && [ "$GH" = 768 ] || fail "the full-screen window is ${GW}x${GH}"
for p in idle config; do
  bands=$(convert "$SHOTS/managed-$p.png" -fill black -draw 'rectangle 256,0 767,767' -format '%[fx:maxima.r+maxima.g+maxima.b]' info:)
  [ "$bands" = 0 ] || fail "the bands beside the $p picture are not black"
  convert "$SHOTS/managed-$p.png" -crop 512x768+256+0 +repage -filter point -resize 400x600! "$WORK/managed-$p.png"
  # Smooth scaling there and nearest-neighbour scaling back here blur edges: a coarser fuzz.
  d=$(differing "$SHOTS/window-$p-window.png" "$WORK/managed-$p.png" 12)
  echo "managed $p: $d of 240000 pixels differ from the window mode (scaled)"
  [ "$d" -lt 24000 ] || fail "the full-screen $p picture is not the window mode's scaled ($d pixels differ)"
done
stop_game
echo "PASS"
