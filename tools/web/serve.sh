#!/usr/bin/env bash
# Serves the built page on localhost, each file gzipped when the browser takes it so (serve.py).
# Usage: serve.sh [PORT]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
port=${1:-8080}
echo "Tumbletally in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 "$root/tools/web/serve.py" "$root/build/web/site" "$port"
