#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything with ASan and UBSan and runs every test: unit,
# platform (SDL dummy drivers) and end-to-end (the real program under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DGLINTFALL_SANITIZE=ON -DGLINTFALL_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
