#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the game (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DGLINTFALL_TESTS=OFF -DGLINTFALL_BENCH=OFF
cmake --build build-release -j"$(nproc)" --target glintfall
exec ./build-release/game/glintfall
