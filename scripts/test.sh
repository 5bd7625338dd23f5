#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, the
# sanitizer build and a bounded run of the value-file fuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen

scripts/build.sh build-test
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"

ASAN_OPTIONS=detect_leaks=0 scripts/build.sh build-sanitize -DOSZIBEL_SANITIZE=ON -DOSZIBEL_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"

scripts/fuzz.sh "${OSZIBEL_FUZZ_SECONDS:-60}"
