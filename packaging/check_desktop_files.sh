#!/usr/bin/env bash
# The menu entry, the software-centre data and the manual page: valid, and true to the program.
#   check_desktop_files.sh PROGRAM DESKTOP_FILE METAINFO_FILE MANUAL_PAGE
set -uo pipefail

program=$1
desktop=$2
metainfo=$3
manual=$4
screenshots=$(dirname "$0")/../docs/screenshots
# shellcheck source=../tools/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/checks.sh"
for tool in desktop-file-validate appstreamcli man; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAILED: $tool is missing: TT_WITH_PACKAGE_CHECKS=1 tools/setup.sh installs it"
    exit 1
  fi
done

# Hints are allowed (the entry is in two main categories on purpose: Education, and Game for
# KidsGame); errors and warnings are not.
found=$(desktop-file-validate "$desktop" 2>&1)
status=$?
[ -n "$found" ] && echo "$found"
check "the menu entry validates" test "$status" -eq 0
no_error_or_warning() { ! grep -qE ': (error|warning): ' <<<"$found"; }
check "the menu entry has no error or warning" no_error_or_warning
check "it is under Education, Game and KidsGame" grep -qx 'Categories=Education;Game;KidsGame;' "$desktop"

appstreamcli validate --no-net "$metainfo"
check "the software-centre data validates" test $? -eq 0
id=$(basename "$desktop" .desktop)
check "it launches the menu entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo"
check "the entry's icon is the one installed under the same id" grep -qx "Icon=$id" "$desktop"
shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo" | sed -E 's|.*/([^/<]+)</image>|\1|')
check "it shows screenshots" test -n "$shots"
for shot in $shots; do
  check "screenshot $shot is one of the README's" test -f "$screenshots/$shot"
done

# Every flag that --help lists is in the manual page, where troff writes each - as \-.
flags=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
check "--help lists flags" test "$(wc -l <<<"$flags")" -ge 15
for flag in $flags; do
  check "the manual page has $flag" grep -qF -- "${flag//-/\\-}" "$manual"
done

# The page renders without a complaint from man (as lintian checks it).
complaints=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)
[ -n "$complaints" ] && echo "$complaints"
check "the manual page renders cleanly" test -z "$complaints"

echo "$failures failed"
[ "$failures" -eq 0 ]
