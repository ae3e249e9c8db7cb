#!/usr/bin/env bash
# Runs every fuzz target over a copy of its seed folder for a while; fails on any crash, leak or timeout.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS   (BUILD_DIR configured with -DTT_FUZZ=ON)
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_scene_reader fuzz_date_form fuzz_command_line)

# A finding stops the run; its reproducer is kept in the work folder, which is then left in place.
work=$(mktemp -d "${TMPDIR:-/tmp}/tumbletally-fuzz-XXXXXX")
failed=0

for target in "${targets[@]}"; do
  program="$build/fuzz/$target"
  if [ ! -x "$program" ]; then
    echo "$target: not built ($program missing)" >&2
    failed=1
    continue
  fi
  corpus="$work/$target/corpus"
  artifacts="$work/$target/artifacts"
  mkdir -p "$corpus" "$artifacts"
  cp -R "$here/corpus/$target/." "$corpus/"
  options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$artifacts/")
  dict="$here/${target#fuzz_}.dict"
  [ -f "$dict" ] && options+=(-dict="$dict")
  log="$work/$target/log.txt"

  # From the work folder, and with it as the temporary folder, so nothing the fuzzer or the
  # target writes lands in the repository or outlives the run.
  (cd "$work/$target" && TMPDIR="$work/$target" "$program" "${options[@]}" "$corpus") >"$log" 2>&1
  status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  echo "$target: ${runs:-?} executions, ${speed:-?} per second (status $status)"
  if [ "$status" -ne 0 ]; then
    failed=1
    echo "$target: FINDING; the fuzzer's output ends with:" >&2
    tail -n 60 "$log" >&2
    found=0
    for file in "$artifacts"/*; do
      [ -e "$file" ] || continue
      found=1
      echo "$target: reproducer $file (rerun: $program $file)" >&2
    done
    [ "$found" -eq 1 ] || echo "$target: no reproducer written; full log in $log" >&2
  fi
done

if [ "$failed" -ne 0 ]; then
  echo "fuzzing found problems; everything is kept in $work" >&2
  exit 1
fi
rm -rf "$work"
