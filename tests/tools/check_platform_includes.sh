#!/usr/bin/env bash
# Fails when a file under src/platform/ includes from a room above the platform: the game form (app/),
# replays (replay/), the controls (controls/), the computer player (bot/) or the host (host/).
# Usage: check_platform_includes.sh <src folder>
set -uo pipefail
SRC=$1
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(app|replay|controls|bot|host)/' "$SRC/platform")
if [ -n "$found" ]; then
  echo "src/platform/ includes from the rooms above it:"
  echo "$found"
  exit 1
fi
echo "src/platform/ includes nothing from app/, replay/, controls/, bot/ or host/"
