#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, SDL2_image with its own PNG reader, FreeType,
# SDL2_ttf, Ogg, Opus, SQLite) for WebAssembly from Debian's source packages. They are built once
# per set of versions, into a cache outside the clone (TT_WEB_DEPS_CACHE, by default
# ~/.cache/tumbletally/web-deps), so that every clone on the machine reuses them; build/web/deps
# links to the set in use. Delete the cache's folder to build them again.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${TT_WEB_JOBS:-3}
export NODE_PATH=/usr/share/nodejs   # emcc's own JavaScript tools need Debian's acorn

# The set is named by what goes into it: the compiler, the libraries' Debian versions and this script.
sources=(libsdl2 libsdl2-image freetype libsdl2-ttf libogg opus sqlite3)
binaries=(emscripten libsdl2-dev libsdl2-image-dev libfreetype-dev libsdl2-ttf-dev libogg-dev libopus-dev libsqlite3-dev)
key=$( {
  for p in "${binaries[@]}"; do echo "$p $(dpkg-query -W -f='${Version}' "$p" 2>/dev/null || echo none)"; done
  cat "$0"
} | sha256sum | cut -c1-16)
cache=${TT_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/tumbletally/web-deps}
deps=$cache/$key
src=$deps/src
prefix=$deps/prefix
mkdir -p "$src" "$prefix" "$root/build/web"
# A clone that built them in its own folder before gives that folder up for the shared set.
if [ -d "$root/build/web/deps" ] && [ ! -L "$root/build/web/deps" ]; then rm -rf "$root/build/web/deps"; fi
ln -sfn "$deps" "$root/build/web/deps"
if [ -f "$deps/.done-all" ]; then
  echo "web: libraries from the cache ($deps)"
  exit 0
fi
echo "web: building the browser's libraries into $deps (once for these versions; about 10 minutes on 2 cores)"

# Runs a long step with its output in a log, saying every 30 s that it goes on, and showing the
# log's end if it fails.
step() {
  local what=$1 log=$2
  shift 2
  local started=$SECONDS
  "$@" >>"$log" 2>&1 &
  local pid=$!
  while ! wait_for "$pid" 30; do
    echo "web:   $what: $((SECONDS - started)) s so far ($(tail -1 "$log" | cut -c1-90))"
  done
  if ! wait "$pid"; then
    echo "web: $what failed; the end of $log:" >&2
    tail -20 "$log" >&2
    exit 1
  fi
}
# True once the process has ended, false if it still runs after `seconds`.
wait_for() {
  local pid=$1 seconds=$2
  for _ in $(seq $((seconds * 2))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.5
  done
  ! kill -0 "$pid" 2>/dev/null
}

# The sources come from the same archive as the machine's packages: apt-get source needs the
# archive's deb-src lines, which a fresh Debian lacks; they are added once, in a file of their own.
have_sources() {
  apt-get source --print-uris "$1" 2>/dev/null | grep -q "'"
}
if ! have_sources libsdl2; then
  [ "$(id -u)" -eq 0 ] || { echo "build_deps: needs deb-src lines for apt-get source (run once as root)" >&2; exit 1; }
  list=/etc/apt/sources.list.d/tumbletally-deb-src.sources
  echo "web: adding Debian's source lines (deb-src, the same archive as the machine's) to the system, for apt-get source:"
  echo "web:   $list (or /etc/apt/sources.list.d/tumbletally-deb-src.list); remove it to undo"
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ "$f" = "$list" ] && continue
      sed -n '/^Types: deb$/,/^$/p' "$f" | sed 's/^Types: deb$/Types: deb-src/'
      echo
    done > "$list"
  fi
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | grep -v -E 'packages.cloud.google|nodesource' | sed 's/^deb /deb-src /' \
      > /etc/apt/sources.list.d/tumbletally-deb-src.list || true
  fi
  apt-get update -qq
fi

# Unpacks a source package once, printing its folder.
fetch() {
  local pkg=$1
  if ! ls -d "$src/$pkg"-*/ >/dev/null 2>&1; then
    echo "web:   fetching Debian's source of $pkg" >&2
    (cd "$src" && apt-get source -qq --download-only "$pkg" >/dev/null 2>&1 && dpkg-source --no-check -x "$pkg"_*.dsc >/dev/null)
  fi
  ls -d "$src/$pkg"-*/ | head -1
}

built() { [ -f "$deps/.done-$1" ]; }
mark() { touch "$deps/.done-$1"; }

cmake_lib() {
  local name=$1 dir=$2
  shift 2
  : >"$deps/$name.log"
  step "$name: configuring" "$deps/$name.log" emcmake cmake -S "$dir" -B "$deps/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  step "$name: compiling" "$deps/$name.log" cmake --build "$deps/build-$name" -j "$jobs"
  step "$name: installing" "$deps/$name.log" cmake --install "$deps/build-$name"
}

if ! built sdl2; then
  echo "web: building SDL2"
  cmake_lib sdl2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
  mark sdl2
fi
if ! built sdl2_image; then
  echo "web: building SDL2_image"
  cmake_lib sdl2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON
  # Its package file asks for libpng even when PNG files are read by its own stb reader.
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/if(FALSE)/' \
    "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  mark sdl2_image
fi
if ! built freetype; then
  echo "web: building FreeType"
  cmake_lib freetype "$(fetch freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  mark freetype
fi
if ! built sdl2_ttf; then
  echo "web: building SDL2_ttf"
  cmake_lib sdl2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
  mark sdl2_ttf
fi
if ! built ogg; then
  echo "web: building Ogg"
  # Two C files; its CMake checks find no 16-bit type under emscripten, so they are compiled here
  # with the fixed-width types the header would have chosen.
  dir=$(fetch libogg)
  out=$deps/build-ogg
  mkdir -p "$out" "$prefix/include/ogg" "$prefix/lib/pkgconfig"
  cat >"$prefix/include/ogg/config_types.h" <<'TYPES'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
TYPES
  cp "$dir/include/ogg/ogg.h" "$dir/include/ogg/os_types.h" "$prefix/include/ogg/"
  for f in bitwise framing; do emcc -O2 -I"$prefix/include" -c "$dir/src/$f.c" -o "$out/$f.o" >"$deps/ogg.log" 2>&1; done
  emar rcs "$prefix/lib/libogg.a" "$out/bitwise.o" "$out/framing.o"
  printf 'prefix=%s\nName: ogg\nDescription: ogg\nVersion: 1.3.5\nLibs: -L${prefix}/lib -logg\nCflags: -I${prefix}/include\n' "$prefix" \
    >"$prefix/lib/pkgconfig/ogg.pc"
  mark ogg
fi
if ! built opus; then
  echo "web: building Opus"
  dir=$(fetch opus)
  # The released tree leaves out the file that only picks a default build type; one is given here.
  [ -f "$dir/opus_buildtype.cmake" ] || : >"$dir/opus_buildtype.cmake"
  cmake_lib opus "$dir" -DOPUS_BUILD_PROGRAMS=OFF -DOPUS_BUILD_TESTING=OFF -DOPUS_INSTALL_PKG_CONFIG_MODULE=ON \
    -DOPUS_STACK_PROTECTOR=OFF -DOPUS_FORTIFY_SOURCE=OFF
  mark opus
fi
if ! built sqlite; then
  echo "web: building SQLite"
  # The single-file form is made from the source tree by its own host tools (gcc, tclsh).
  dir=$(fetch sqlite3)
  mkdir -p "$deps/build-sqlite"
  : >"$deps/sqlite.log"
  step "sqlite: making its single file" "$deps/sqlite.log" sh -c "cd '$deps/build-sqlite' && '$dir/configure' --disable-tcl && make sqlite3.c"
  # One thread in the page, no extensions to load.
  step "sqlite: compiling" "$deps/sqlite.log" emcc -O2 -c "$deps/build-sqlite/sqlite3.c" -o "$deps/build-sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL -DSQLITE_DEFAULT_MEMSTATUS=0
  mkdir -p "$prefix/include" "$prefix/lib"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build-sqlite/sqlite3.o"
  cp "$deps/build-sqlite/sqlite3.h" "$prefix/include/"
  mark sqlite
fi
touch "$deps/.done-all"
echo "web: libraries ready in $prefix"
