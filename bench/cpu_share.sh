#!/usr/bin/env bash
# CPU share and peak memory of the real program beside a peer game, in one run under Xvfb
# (1024 x 768, with the openbox window manager so that full screen really fills the screen) and
# SDL_AUDIODRIVER=dummy, which plays sound in real time into nothing.
#
# Glintfall runs twice, in a window (FullScreen=False) and full screen (FullScreen=True), with music on:
# first at the idle screen, then in play (a game started with F2); then twice more in a window with the
# computer player: its demo (F7), and a game raced against it ([Computer] Race=1), both set against the
# peer in play. The peer, /usr/games/cuyo (installed
# from its Debian package when missing), runs once: at its idle menu, then in play (key n starts a game,
# space the level). In play both games get the same keys, sent the same way: the arrow keys, which
# steer and turn the falling piece in either, four times a second; the pieces fall at their own pace.
#
# CPU share: the process's user + system time over wall time, in per cent of one core, over the given
# seconds in each state. Peak memory: VmHWM of /proc/<pid>/status at the end of the state; it counts
# from the process's start, so the play figure covers the idle screen before it. At these shares a
# state counts only a few tenths of a second of CPU, so single runs scatter: give several rounds (each
# measures every state again, the programs taking turns) and read the median ratios.
# Usage: bench/cpu_share.sh <glintfall binary, a Release build> [seconds each, default 15] [rounds, default 1]
set -euo pipefail

peer=/usr/games/cuyo

if [ "${1:-}" != "--inner" ]; then
  bin=$(readlink -f "${1:?usage: cpu_share.sh <glintfall binary> [seconds]}")
  for tool in xvfb-run xdotool openbox; do
    command -v "$tool" >/dev/null || { echo "cpu_share.sh needs $tool" >&2; exit 1; }
  done
  if [ ! -x "$peer" ]; then
    echo "installing the peer game (Debian package cuyo)" >&2
    apt-get install -y -q cuyo >/dev/null
  fi
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --inner "$bin" "${2:-15}" "${3:-1}"
fi
bin=$2
seconds=$3
rounds=$4
export SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
pid=""
wm=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

openbox >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
now() { date +%s.%N; }
peak_mb() { awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status"; }

# Runs `while_measuring` (a command, may be ":") during the given seconds and prints the CPU share.
measure() {
  local keep=$1 a b start
  a=$(ticks)
  start=$(now)
  "$keep" "$(echo "$start $seconds" | awk '{printf "%.3f", $1 + $2}')"
  b=$(ticks)
  echo "$a $b $hz $(now) $start" | awk '{printf "%.1f", ($2 - $1) / $3 / ($4 - $5) * 100}'
}
wait_until() { sleep "$(echo "$1 $(now)" | awk '{d = $1 - $2; printf "%.3f", (d > 0 ? d : 0)}')"; }
steer() {
  local keys=(Left Left Right Up Right Right Left Up) i=0
  while awk -v now="$(now)" -v end="$1" 'BEGIN { exit !(now < end) }'; do
    xdotool key "${keys[i % ${#keys[@]}]}"
    i=$((i + 1))
    sleep 0.25
  done
}
alive() { kill -0 "$pid" 2>/dev/null || { echo "$1 ended early" >&2; exit 1; }; }
window_of() {
  local w
  for _ in $(seq 60); do
    w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1 || true)
    [ -n "$w" ] && { echo "$w"; return; }
    sleep 0.5
  done
  echo "no window of $1 appeared" >&2
  exit 1
}

rows=()
round=1
row() { rows+=("$(printf '%-5s %-10s %-12s %-5s %7s %9s' "$round" "$@")"); }

# Starts Glintfall in a fresh folder, full screen or not ($1), with music on and the race on or off ($2),
# and brings its window to the front. $3 names the log.
start_glintfall() {
  local full=$1 race=$2 wid
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp "$bin" "$work/game/"
  for d in Skins Sounds Music; do cp -r "$(dirname "$bin")/$d" "$work/game/"; done
  printf '[Advanced]\r\nFullScreen=%s\r\n[Sound]\r\nMusicOnAtStartup=YES\r\n[GamePlay]\r\nDifficulty=Easy\r\nEnableSpecialBlocks=YES\r\nPrefill=0\r\n[Computer]\r\nRace=%s\r\n' \
    "$full" "$race" >"$work/game/glintfall.ini"
  (cd "$work/game" && exec ./glintfall >"$work/glintfall-$3.log" 2>&1) &
  pid=$!
  wid=$(window_of Glintfall)
  sleep 2
  wid=$(window_of Glintfall)  # SDL may have made its window again while starting up
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  sleep 1
}

# One Glintfall run, in a window or full screen ($2): the idle screen first (only for the plain modes), then
# play: a game started with F2 and steered as above, the computer's demo (F7, the computer playing in the
# window), or a game raced against the computer ([Computer] Race=1, steered like play).
glintfall() {
  local mode=$1 full=$2 race=0 cpu
  [ "$mode" = race ] && race=1
  start_glintfall "$full" "$race" "${mode// /-}"
  if [ "$mode" != demo ] && [ "$mode" != race ]; then
    cpu=$(measure wait_until)
    row Glintfall "$mode" idle "$cpu" "$(peak_mb)"
  fi
  if [ "$mode" = demo ]; then
    xdotool key F7
    sleep 2
    cpu=$(measure wait_until)
  else
    xdotool key F2
    sleep 2
    cpu=$(measure steer)
  fi
  alive Glintfall
  row Glintfall "$mode" play "$cpu" "$(peak_mb)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

cuyo() {
  local wid idle play
  mkdir -p "$work/home"
  (cd "$work/home" && HOME="$work/home" exec "$peer" >"$work/cuyo.log" 2>&1) &
  pid=$!
  wid=$(window_of cuyo)
  sleep 2
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  sleep 1
  idle=$(measure wait_until)
  row cuyo window idle "$idle" "$(peak_mb)"
  xdotool key n
  sleep 1
  xdotool key space
  sleep 2
  play=$(measure steer)
  alive cuyo
  row cuyo window play "$play" "$(peak_mb)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}

for round in $(seq "$rounds"); do
  glintfall window False
  glintfall "full screen" True
  glintfall demo False
  glintfall race False
  cuyo
done

echo "Over ${seconds} s in each state, ${rounds} round(s), SDL_AUDIODRIVER=dummy, Xvfb 1024x768 with openbox:"
printf '%-5s %-10s %-12s %-5s %7s %9s\n' round program mode state "CPU %" "peak MB"
printf '%s\n' "${rows[@]}"
echo "Glintfall / cuyo, same state and round (median over the rounds, then each round):"
printf '%s\n' "${rows[@]}" | awk '
  function median(list,   v, n, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    r = $1; state = $(NF - 2); cpu = $(NF - 1); mb = $NF
    mode = $0; sub(/^[^ ]+ +[^ ]+ +/, "", mode); sub(/ +(idle|play) .*/, "", mode)
  }
  $2 == "cuyo" { pcpu[r "|" state] = cpu; pmb[r "|" state] = mb; next }
  { n++; rr[n] = r; key[n] = mode "|" state; gcpu[n] = cpu; gmb[n] = mb }
  END {
    for (i = 1; i <= n; ++i) {
      p = rr[i] "|" substr(key[i], index(key[i], "|") + 1)
      if (!(key[i] in order)) order[key[i]] = ++keys
      name[order[key[i]]] = key[i]
      if (pcpu[p] > 0) { c = sprintf("%.2f", gcpu[i] / pcpu[p]); cl[key[i]] = cl[key[i]] " " c }
      if (pmb[p] > 0) { m = sprintf("%.2f", gmb[i] / pmb[p]); ml[key[i]] = ml[key[i]] " " m }
    }
    for (o = 1; o <= keys; ++o) {
      k = name[o]; split(k, part, "|")
      printf "%-12s %-5s CPU %5.2fx (%s )   peak memory %5.2fx\n", part[1], part[2], median(cl[k]), cl[k], median(ml[k])
    }
  }'
