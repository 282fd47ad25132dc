#!/usr/bin/env bash
# Benchmark of kx-news on generated sources of about 5 MB and 50 MB, with
# COLOR ON and off, written in CP437 and in UTF-8 (ZEICHENSATZ=UTF-8): sizes,
# wall time, peak memory, and the ratio to cat reading the source twice and
# writing the same number of output bytes.
# Each figure is the best of several runs taken in turn, since a shared
# machine's noise only ever adds time.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
work="$(cd "$build" && pwd)/bench"
mkdir -p "$work"
cd "$work"

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc -l; }
min() { echo "if ($1 < $2) $1 else $2" | bc -l; }

generator_run() {
  rm -f News.Asc News.Ans
  local start
  start=$(now)
  /usr/bin/time -f '%M' -o peak.txt "$bin/kx-news" >/dev/null
  elapsed "$start"
}

# What the generator does at the least: read news.txt twice, write as many
# bytes as both bulletins hold, into fresh files.
cat_run() {
  rm -f copy.asc copy.ans
  local start
  start=$(now)
  cat news.txt news.txt >/dev/null
  cat News.Asc >copy.asc
  cat News.Ans >copy.ans
  elapsed "$start"
}

printf '%-6s %-6s %-6s %10s %10s %10s %8s %9s %7s %6s\n' \
  source set COLOR news.txt News.Asc News.Ans "time s" "peak KiB" "cat s" ratio
for size in 5 50; do
  python3 "$root/tools/make_news.py" news-CP437.txt "$size"
  # The same news as a Linux editor saves it; the bulletins come out the same.
  iconv -f CP437 -t UTF-8 news-CP437.txt >news-UTF-8.txt
  for charset in CP437 UTF-8; do
    cp "news-$charset.txt" news.txt
    for colour in ON OFF; do
      printf 'COLOR=%s\r\nZEICHENSATZ=%s\r\n' "$colour" "$charset" >KX-News.CFG
      best=999 best_cat=999 peak=0
      for ((i = 0; i < runs; i++)); do
        best=$(min "$(generator_run)" "$best")
        peak=$(( $(cat peak.txt) > peak ? $(cat peak.txt) : peak ))
        best_cat=$(min "$(cat_run)" "$best_cat")
      done
      printf '%-6s %-6s %-6s %10d %10d %10d %8.3f %9d %7.3f %6.2f\n' "${size}MB" "$charset" \
        "$colour" "$(stat -c %s news.txt)" "$(stat -c %s News.Asc)" "$(stat -c %s News.Ans)" \
        "$best" "$peak" "$best_cat" "$(echo "$best / $best_cat" | bc -l)"
    done
  done
done
rm -f copy.asc copy.ans news-UTF-8.txt
mv news-CP437.txt news.txt

# The console on a terminal against the same run with its output redirected,
# both under script(1) so that each pays for the same pseudo-terminal.
if command -v script >/dev/null; then
  printf 'COLOR=ON\r\n' >KX-News.CFG
  tty_best=999 redirected_best=999
  for ((i = 0; i < runs; i++)); do
    start=$(now)
    script -qec "$bin/kx-news" /dev/null >/dev/null
    tty_best=$(min "$(elapsed "$start")" "$tty_best")
    start=$(now)
    script -qec "$bin/kx-news >/dev/null" /dev/null >/dev/null
    redirected_best=$(min "$(elapsed "$start")" "$redirected_best")
  done
  printf '\nconsole on a terminal: %.3f s, redirected: %.3f s, ratio %.3f (50MB, COLOR ON)\n' \
    "$tty_best" "$redirected_best" "$(echo "$tty_best / $redirected_best" | bc -l)"
fi
