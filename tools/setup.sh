#!/usr/bin/env bash
# Installs the Debian packages that building, the content and the tests need; shared by ./run and ./test.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libpulse-dev  # sound straight through the desktop's sound server
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libxdamage-dev  # bench/start_probe watches the window being drawn
  python3 python3-venv sox librsvg2-bin fonts-sil-andika opus-tools libopus-dev libogg-dev
  optipng  # stores the content's pictures unfiltered, which decode twice as fast
  sqlite3  # the end-to-end checks make and hold stores as other programs do
)
# The window test runs the real window under a virtual display (xwd photographs it when asked);
# full screen comes and goes only under a window manager.
if [ "${TT_WITH_XVFB:-0}" = 1 ]; then packages+=(xvfb xdotool x11-apps matchbox-window-manager); fi
# The sound test plays through a sound server of its own and reads it back.
if [ "${TT_WITH_XVFB:-0}" = 1 ]; then packages+=(pulseaudio pulseaudio-utils); fi
# The browser build: Debian's emscripten, and dpkg-source and tclsh to unpack and prepare the
# libraries' source packages; its test drives Debian's chromium.
if [ "${TT_WITH_WEB:-0}" = 1 ]; then packages+=(emscripten dpkg-dev tcl); fi
if [ "${TT_WITH_WEB_TEST:-0}" = 1 ]; then packages+=(chromium); fi
# The fuzz targets build with clang and its libFuzzer and sanitizer runtimes.
if [ "${TT_WITH_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi
# The Debian package: dpkg-shlibdeps finds its libraries, file tells it which files are programs.
if [ "${TT_WITH_PACKAGE:-0}" = 1 ]; then packages+=(dpkg-dev file); fi
# The suite's checks of the menu entry, the software-centre data and the package.
if [ "${TT_WITH_PACKAGE_CHECKS:-0}" = 1 ]; then packages+=(desktop-file-utils appstream lintian man-db); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "These Debian packages are missing. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
