#!/usr/bin/env bash
# Benchmark of kx-news on a generated source of about 5 MB and 50 MB, with
# COLOR ON and off: sizes, wall time, peak memory, and the ratio to cat
# reading the source twice and writing the same number of output bytes.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
work="$(cd "$build" && pwd)/bench"
mkdir -p "$work"
cd "$work"

now() { date +%s.%N; }
seconds() { echo "$2 - $1" | bc -l | xargs printf '%.3f'; }

printf '%-8s %-6s %10s %10s %10s %8s %9s %8s %6s\n' \
  source COLOR news.txt News.Asc News.Ans "time s" "peak KiB" "cat s" ratio
for size in 5 50; do
  python3 "$root/tools/make_news.py" news.txt "$size"
  for colour in ON OFF; do
    printf 'COLOR=%s\r\n' "$colour" >KX-News.CFG
    start=$(now)
    /usr/bin/time -f '%M' -o peak.txt "$bin/kx-news" >/dev/null
    took=$(seconds "$start" "$(now)")
    start=$(now)
    cat news.txt news.txt >/dev/null
    cat News.Asc >copy.asc
    cat News.Ans >copy.ans
    cat_took=$(seconds "$start" "$(now)")
    ratio=$(echo "$took / $cat_took" | bc -l | xargs printf '%.2f')
    printf '%-8s %-6s %10d %10d %10d %8s %9d %8s %6s\n' "${size}MB" "$colour" \
      "$(stat -c %s news.txt)" "$(stat -c %s News.Asc)" "$(stat -c %s News.Ans)" \
      "$took" "$(cat peak.txt)" "$cat_took" "$ratio"
  done
done
rm -f copy.asc copy.ans
