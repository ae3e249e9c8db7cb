#!/usr/bin/env bash
# The Debian package as a family gets it: lintian finds no error, and the program unpacked from it
# (then moved, as a relocated install is) starts headless and draws the menu.
#   check_package.sh PACKAGE.deb
set -uo pipefail

deb=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"

# Errors fail; warnings and notes are shown, for the reader.
lintian --fail-on error "$deb" 2>&1 | grep -v '^running with root privileges'
check "lintian finds no error in $(basename "$deb")" test "${PIPESTATUS[0]}" -eq 0

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
check "the libraries it needs are declared" grep -q 'libsdl2-2.0-0' <<<"$depends"
check "so is the typeface it draws in" grep -q 'fonts-sil-andika' <<<"$depends"

dpkg-deb -x "$deb" "$work/root"
mv "$work/root" "$work/moved"
program=$work/moved/usr/bin/tumbletally
check "the program is stripped" bash -c "file '$program' | grep -q ', stripped'"
check "--version prints the package's version $version" test "$("$program" --version)" = "tumbletally $version"

# No --content: the program finds the content beside itself after the move. The preferences
# go where a user's would, under XDG_DATA_HOME.
printf 'wait 6\nscreenshot %s\nquit\n' "$work/menu.png" |
  XDG_DATA_HOME="$work/data" "$program" --headless --seed 1 --clock 2026-01-05T09:00:00Z > "$work/answers" 2> "$work/errors"
check "the unpacked program ran its script" test "$(grep -c '^ok' "$work/answers")" -eq 3
[ -s "$work/errors" ] && cat "$work/errors"
check "the preferences are under XDG_DATA_HOME" test -f "$work/data/tumbletally/prefs.sqlite3"
check "its menu screenshot is a 1920x1080 picture with something drawn" \
  perl "$here/png_is_drawn.pl" "$work/menu.png" 1920 1080

echo "$failures failed"
[ "$failures" -eq 0 ]
