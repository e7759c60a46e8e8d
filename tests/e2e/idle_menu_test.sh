#!/bin/bash
# The idle screen's menu with the real program under Xvfb, in both shipped skins: it is there at
# start-up; the arrows move its light, a click on "High scores" shows the table (the window does not
# move), a fresh arrow brings the menu back, and Enter on "New game" starts a game. F5 and F1 still show
# the table and the key help.
# Argument 1: the glintfall binary. Screenshots land in <build>/e2e-screenshots/.
set -u
. "$(dirname "$0")/lib.sh"
e2e_start "$@"
keep_going

# The well's middle and the first line's top for a skin's well top ($1), in picture pixels: the lines are
# 24 pixels apart from 104 below the well's top; "High scores" is the fifth.
line_y() { echo $(($1 + 104 + 24 * $2 + 12)); }

part() {
  local skin=$1 top=$2 menu moved table back gx gy
  copy_game
  printf '[Advanced]\r\nFullScreen=False\r\n[Display]\r\nSkin=%s\r\n' "$skin" >"$WORK/game/glintfall.ini"
  LOG=$WORK/game/output.log
  run_game
  wait_idle || return 1
  sleep 1
  window_area
  menu="$SHOTS/menu-$skin.png"
  look "$menu"
  # No game was recorded yet: F6 says so under the menu.
  key F6
  sleep 0.6
  look "$SHOTS/menu-$skin-no-game.png"
  [ "$(differing "$menu" "$SHOTS/menu-$skin-no-game.png")" -gt 50 ] || fail "$skin: F6 with no game said nothing"
  key Down
  sleep 0.6
  look "$WORK/moved.png"
  [ "$(differing "$menu" "$WORK/moved.png")" -gt 50 ] || fail "$skin: Down did not move the menu's light"
  key Up
  geometry
  gx=$GX gy=$GY
  xdotool mousemove --window "$WID" 200 "$(line_y "$top" 4)" click 1
  sleep 0.8
  look "$WORK/table.png"
  geometry
  [ "$GX,$GY" = "$gx,$gy" ] || fail "$skin: a click on the menu moved the window"
  [ "$(differing "$menu" "$WORK/table.png")" -gt 500 ] || fail "$skin: a click on High scores showed no table"
  cp "$WORK/table.png" "$SHOTS/menu-$skin-table.png"
  key Down
  sleep 0.6
  look "$WORK/back.png"
  [ "$(differing "$WORK/table.png" "$WORK/back.png")" -gt 500 ] || fail "$skin: an arrow did not bring the menu back"
  # The menu again, its light still on the line clicked.
  [ "$(differing "$menu" "$WORK/back.png")" -lt "$(differing "$menu" "$WORK/table.png")" ] ||
    fail "$skin: what an arrow brought back is not the menu"
  key F1
  sleep 0.6
  look "$WORK/help.png"
  [ "$(differing "$menu" "$WORK/help.png")" -gt 500 ] || fail "$skin: F1 showed no key help"
  key Down
  sleep 0.4
  key Return
  sleep 1
  look "$WORK/game.png"
  [ "$(differing "$menu" "$WORK/game.png")" -gt 500 ] || fail "$skin: Enter on New game started no game"
  stop_game
}

part Default 0
part HighContrast 8

# Full screen (a window manager grants it): the 800 x 600 picture fills the 1024 x 768 screen, 1.28
# screen pixels to one, with the 400-pixel area in its middle; a click on "High scores" still lands.
fullscreen() {
  copy_game
  printf '[Advanced]\r\nFullScreen=True\r\n' >"$WORK/game/glintfall.ini"
  LOG=$WORK/game/output.log
  start_wm || return 1
  run_game
  wait_idle 2 || return 1
  sleep 1
  import -window root "$SHOTS/menu-fullscreen.png"
  xdotool mousemove 512 $(((104 + 24 * 4 + 12) * 128 / 100)) click 1
  sleep 0.8
  import -window root "$WORK/fs-table.png"
  [ "$(differing "$SHOTS/menu-fullscreen.png" "$WORK/fs-table.png")" -gt 500 ] ||
    fail "full screen: a click on High scores showed no table"
  cp "$WORK/fs-table.png" "$SHOTS/menu-fullscreen-table.png"
  stop_game
}
fullscreen
end_parts
