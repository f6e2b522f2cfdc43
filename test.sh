#!/usr/bin/env bash
# Installs what is missing, builds a normal and a sanitizer configuration, runs every test,
# then runs each fuzz target for a few seconds.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKT_TESTS=ON -DKT_REQUIRE_TEST_LIBS=ON -DKT_BENCH=ON
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKT_SANITIZE=ON -DKT_TESTS=ON -DKT_REQUIRE_TEST_LIBS=ON -DKT_BENCH=OFF
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --no-tests=error -j"$jobs")

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DKT_FUZZ=ON -DKT_TESTS=OFF -DKT_BENCH=OFF
cmake --build build-fuzz -j"$jobs" --target fuzzers
for f in build-fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  echo "fuzzing $name"
  # A seed corpus in fuzz/corpus/NAME/ (NAME without fuzz_) starts the target; what the run
  # finds goes to a scratch folder listed first, so the seeds in the tree stay as they are.
  corpus=()
  if [ -d "fuzz/corpus/${name#fuzz_}" ]; then
    rm -rf "build-fuzz/corpus/$name" && mkdir -p "build-fuzz/corpus/$name"
    corpus=("build-fuzz/corpus/$name" "fuzz/corpus/${name#fuzz_}")
  fi
  # A slow or swelling input is a finding, and no target may hold the run up past its time.
  timeout --kill-after=10 $(( ${FUZZ_SECONDS:-10} + 120 )) "$f" -max_total_time="${FUZZ_SECONDS:-10}" \
    -timeout=20 -rss_limit_mb=1024 -print_final_stats=0 "${corpus[@]}" >/dev/null 2>"$f.log" || { tail -40 "$f.log"; exit 1; }
done
# The Windows build under wine; KT_SKIP_WINDOWS=1 leaves it out.
if [ "${KT_SKIP_WINDOWS:-0}" != 1 ]; then
  ./scripts/windows.sh
fi
echo "all tests passed"
