#!/usr/bin/env bash
# Builds the browser version and drives it in Debian's headless chromium with touch, on a phone at
# pixel densities 1, 2 and 3 and on a tablet, against the desktop program's own layout and pictures
# of the same displays (tools/web/web_test.js, which serves the page itself so that it can stop the
# server); then runs every screen's fixed script through the desktop program's headless driver and
# the page's, and compares the two (same_trace_test.js). Screenshots, the console and the traces go
# to build/web/shots.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
TT_WITH_WEB=1 TT_WITH_WEB_TEST=1 tools/setup.sh
tools/web/build.sh
# The desktop program to compare with: the checked build when there is one (./test has just made
# it), otherwise the release build.
if [ -f build/check/CMakeCache.txt ]; then desktop=check; else desktop=release; fi
cmake --preset "$desktop" >/dev/null
cmake --build --preset "$desktop" -j "${TT_WEB_JOBS:-3}" --target tumbletally >/dev/null
# The browser driver, from npm, once, in the build folder.
drivers=build/web/test
if [ ! -d "$drivers/node_modules/playwright-core" ]; then
  echo "web: installing the browser driver (playwright-core, from npm) into $drivers"
  mkdir -p "$drivers"
  (cd "$drivers" && npm init -y >/dev/null && npm install --no-audit --no-fund --silent playwright-core@1)
fi
echo "web: the page on a phone and a tablet at several pixel densities"
NODE_PATH=$drivers/node_modules timeout 600 node tools/web/web_test.js build/web/site build/web/shots \
  "build/$desktop/app/tumbletally" "build/$desktop/content"
# shellcheck source=site_server.sh
source tools/web/site_server.sh build/web/http.log
echo "web: every screen's script in the page and on the desktop"
NODE_PATH=$drivers/node_modules timeout 300 node tools/web/same_trace_test.js "http://127.0.0.1:$port/index.html" \
  "build/$desktop/app/tumbletally" "build/$desktop/content" build/web/shots
