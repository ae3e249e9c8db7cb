#!/usr/bin/env bash
# Measures the built page (tools/web/build.sh first) in headless chromium: the first frame from a
# cold cache, the page's size, and a touch to its first sound sample. Usage: measure.sh [TAPS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/web/site/index.html ] || { echo "measure: build the page first: tools/web/build.sh" >&2; exit 2; }
drivers=build/web/test
[ -d "$drivers/node_modules/playwright-core" ] || { echo "measure: run tools/web/test.sh once for the browser driver" >&2; exit 2; }
# shellcheck source=site_server.sh
source tools/web/site_server.sh build/web/http-measure.log
NODE_PATH=$drivers/node_modules timeout 600 node tools/web/measure.js "http://127.0.0.1:$port/index.html" "${1:-20}"
