# Sourced by the scripts that run the real window: a virtual display and a silent sound server
# of their own, each on a free name, so that several can run side by side.

# `start_display FIRST LAST SIZE`: Xvfb on the first display number in FIRST..LAST that is free
# and answers, at SIZE (WxHxD); sets DISPLAY (exported) and xvfb (its process). A number whose
# server does not come up is given up and the next one tried; returns 1 when none does.
start_display() {
  local n
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
      if [ -S "/tmp/.X11-unix/X$n" ]; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=""
  done
  echo "could not start Xvfb on any display from :$1 to :$2" >&2
  return 1
}

# `start_sound_server DIR`: a PulseAudio server of its own in DIR with one null sink,
# "nullsink" (its monitor reads back what is played); sets PULSE_SERVER (exported) and
# server (its process), and waits for its socket.
start_sound_server() {
  mkdir -p -m 700 "$1"
  HOME=$1 XDG_RUNTIME_DIR=$1 pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --use-pid-file=no -L "module-null-sink sink_name=nullsink" \
    -L "module-native-protocol-unix socket=$1/native auth-anonymous=1" -L module-always-sink \
    </dev/null >"$1/server.log" 2>&1 &
  server=$!
  export PULSE_SERVER=unix:$1/native
  for _ in $(seq 100); do [ -S "$1/native" ] && break; sleep 0.1; done
}
