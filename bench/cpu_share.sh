#!/usr/bin/env bash
# CPU share of the real program under Xvfb: 20 s at the idle screen, then 20 s of play (a game started
# with F2, the pieces steered left and right and turned a few times a second, falling at their own pace).
# The share is the process's user + system time over wall time, in per cent of one core.
# Usage: bench/cpu_share.sh <glintfall binary, a Release build> [seconds each, default 20]
set -euo pipefail

if [ "${1:-}" != "--inner" ]; then
  bin=$(readlink -f "${1:?usage: cpu_share.sh <glintfall binary> [seconds]}")
  exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" --inner "$bin" "${2:-20}"
fi
bin=$2
seconds=$3

work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/game"
cp "$bin" "$work/game/"
for d in Skins Sounds Music; do cp -r "$(dirname "$bin")/$d" "$work/game/"; done
printf '[Advanced]\r\nFullScreen=False\r\n[GamePlay]\r\nDifficulty=Easy\r\nEnableSpecialBlocks=YES\r\nPrefill=0\r\n' \
  >"$work/game/glintfall.ini"
(cd "$work/game" && exec ./glintfall >"$work/output.log" 2>&1) &
pid=$!
timeout 30 xdotool search --sync --onlyvisible --name '^Glintfall' >/dev/null
sleep 1.5
wid=$(xdotool search --onlyvisible --name '^Glintfall' | head -1)
xdotool windowfocus --sync "$wid"

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
share() { echo "$1 $2 $hz $3" | awk '{printf "%.1f", ($2 - $1) / $3 / $4 * 100}'; }

sleep 2
a=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
b=$(ticks)
idle=$(share "$a" "$b" "$(echo "$(date +%s.%N) $start" | awk '{printf "%.3f", $1 - $2}')")

xdotool key F2
sleep 2
keys=(Left Left Right Up Right Right Left Up)
a=$(ticks)
start=$(date +%s.%N)
end=$(echo "$start $seconds" | awk '{printf "%.3f", $1 + $2}')
i=0
while awk -v now="$(date +%s.%N)" -v end="$end" 'BEGIN { exit !(now < end) }'; do
  xdotool key "${keys[i % ${#keys[@]}]}"
  i=$((i + 1))
  sleep 0.25
done
b=$(ticks)
play=$(share "$a" "$b" "$(echo "$(date +%s.%N) $start" | awk '{printf "%.3f", $1 - $2}')")
kill -0 "$pid" || { echo "the game ended early"; exit 1; }
echo "CPU share of one core over ${seconds} s each: idle screen ${idle} %, playing ${play} %"
