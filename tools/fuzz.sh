#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build tree for SECONDS each, with the
# dictionary and the seed corpus of fuzz/. New inputs are kept in the build
# tree, never in fuzz/corpus. Prints the executions per target; fails when a
# target found an input that crashes, trips a sanitizer or hangs (the input
# is kept in BUILD/artifacts/, the run's output in BUILD/NAME.log).
set -euo pipefail
build=${1:-build/fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/artifacts"
status=0
printf '%-18s %12s %10s\n' target executions exec/s
for target in "$build"/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  corpus="$build/corpus/$name"
  log="$build/$name.log"
  mkdir -p "$corpus"
  if "$target" -dict="$root/fuzz/kx.dict" -max_total_time="$seconds" -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
       "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    printf '%-18s %12s %10s\n' "$name" \
      "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" \
      "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")"
  else
    echo "$name: found a failing input (see $log):" >&2
    grep -E 'ERROR|runtime error|Test unit written|deadly signal|timeout' "$log" >&2 || tail -20 "$log" >&2
    status=1
  fi
done
exit "$status"
