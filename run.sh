#!/usr/bin/env bash
# Installs what is missing, builds, and starts the programmer with the emulated radio on COM1.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
# Only the two programs are built; the options of an existing build/ (tests, benchmarks) stay
# as they are, so that ./test.sh and ctest in build/ still find every test.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kt730r kt730r-radio >/dev/null
exec ./build/kt730r --demo "$@"
