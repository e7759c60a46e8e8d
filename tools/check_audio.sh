#!/usr/bin/env bash
# Measures the generated sounds with sox: length, peak, RMS and clipping of every effect and music loop,
# and for the loops how smoothly the end joins the start. Exits non-zero when something clips or a
# loop clicks at its seam.
# Usage: tools/check_audio.sh <game_dir>     (the folder holding Sounds/ and Music/)
set -euo pipefail

game=${1:?usage: check_audio.sh <game_dir>}
command -v sox >/dev/null || { echo "check_audio: sox is not installed" >&2; exit 2; }
status=0

# First value of a "stats" line (the Overall column for stereo files).
stat_of() { awk -v key="$2" -v back="$3" 'index($0, key) == 1 { print $(NF - back); exit }' <<<"$1"; }

levels() {
  local out
  out=$(sox "$1" -n stats 2>&1)
  local channels
  channels=$(sox --i -c "$1")
  # With two channels stats prints Overall, Left, Right: the overall figure is third from the end.
  local back=0
  [[ $channels == 2 ]] && back=2
  echo "$(stat_of "$out" "Pk lev dB" $back) $(stat_of "$out" "RMS lev dB" $back) $(stat_of "$out" "Flat factor" $back)"
}

# Largest absolute sample value (0..1) over all channels.
max_abs() { sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ {mx=$3} /Minimum amplitude/ {mn=-$3} END {print (mx > mn ? mx : mn)}'; }

report() {
  local f=$1 len rate ch pk rms flat peak clip
  len=$(sox --i -D "$f")
  rate=$(sox --i -r "$f")
  ch=$(sox --i -c "$f")
  read -r pk rms flat <<<"$(levels "$f")"
  peak=$(max_abs "$f")
  clip=none
  if awk -v p="$peak" 'BEGIN { exit !(p >= 0.99996) }'; then clip=CLIPPED; status=1; fi
  printf '%-34s %6.3fs %5sHz %sch  peak %6s dBFS  rms %6s dBFS  flat %s  clip %s\n' \
    "${f#"$game"/}" "$len" "$rate" "$ch" "$pk" "$rms" "$flat" "$clip"
}

# The seam of a loop: the levels of its last and first 10 ms, and the step from its last sample frame to
# its first compared with the largest step between neighbouring samples within 10 ms either side. A
# seam step above all of those is a click.
seam() {
  local f=$1 head tail
  head=$(sox "$f" -n trim 0 0.01 stats 2>&1 | awk '/RMS lev dB/ {print $4; exit}')
  tail=$(sox "$f" -n trim -0.01 stats 2>&1 | awk '/RMS lev dB/ {print $4; exit}')
  local verdict
  verdict=$( (sox "$f" -t dat - trim -0.01; echo "--"; sox "$f" -t dat - trim 0 0.01) | awk '
    /^;/ { next }
    $1 == "--" { part = 1; next }
    { k++; side[k] = part; for (c = 2; c <= NF; ++c) v[k, c] = $c; nc = NF }
    END {
      for (i = 2; i <= k; ++i)
        for (c = 2; c <= nc; ++c) {
          d = v[i, c] - v[i - 1, c]; if (d < 0) d = -d
          if (side[i] != side[i - 1]) { if (d > jump) jump = d } else if (d > near) near = d
        }
      printf "seam step %.4f vs largest nearby step %.4f: %s", jump, near, (jump <= near ? "smooth" : "CLICK")
    }')
  printf '    seam: last 10 ms rms %s dBFS, first 10 ms rms %s dBFS, %s\n' "$tail" "$head" "$verdict"
  [[ $verdict == *CLICK* ]] && status=1
  return 0
}

shopt -s nullglob nocaseglob
echo "== sound effects"
for f in "$game"/Sounds/*/*.wav; do report "$f"; done
echo "== music loops"
for f in "$game"/Music/loop*.wav; do
  report "$f"
  seam "$f"
done
exit $status
