#!/usr/bin/env bash
# Usage: scripts/fuzz.sh SECONDS
# Builds the value-file fuzzer with clang (build-fuzz) and runs it for SECONDS seconds on a
# copy of the seed corpus in fuzz/corpus, so the committed seeds never change. Exits non-zero
# when the fuzzer finds a crash, a sanitizer report, a hang or runaway memory; the input that
# did it is kept in build-fuzz/findings/.
set -euo pipefail
seconds=${1:?usage: scripts/fuzz.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DOSZIBEL_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target value_file_fuzzer --parallel 2

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus"/
mkdir -p "$build/findings"

# Inputs up to 70000 bytes, so lines longer than a field holds (32767) are reached too.
"$build/fuzz/value_file_fuzzer" \
    -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/" "$corpus"
