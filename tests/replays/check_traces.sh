#!/usr/bin/env bash
# Plays every golden replay tick by tick and compares each tick with its recorded trace (<name>.trace.gz):
# the first tick and field that differ are named.
# Usage: check_traces.sh <glintfall_trace_replays> <folder of .gfreplay and .trace.gz files>
#        check_traces.sh <glintfall_trace_replays> <folder> --record    (only when a rule changed on purpose)
set -uo pipefail
TOOL=$1
DIR=$2
MODE=${3:-}
shopt -s nullglob
files=("$DIR"/*.gfreplay)
if [ ${#files[@]} -eq 0 ]; then
  echo "no replays in $DIR"
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for f in "${files[@]}"; do
  trace="${f%.gfreplay}.trace.gz"
  if [ "$MODE" = "--record" ]; then
    "$TOOL" "$f" > "$scratch/t" && gzip -9n < "$scratch/t" > "$trace" || failed=1
    echo "$(basename "$trace"): $(($(wc -l < "$scratch/t") - 1)) ticks, $(stat -c %s "$trace") bytes"
    continue
  fi
  if [ ! -f "$trace" ]; then
    echo "$(basename "$f"): no trace $(basename "$trace")"
    failed=1
    continue
  fi
  gzip -dc "$trace" > "$scratch/t"
  "$TOOL" "$f" --compare "$scratch/t" || failed=1
done
exit $failed
