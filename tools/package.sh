#!/usr/bin/env bash
# Makes the Debian package from a fresh clone: build/package/tumbletally_VERSION_ARCH.deb.
# Only the program and its content are built (the release build, without the tests).
set -euo pipefail
cd "$(dirname "$0")/.."

TT_WITH_PACKAGE=1 tools/setup.sh
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
# A package of an older version would stay beside the new one.
rm -f build/package/tumbletally_*.deb
cmake --workflow --preset package
ls build/package/tumbletally_*.deb
