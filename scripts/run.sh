#!/usr/bin/env bash
# Installs what is missing, builds and starts Oszibel.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" "$root/build" -DOSZIBEL_TESTS=OFF -DOSZIBEL_BENCHMARKS=OFF
exec "$root/build/app/oszibel" "$@"
