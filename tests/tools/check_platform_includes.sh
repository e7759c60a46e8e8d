#!/usr/bin/env bash
# Fails when a file under src/platform/ includes one of the project's own headers from outside
# src/platform/: the platform is the bottom room, and every other room (the form, the rules, the
# configuration, the effects, replays, the computer player, the host) stands on it.
# Usage: check_platform_includes.sh <src folder>
set -uo pipefail
SRC=$1
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$SRC/platform" |
  grep -vE '#[[:space:]]*include[[:space:]]*"platform/')
if [ -n "$found" ]; then
  echo "src/platform/ includes from the rooms above it:"
  echo "$found"
  exit 1
fi
echo "src/platform/ includes only src/platform/"
