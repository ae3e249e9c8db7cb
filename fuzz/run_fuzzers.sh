#!/usr/bin/env bash
# Runs every fuzz target over a copy of its seed folder for a while; fails on any crash, leak or timeout.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS   (BUILD_DIR configured with -DTT_FUZZ=ON)
# The targets run side by side, so the whole run takes about SECONDS. TT_FUZZ_SEED fixes libFuzzer's
# seed, so that a bounded run in the test suite explores the same way each time.
set -uo pipefail

if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_scene_reader fuzz_date_form fuzz_command_line fuzz_preference_store fuzz_progress_tables fuzz_drawing_folder
         fuzz_wav_reader fuzz_png_reader)

# Everything a run writes stays in this folder; it is kept when something was found.
work=$(mktemp -d "${TMPDIR:-/tmp}/tumbletally-fuzz-XXXXXX")

# One target over a copy of its seeds; its exit status lands in status.txt.
fuzz_one() {
  local target=$1 program=$2
  local dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -R "$here/corpus/$target/." "$dir/corpus/"
  local options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
                 -artifact_prefix="$dir/artifacts/")
  local dict="$here/${target#fuzz_}.dict"
  [ -f "$dict" ] && options+=(-dict="$dict")
  [ -n "${TT_FUZZ_SEED:-}" ] && options+=(-seed="$TT_FUZZ_SEED")
  # The work folder is also the temporary folder, so nothing lands in the repository or outlives the run.
  (cd "$dir" && TMPDIR="$dir" "$program" "${options[@]}" "$dir/corpus") >"$dir/log.txt" 2>&1
  echo $? >"$dir/status.txt"
}

failed=0
for target in "${targets[@]}"; do
  program="$build/fuzz/$target"
  if [ ! -x "$program" ]; then
    echo "$target: not built ($program missing)" >&2
    failed=1
    continue
  fi
  fuzz_one "$target" "$program" &
done
wait

for target in "${targets[@]}"; do
  dir="$work/$target"
  [ -f "$dir/status.txt" ] || continue
  status=$(cat "$dir/status.txt")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log.txt" | tail -n 1)
  echo "$target: ${runs:-?} executions, ${speed:-?} per second"
  [ "$status" -eq 0 ] && continue

  failed=1
  echo "$target: FINDING (exit status $status); the fuzzer's output ends with:" >&2
  tail -n 60 "$dir/log.txt" >&2
  found=0
  for file in "$dir/artifacts"/*; do
    [ -e "$file" ] || continue
    found=1
    echo "$target: reproducer $file (rerun: $build/fuzz/$target $file)" >&2
  done
  [ "$found" -eq 1 ] || echo "$target: no reproducer written; full output in $dir/log.txt" >&2
done

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found problems; everything is kept in $work" >&2
  exit 1
fi
rm -rf "$work"
