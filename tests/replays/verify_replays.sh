#!/usr/bin/env bash
# Verifies every golden replay with the real program: each must end with the figures it recorded.
# Usage: verify_replays.sh <glintfall binary> <folder of .gfreplay files>
set -uo pipefail
BIN=$1
DIR=$2
shopt -s nullglob
files=("$DIR"/*.gfreplay)
if [ ${#files[@]} -eq 0 ]; then
  echo "no replays in $DIR"
  exit 1
fi
failed=0
for f in "${files[@]}"; do
  out=$(ASAN_OPTIONS=detect_leaks=1 "$BIN" --verify-replay "$f" 2>&1)
  code=$?
  echo "$(basename "$f"): $out"
  if [ $code -ne 0 ]; then
    echo "!! exit status $code"
    failed=1
  fi
done
exit $failed
