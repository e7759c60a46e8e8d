#!/usr/bin/env bash
# Builds glintfall-verify and the per-tick tracer four ways (g++/libstdc++ -O2, clang++/libc++ -O2,
# g++ -O0, g++ -O2 -march=x86-64-v3) and a fifth with a careless packager's flags (g++ -O2 -ffast-math
# -ffp-contract=fast, which the build overrides), verifies every golden replay on each, and compares the
# printed figures and the whole per-tick trace of every game across the builds and with the stored trace.
# Usage: [JOBS=n] bench/four_way.sh [work folder]    (default build-fourway; the builds are kept for the next run)
set -uo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=${1:-$SRC/build-fourway}
REPLAYS="$SRC/tests/replays"
mkdir -p "$WORK"
NAMES=(gcc-O2 clang-libcxx-O2 gcc-O0 gcc-O2-v3 gcc-O2-fastmath)
LABELS=("g++/libstdc++ -O2" "clang++/libc++ -O2" "g++/libstdc++ -O0" "g++/libstdc++ -O2 -march=x86-64-v3"
        "g++/libstdc++ -O2 -ffast-math -ffp-contract=fast")
COMPILERS=(g++ clang++ g++ g++ g++)
FLAGS=("-O2" "-stdlib=libc++ -O2" "-O0" "-O2 -march=x86-64-v3" "-O2 -ffast-math -ffp-contract=fast")

for i in "${!NAMES[@]}"; do
  b="$WORK/${NAMES[$i]}"
  cc=gcc
  [ "${COMPILERS[$i]}" = clang++ ] && cc=clang
  if [ ! -f "$b/CMakeCache.txt" ]; then
    CC=$cc CXX=${COMPILERS[$i]} cmake -S "$SRC" -B "$b" -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="${FLAGS[$i]}" \
      -DGLINTFALL_VERIFIER_ONLY=ON > "$b.log" 2>&1 || { cat "$b.log"; exit 1; }
  fi
  cmake --build "$b" -j"${JOBS:-4}" --target glintfall-verify glintfall_trace_replays >> "$b.log" 2>&1 ||
    { tail -30 "$b.log"; echo "four_way: ${LABELS[$i]} does not build"; exit 1; }
  echo "built ${LABELS[$i]}: $b/game/glintfall-verify ($(ldd "$b/game/glintfall-verify" | grep -o 'libc++\.so\|libstdc++\.so' | head -1))"
done

failed=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%-36s' "replay"
for n in "${NAMES[@]}"; do printf ' | %-18s' "$n"; done
echo " | trace"
for f in "$REPLAYS"/*.gfreplay; do
  name=$(basename "$f" .gfreplay)
  gzip -dc "$REPLAYS/$name.trace.gz" > "$scratch/stored"
  want=$(sha256sum < "$scratch/stored" | cut -c1-12)
  first=""
  row=$(printf '%-36s' "$name")
  traces="stored $want"
  for i in "${!NAMES[@]}"; do
    b="$WORK/${NAMES[$i]}"
    out=$("$b/game/glintfall-verify" "$f" 2>&1)
    code=$?
    [ -z "$first" ] && first=$out
    figures=$(echo "$out" | sed 's/score \(-\?[0-9]*\) rows \([0-9]*\) colors \(-\?[0-9]*\)%/\1 \2 \3%/')
    row+=$(printf ' | %-18s' "$figures")
    if [ $code -ne 0 ] || [ "$out" != "$first" ]; then
      echo "!! $name on ${LABELS[$i]}: exit $code, \"$out\""
      failed=1
    fi
    "$b/tests/glintfall_trace_replays" "$f" > "$scratch/t"
    got=$(sha256sum < "$scratch/t" | cut -c1-12)
    if ! cmp -s "$scratch/t" "$scratch/stored"; then
      echo "!! $name on ${LABELS[$i]}: the trace differs from the stored one"
      "$b/tests/glintfall_trace_replays" "$f" --compare "$scratch/stored"
      failed=1
      traces+=" ${NAMES[$i]} $got"
    fi
  done
  ticks=$(($(wc -l < "$scratch/stored") - 1))
  echo "$row | $ticks ticks, all $want"
  [ "$traces" = "stored $want" ] || echo "   traces: $traces"
done
echo "(figures: score rows colours; trace: the sha-256 of every build's per-tick trace, first 12 digits)"
# A version 1 replay: the libstdc++ builds play it with the old draws; the libc++ build refuses it by name.
for f in "$REPLAYS"/v1/*.gfreplay; do
  for i in "${!NAMES[@]}"; do
    out=$("$WORK/${NAMES[$i]}/game/glintfall-verify" "$f" 2>&1)
    code=$?
    echo "v1/$(basename "$f") on ${LABELS[$i]}: exit $code: $out"
    if [ "${NAMES[$i]}" = clang-libcxx-O2 ]; then
      [ $code -eq 2 ] && [[ "$out" == *"format version 1"* ]] || { echo "!! not refused by its version"; failed=1; }
    else
      [ $code -eq 0 ] || { echo "!! a version 1 replay no longer verifies on libstdc++"; failed=1; }
    fi
  done
done
[ $failed -eq 0 ] && echo "four_way: every golden replay verified with identical figures and traces on every build"
exit $failed
