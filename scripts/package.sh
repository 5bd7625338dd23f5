#!/usr/bin/env bash
# Makes the Debian package in one go: installs what is missing, builds a Release tree without
# tests and benchmarks (build-package/), packs it with cpack and prints the .deb's path.
# Install it with: sudo apt install ./build-package/oszibel_<version>_<arch>.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/setup.sh"

# Debian's own compiler and linker hardening, as its package tools would give it (read when
# the tree is configured for the first time).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS

"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release \
    -DOSZIBEL_TESTS=OFF -DOSZIBEL_BENCHMARKS=OFF
cd "$build"
cpack -G DEB >cpack.log || { cat cpack.log; exit 1; }
# cpack names the package it made: "CPack: - package: /path/oszibel_... generated."
sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' cpack.log
