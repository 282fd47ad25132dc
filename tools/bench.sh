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

# The console on a terminal against the same run with its output redirected,
# both under script(1) so that each pays for the same pseudo-terminal.
if command -v script >/dev/null; then
  printf 'COLOR=ON\r\n' >KX-News.CFG
  best() {
    local best_time=999999 t start
    for _ in 1 2 3; do
      start=$(now)
      script -qec "$1" /dev/null >/dev/null
      t=$(seconds "$start" "$(now)")
      best_time=$(echo "if ($t < $best_time) $t else $best_time" | bc -l)
    done
    printf '%.3f' "$best_time"
  }
  tty_time=$(best "$bin/kx-news")
  redirected_time=$(best "$bin/kx-news >/dev/null")
  printf '\nconsole on a terminal: %s s, redirected: %s s, ratio %s (best of 3, 50MB, COLOR ON)\n' \
    "$tty_time" "$redirected_time" "$(echo "$tty_time / $redirected_time" | bc -l | xargs printf '%.3f')"
fi
