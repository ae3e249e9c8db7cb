# Sourced by the browser scripts, from the project's root: serves build/web/site on a free local
# port for as long as the script runs (tools/web/serve.py, or Python's own server, which sends
# nothing compressed, with TT_WEB_PLAIN_SERVER=1), logging to the file given, and sets $port once it answers.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
if [ "${TT_WEB_PLAIN_SERVER:-0}" = 1 ]; then
  python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/site >"$1" 2>&1 &
else
  python3 tools/web/serve.py build/web/site "$port" >"$1" 2>&1 &
fi
site_server=$!
trap 'kill "$site_server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/index.html')" 2>/dev/null && break
  sleep 0.1
done
