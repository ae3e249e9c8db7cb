# Sourced by the scripts that run the real window: a virtual display and a silent sound server
# of their own, each on a free name, so that several can run side by side.

# `start_display FIRST LAST SIZE`: Xvfb on the first free display number in FIRST..LAST at
# SIZE (WxHxD); sets DISPLAY (exported) and xvfb (its process), and waits until it answers.
start_display() {
  local n
  for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY=":$n"; break; fi
  done
  Xvfb "$DISPLAY" -screen 0 "$3" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  export DISPLAY
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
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
