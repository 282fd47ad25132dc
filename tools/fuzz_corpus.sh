#!/usr/bin/env bash
# Keeps what the fuzz runs of a build tree found, where it adds coverage: for
# each target, libFuzzer's merge adds to fuzz/corpus/TARGET a smallest set of
# the inputs of BUILD/corpus/TARGET that reach code (edges, not how often)
# that the corpus there does not yet reach; the seeds stay as they are.
# Prints the inputs and bytes per target.
set -euo pipefail
build=${1:-build/fuzz}
root=$(cd "$(dirname "$0")/.." && pwd)
printf '%-18s %8s %10s\n' target inputs bytes
for target in "$build"/bin/*_fuzz; do
  name=$(basename "$target" _fuzz)
  kept="$root/fuzz/corpus/$name"
  found="$build/corpus/$name"
  mkdir -p "$kept"
  if [ -d "$found" ]; then
    "$target" -set_cover_merge=1 -use_counters=0 -dict="$root/fuzz/kx.dict" "$kept" "$found" \
      >"$build/$name.merge.log" 2>&1
  fi
  printf '%-18s %8s %10s\n' "$name" "$(find "$kept" -type f | wc -l)" \
    "$(du -sb "$kept" | cut -f1)"
done
