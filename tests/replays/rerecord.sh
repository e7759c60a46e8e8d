#!/usr/bin/env bash
# Re-records the golden replays (tests/replays/*.gfreplay) and their per-tick traces (*.trace.gz) in one
# go, then checks them: for a change that makes every game go another way on purpose (new rules, new
# draws). The version 1 fixtures in tests/replays/v1/ are never re-recorded: they hold games of the old
# draws, which must still verify as they are.
# Usage: tests/replays/rerecord.sh [build folder]    (default build-test; any configuration with the tests)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build-test}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  echo "rerecord.sh: $BUILD is not a configured build folder (cmake -S . -B $BUILD first)" >&2
  exit 2
fi
cmake --build "$BUILD" -j4 --target glintfall_record_replays glintfall_trace_replays glintfall-verify
"$BUILD/tests/glintfall_record_replays" "$HERE"
"$HERE/check_traces.sh" "$BUILD/tests/glintfall_trace_replays" "$HERE" --record
# What the test command will check: every game to its figures, every tick to its trace.
"$HERE/check_traces.sh" "$BUILD/tests/glintfall_trace_replays" "$HERE"
failed=0
for f in "$HERE"/*.gfreplay; do
  echo -n "$(basename "$f"): "
  "$BUILD/game/glintfall-verify" "$f" || failed=1
done
[ $failed -eq 0 ] || { echo "rerecord.sh: a re-recorded game does not verify" >&2; exit 1; }
echo "Re-recorded. Look at git diff --stat tests/replays/ and commit the files, saying why."
