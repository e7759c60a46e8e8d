#!/usr/bin/env bash
# Builds glintfall-verify a second way, with clang++ and libc++ unoptimised, in a build folder of its own,
# and holds it to this build: every golden replay verifies on both with the same printed figures, every
# tick of every golden game matches its trace on the libc++ build too, and a version 1 replay (whose
# draws only libstdc++ makes) verifies here but is refused by its version there, never verified wrong.
# The program's own --verify-replay, when given, must print the same as both.
# Usage: verify_portable.sh <source folder> <scratch build folder> <this build's glintfall-verify> [glintfall]
set -uo pipefail
SRC=$1
OUT=$2
HOSTVERIFY=$3
GAME=${4:-}
REPLAYS="$SRC/tests/replays"
fail() { echo "verify_portable: $*"; exit 1; }

command -v clang++ > /dev/null || fail "clang++ is missing (scripts/setup.sh installs it)"
if [ ! -f "$OUT/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$SRC" -B "$OUT" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-stdlib=libc++ -O0" \
    -DGLINTFALL_VERIFIER_ONLY=ON -DGLINTFALL_WERROR=ON > "$OUT.configure.log" 2>&1 ||
    { cat "$OUT.configure.log"; fail "the libc++ build does not configure"; }
fi
cmake --build "$OUT" -j3 --target glintfall-verify glintfall_trace_replays > "$OUT.build.log" 2>&1 ||
  { tail -40 "$OUT.build.log"; fail "the libc++ build does not build (libc++-dev and libc++abi-dev installed?)"; }
VERIFY="$OUT/game/glintfall-verify"
ldd "$VERIFY" | grep -q 'libc++\.so' || fail "$VERIFY is not linked with libc++"

failed=0
for f in "$REPLAYS"/*.gfreplay; do
  name=$(basename "$f")
  here=$(ASAN_OPTIONS=detect_leaks=1 "$HOSTVERIFY" "$f" 2>&1)
  hereCode=$?
  there=$("$VERIFY" "$f" 2>&1)
  thereCode=$?
  echo "$name: this build: $here (exit $hereCode); clang++/libc++ -O0: $there (exit $thereCode)"
  if [ $hereCode -ne 0 ] || [ $thereCode -ne 0 ] || [ "$here" != "$there" ]; then
    echo "!! $name does not verify alike on both builds"
    failed=1
  fi
  if [ -n "$GAME" ]; then
    program=$(ASAN_OPTIONS=detect_leaks=1 "$GAME" --verify-replay "$f" 2>&1)
    [ "$program" = "$here" ] || { echo "!! $name: glintfall --verify-replay printed \"$program\""; failed=1; }
  fi
done
# Every tick, not only the end: the libc++ build plays each golden game tick by tick against its trace.
"$REPLAYS/check_traces.sh" "$OUT/tests/glintfall_trace_replays" "$REPLAYS" || failed=1

for f in "$REPLAYS"/v1/*.gfreplay; do
  name=v1/$(basename "$f")
  here=$(ASAN_OPTIONS=detect_leaks=1 "$HOSTVERIFY" "$f" 2>&1)
  hereCode=$?
  there=$("$VERIFY" "$f" 2>&1)
  thereCode=$?
  echo "$name: this build: $here (exit $hereCode); clang++/libc++ -O0: $there (exit $thereCode)"
  [ $hereCode -eq 0 ] || { echo "!! $name no longer verifies on the libstdc++ build"; failed=1; }
  if [ $thereCode -ne 2 ] || [[ "$there" != *"format version 1"* ]]; then
    echo "!! $name was not refused by its version on the libc++ build"
    failed=1
  fi
done
exit $failed
