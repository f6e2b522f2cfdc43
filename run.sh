#!/usr/bin/env bash
# Installs what is missing, builds, and starts the programmer with the emulated radio on COM1.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_TESTS=OFF -DKT_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
exec ./build/kt730r --demo "$@"
