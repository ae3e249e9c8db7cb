#!/usr/bin/env bash
# Makes a PNG of every screen headless: tools/screenshots.sh BINARY CONTENT_DIR OUT_DIR
#
# Each screen in CONTENT_DIR/scenes/ starts on its own with a fresh preference store, a fixed
# seed and clock, runs 6 s and is photographed as OUT_DIR/NAME.png, on a display of
# TT_SCREENSHOT_SIZE (WxH, default 1920x1080); with TT_SCREENSHOT_SCREENS_ONLY=1 only the screens as
# they open, without the panels and drawings shot after them. A screen that fails is
# reported and the others still run; the exit status is non-zero if any failed. PNGs are
# shrunk losslessly when optipng or pngcrush is installed.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 BINARY CONTENT_DIR OUT_DIR" >&2
    exit 2
fi
binary=$1
content=$2
out=$3
size_warning=$((300 * 1024))
# A screen that hangs is reported as failed after this many seconds.
timeout_seconds=${TT_SCREENSHOT_TIMEOUT:-120}
size=${TT_SCREENSHOT_SIZE:-1920x1080}

if [ ! -x "$binary" ]; then
    echo "$0: $binary is not an executable program" >&2
    exit 2
fi
if [ ! -d "$content/scenes" ]; then
    echo "$0: $content has no scenes/ folder" >&2
    exit 2
fi
mkdir -p "$out" || exit 2
out=$(cd "$out" && pwd) || exit 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Prints "optipng" or "pngcrush" when one is installed, nothing otherwise.
find_shrinker() {
    local tool
    for tool in optipng pngcrush; do
        if command -v "$tool" >/dev/null 2>&1; then
            echo "$tool"
            return
        fi
    done
}

# Rewrites a PNG smaller without changing its pixels; keeps the original if the tool fails.
shrink() {
    local tool=$1 png=$2
    case $tool in
        optipng) optipng -quiet -o2 "$png" ;;
        pngcrush) pngcrush -q -ow "$png" ;;
    esac >/dev/null 2>&1 || echo "warning: $tool could not shrink $png" >&2
}

# Runs one screen and photographs it; prints what went wrong and returns 1 on failure.
# shoot SCREEN [PICTURE_NAME [COMMAND...]]: the commands run before the picture is taken.
shoot() {
    local scene=$1
    local name=${2:-$1}
    shift $(($# < 2 ? $# : 2))
    local png="$out/$name.png"
    local answers="$work/$name.answers" errors="$work/$name.stderr"
    local commands=("$@" "wait 6" "screenshot $png" "quit")
    rm -f "$png"
    printf '%s\n' "${commands[@]}" |
        timeout "$timeout_seconds" "$binary" --headless --content "$content" --prefs "$work/$name.prefs.sqlite3" \
            --drawings "$work/$name.drawings" --seed 1 --clock 2024-01-01T09:00:00Z --scene "$scene" --size "$size" \
            >"$answers" 2>"$errors"
    local status=$?
    local problems=()
    if [ $status -eq 124 ]; then
        problems+=("did not finish within ${timeout_seconds} s")
    elif [ $status -ne 0 ]; then
        problems+=("exited with status $status")
    fi
    local i answer lines
    lines=$(wc -l <"$answers")
    if [ "$lines" -ne ${#commands[@]} ]; then
        problems+=("$lines answer lines to ${#commands[@]} commands")
    fi
    for i in "${!commands[@]}"; do
        answer=$(sed -n "$((i + 1))p" "$answers")
        if [ "$answer" != ok ]; then
            problems+=("'${commands[$i]}' was answered '${answer:-nothing}'")
        fi
    done
    if [ ${#problems[@]} -eq 0 ] && ! head -c 8 "$png" 2>/dev/null | cmp -s - <(printf '\211PNG\r\n\032\n'); then
        problems+=("$png is missing or not a PNG")
    fi
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $name -> $png"
        return 0
    fi
    # A failed run leaves no picture that could pass for this screen.
    rm -f "$png"
    echo "FAILED: $name"
    local problem
    for problem in "${problems[@]}"; do echo "    $problem"; done
    if [ -s "$errors" ]; then
        echo "    standard error:"
        sed 's/^/      /' "$errors" | head -n 20
    fi
    return 1
}

# Earlier launches on a shot's store, each dismissing the parents' welcome:
# launches_before STORE COUNT CLOCK
launches_before() {
    local store=$1 count=$2 clock=$3 i
    for ((i = 0; i < count; i++)); do
        printf 'tap @MainMenuUIMngr.WelcomeParentsStart\nquit\n' |
            timeout "$timeout_seconds" "$binary" --headless --content "$content" --prefs "$store" \
                --seed 1 --clock "$clock" >/dev/null 2>&1 || return 1
    done
}

shopt -s nullglob
scenes=("$content"/scenes/*.json)
if [ ${#scenes[@]} -eq 0 ]; then
    echo "$0: $content/scenes/ holds no screens" >&2
    exit 2
fi

shrinker=$(find_shrinker)
[ -n "$shrinker" ] || echo "note: neither optipng nor pngcrush is installed; PNGs are left as drawn"

# Every screen as it opens, and the menu once the parents have dismissed their welcome.
shots=()
for scene in "${scenes[@]}"; do shots+=("$(basename "$scene" .json)"); done
# The menu's review panel (a launch past the due time the first launch set) and the rate-us window
# (the third launch): SCENE:NAME:COMMAND:EARLIER-LAUNCHES CLOCK-OF-THOSE.
if [ "${TT_SCREENSHOT_SCREENS_ONLY:-0}" != 1 ] && [ -f "$content/scenes/MainMenu.json" ]; then
    shots+=("MainMenu:MainMenu-welcomed:tap @MainMenuUIMngr.WelcomeParentsStart")
    shots+=("MainMenu:MainMenu-review::1 2023-12-28T09:00:00Z")
    shots+=("MainMenu:MainMenu-rateus::2 2024-01-01T09:00:00Z")
fi
# A command of the form <FILE runs the lines of tools/FILE instead (blank lines and # comments skipped).
if [ "${TT_SCREENSHOT_SCREENS_ONLY:-0}" != 1 ]; then
    [ -f "$content/scenes/Tracing.json" ] && shots+=("Tracing:Tracing-traced:<Tracing-traced.commands")
    [ -f "$content/scenes/Game2.json" ] && shots+=("Game2:Game2-painted:<Game2-painted.commands")
    [ -f "$content/scenes/MainMenu.json" ] && shots+=("MainMenu:MainMenu-progress:<MainMenu-progress.commands")
    [ -f "$content/scenes/MainMenu.json" ] && shots+=("MainMenu:MainMenu-drawings:<MainMenu-drawings.commands")
    [ -f "$content/scenes/MainMenu.json" ] && shots+=("MainMenu:MainMenu-drawings-none:<MainMenu-drawings-none.commands")
    [ -f "$content/scenes/MainMenu.json" ] && shots+=("MainMenu:MainMenu-gate:<MainMenu-gate.commands")
    [ -f "$content/scenes/MainMenu.json" ] && shots+=("MainMenu:MainMenu-settings:<MainMenu-settings.commands")
fi
here=$(cd "$(dirname "$0")" && pwd)

failed=()
for shot in "${shots[@]}"; do
    IFS=: read -r scene name command earlier <<<"$shot"
    name=${name:-$scene}
    if [ -n "$earlier" ] && ! launches_before "$work/$name.prefs.sqlite3" ${earlier% *} "${earlier#* }"; then
        echo "FAILED: $name"
        echo "    its earlier launches did not run"
        failed+=("$name")
        continue
    fi
    commands=()
    if [[ $command == "<"* ]]; then
        mapfile -t commands < <(grep -v -e '^[[:space:]]*$' -e '^[[:space:]]*#' "$here/${command#<}")
    elif [ -n "$command" ]; then
        commands=("$command")
    fi
    if ! shoot "$scene" "$name" ${commands[@]+"${commands[@]}"}; then
        failed+=("$name")
        continue
    fi
    png="$out/$name.png"
    [ -n "$shrinker" ] && shrink "$shrinker" "$png"
    bytes=$(stat -c %s "$png")
    # Still too big for the repository: a palette of 256 colours (pngquant) keeps it under the limit.
    if [ "$bytes" -gt "$size_warning" ] && command -v pngquant >/dev/null 2>&1; then
        pngquant --quality 85-100 --speed 1 --force --output "$png" -- "$png" >/dev/null 2>&1 || true
        bytes=$(stat -c %s "$png")
    fi
    if [ "$bytes" -gt "$size_warning" ]; then
        echo "warning: $png is $((bytes / 1024)) KB, over $((size_warning / 1024)) KB"
    fi
done

echo "${#scenes[@]} screens, ${#failed[@]} failed${failed:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
