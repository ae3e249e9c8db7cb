#!/usr/bin/env bash
# Builds the app for the browser into build/web/site: the libraries from Debian's sources (once),
# then the same program and content as the desktop's, compiled to WebAssembly, and its page.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
jobs=${TT_WEB_JOBS:-3}
export NODE_PATH=/usr/share/nodejs   # emcc's own JavaScript tools need Debian's acorn

TT_WITH_WEB=1 tools/setup.sh
TT_WEB_JOBS=$jobs tools/web/build_deps.sh
prefix=$root/build/web/deps/prefix

# No C++ exception catching (emscripten's default): with it, the call that hands the loop to the
# browser would give back the stack that main's objects live on. The packed content is checked
# whole when the page is built, so the app's content errors cannot arise in the page.
# The JSON library is headers only: they are seen through the libraries' own include folder, so
# that no host header folder reaches the compiler.
ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"
json_dir=$root/build/web/deps/cmake/nlohmann_json
mkdir -p "$json_dir"
cat >"$json_dir/nlohmann_jsonConfig.cmake" <<CONFIG
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
set(nlohmann_json_VERSION 3.11.2)
CONFIG
echo 'set(PACKAGE_VERSION 3.11.2)
set(PACKAGE_VERSION_COMPATIBLE TRUE)' >"$json_dir/nlohmann_jsonConfigVersion.cmake"
# Only the browser libraries' package files are seen, never the machine's own.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
export PKG_CONFIG_PATH=
echo "web: configuring the browser build"
emcmake cmake -S . -B build/web/app -DCMAKE_BUILD_TYPE=Release -DTT_TESTS=OFF \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
  -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.a" \
  -Dnlohmann_json_DIR="$json_dir" -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= >build/web/configure.log 2>&1 ||
  { tail -30 build/web/configure.log >&2; exit 1; }
echo "web: the content"
cmake --build build/web/app -j "$jobs" --target content

# The page's copy of the content: any WAV clip as mono at 22.05 kHz, which the app widens and
# resamples as it loads it, a quarter of the download (the Opus clips are copied as they are).
packed=build/web/content
mkdir -p "$packed"
tar -C build/web/app/content --exclude='*.wav' -cf - . | tar -C "$packed" -xf -
(cd build/web/app/content && find . -name '*.wav') | while read -r clip; do
  if [ ! -f "$packed/$clip" ] || [ "build/web/app/content/$clip" -nt "$packed/$clip" ]; then echo "$clip"; fi
done | xargs -r -P "$jobs" -I{} sh -c 'mkdir -p "$(dirname "$2/$1")" && sox -R "$3/$1" -r 22050 -c 1 -b 16 "$2/$1"' _ {} "$packed" build/web/app/content
(cd "$packed" && find . -name '*.wav') | while read -r clip; do
  [ -f "build/web/app/content/$clip" ] || rm -f "$packed/$clip"
done
echo "web: the program, compiled to WebAssembly"
cmake --build build/web/app -j "$jobs" --target tumbletally

# The content and the font in one package that the page loads before the program, with progress.
site=build/web/site
mkdir -p "$site"
font=/usr/share/fonts/truetype/andika/Andika-Regular.ttf
python3 /usr/share/emscripten/tools/file_packager.py "$site/content.data" --preload "$packed@/content" "$font@$font" \
  --js-output="$site/content.js" 2>&1 | { grep -v -e FORCE_FILESYSTEM -e "^$" >&2 || true; }
cp build/web/app/app/tumbletally.js build/web/app/app/tumbletally.wasm "$site/"
cp platform/web/index.html platform/web/manifest.webmanifest "$site/"
cp packaging/com.bramblekite.Tumbletally.svg "$site/icon.svg"

# The service worker keeps every file of the page at install, under the build's version (a
# digest of the files), so that a new build is a new worker and cache.
files=(index.html manifest.webmanifest icon.svg content.js content.data tumbletally.js tumbletally.wasm)
version=$(cd "$site" && sha256sum "${files[@]}" | sha256sum | cut -c1-16)
list=$(printf "'./', "; printf "'%s', " "${files[@]}" | sed 's/, $//')
sed -e "s/@VERSION@/$version/" -e "s|@FILES@|$list|" platform/web/sw.js >"$site/sw.js"

# Each file that gzip makes a tenth smaller or more also gzipped beside it, for a server that sends
# what the browser accepts compressed (tools/web/serve.py). The content's pictures and clips are
# compressed already: gzip would cost the browser time to undo for a percent or two.
for f in "${files[@]}" sw.js; do
  gzip -9 -n -k -f "$site/$f"
  [ $(($(stat -c %s "$site/$f.gz") * 10)) -le $(($(stat -c %s "$site/$f") * 9)) ] || rm -f "$site/$f.gz"
done
echo "web: the page is in $site (build $version)"
