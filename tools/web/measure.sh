#!/usr/bin/env bash
# Measures the built page (tools/web/build.sh first) in headless chromium: the first frame from a
# cold cache, the page's size, and a touch to its first sound sample. Usage: measure.sh [TAPS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
[ -f build/web/site/index.html ] || { echo "measure: build the page first: tools/web/build.sh" >&2; exit 2; }
drivers=build/web/test
[ -d "$drivers/node_modules/playwright-core" ] || { echo "measure: run tools/web/test.sh once for the browser driver" >&2; exit 2; }
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site >build/web/http-measure.log 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH=$drivers/node_modules timeout 600 node tools/web/measure.js "http://127.0.0.1:$port/index.html" "${1:-20}"
