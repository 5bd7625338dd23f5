#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, the
# sanitizer build and a bounded run of the value-file fuzzer. The test builds treat warnings
# as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen

# "cmake -S . -B build && cmake --build build" uses CMake's default generator, not the Ninja
# of our own trees: building the product with it keeps rules working that only Ninja would
# forgive (an output in a folder nobody made). In Release, as the package is built, since
# some of GCC's warnings (-Wrestrict) only show at -O3.
env -u CMAKE_GENERATOR cmake -S "$root" -B build-default-generator -DCMAKE_BUILD_TYPE=Release \
    -DOSZIBEL_TESTS=OFF -DOSZIBEL_BENCHMARKS=OFF -DOSZIBEL_WERROR=ON >/dev/null
cmake --build build-default-generator --target oszibel oszibel_desktop_files \
    --parallel "$(nproc)"

scripts/build.sh build-test -DOSZIBEL_WERROR=ON
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"

# The sanitizer build also leaves out the vector sine, so that every test runs once more with
# every point computed by the x87 formulas alone.
ASAN_OPTIONS=detect_leaks=0 scripts/build.sh build-sanitize -DOSZIBEL_SANITIZE=ON \
    -DOSZIBEL_BENCHMARKS=OFF -DOSZIBEL_WERROR=ON -DOSZIBEL_FAST_SINE=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)"

scripts/fuzz.sh "${OSZIBEL_FUZZ_SECONDS:-60}"
