#!/usr/bin/env bash
# Builds the libFuzzer targets (tools/fuzz/fuzz_*.cpp) with clang and runs each from its seed corpus
# (tools/fuzz/seeds/<name without fuzz_>/) for the given seconds each (default 180); fails on a crash.
# Usage: scripts/fuzz.sh [seconds-each]   (GLINTFALL_FUZZ_BUILD chooses the build folder;
# GLINTFALL_FUZZ_SECONDS_<name> gives one target another time)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
EACH=${1:-180}
BUILD=${GLINTFALL_FUZZ_BUILD:-$ROOT/build-fuzz}
JOBS=${GLINTFALL_FUZZ_JOBS:-2}

# The project's warning set is GCC's; the fuzz targets keep their own -Werror (cmake/fuzz.cmake).
mkdir -p "$BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTFALL_FUZZ=ON \
  -DGLINTFALL_TESTS=OFF -DGLINTFALL_BENCH=OFF -DGLINTFALL_WERROR=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >"$BUILD/configure.log" 2>&1 ||
  { cat "$BUILD/configure.log"; exit 1; }

TARGETS=()
for src in "$ROOT"/tools/fuzz/fuzz_*.cpp; do TARGETS+=("$(basename "$src" .cpp)"); done
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}"

# The corpus each run grows is kept in the build folder, so later runs start where this one stopped;
# the seeds stay as they are committed.
failed=()
for t in "${TARGETS[@]}"; do
  name=${t#fuzz_}
  corpus="$BUILD/fuzz-corpus/$name"
  artifacts="$BUILD/fuzz-crashes/$name/"
  mkdir -p "$corpus" "$artifacts"
  log="$BUILD/fuzz-$name.log"
  # A target may get a time of its own: GLINTFALL_FUZZ_SECONDS_<name> (the test command keeps the replay
  # target, which plays whole games, short).
  override="GLINTFALL_FUZZ_SECONDS_$name"
  seconds=${!override:-$EACH}
  echo "== $t: ${seconds} s from tools/fuzz/seeds/$name"
  # The largest picture the loader accepts takes seconds to load twice under the sanitizer, and longer
  # on a machine busy with other tests; a minute still catches a real hang.
  if "$BUILD/$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
      -artifact_prefix="$artifacts" "$corpus" "$ROOT/tools/fuzz/seeds/$name" >"$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^Done [0-9]+ runs' "$log" || true
  else
    tail -n 60 "$log"
    echo "!! $t failed; the input is in $artifacts (keep it as a unit test case)"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing failed: ${failed[*]}"
  exit 1
fi
echo "every fuzz target ran ${EACH} s without a fault"
