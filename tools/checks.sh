# Sourced by the shell tests. `check DESCRIPTION CONDITION...` runs the condition, prints "ok:" or
# "FAILED:" with the description and counts the failures in $failures.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
