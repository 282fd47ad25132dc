#!/usr/bin/env bash
# Benchmark of both programs against honest yardsticks:
# - kx-news on generated sources of 5, 50 and 500 MB with COLOR ON and OFF,
#   against io-bound, which does only the I/O the generator must do (reads
#   news.txt twice, creates both bulletins and writes their byte counts, and
#   puts them in place as the generator does); cat reading and writing the
#   same bytes is a second column. The 50 MB source saved as UTF-8
#   (ZEICHENSATZ=UTF-8) follows for reference: the same bulletins, with the
#   source's decoding on top.
# - pex-host showing the 50 MB source's News.Ans (COLOR ON) to /dev/null with
#   input at its end, on a UTF-8 locale and a plain one, against
#   cat News.Ans | iconv -f CP437 -t UTF-8.
# Every figure is the median of runs taken in turn with its yardstick, so
# that a shared machine's drift hits both alike; ratios are the medians of
# the pairs' ratios. The files live on tmpfs where the machine has one, so
# that no disk sets the pace. RUNS and LARGE_RUNS set the number of runs.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-7}
large_runs=${LARGE_RUNS:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ]; then
  base=/dev/shm
else
  base=$(cd "$build" && pwd)
fi
work=$(mktemp -d "$base/kx-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

# Runs a command with its output thrown away; prints wall, user and system
# seconds and the peak memory in KiB of its largest process.
measure() {
  local TIMEFORMAT='%3R %3U %3S' times
  if ! times=$({ time /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>&1 </dev/null; } 2>&1); then
    echo "bench: failed: $*" >&2
    exit 1
  fi
  echo "$times $(cat peak.txt)"
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Field $1 of file $2, or the sum of columns $1 and $3.
field() { awk -v a="$1" -v b="${3:-0}" '{ print $a + (b ? $b : 0) }' "$2"; }
# The ratios of column $1 of file $2 to the same column of file $3, line by line.
ratios() { paste -d ' ' "$2" "$3" | awk -v c="$1" '{ n = NF / 2; print $c / $(c + n) }'; }
# The same for the sum of two columns (user + system: processor time).
cpu_ratios() { paste -d ' ' "$2" "$3" | awk -v a="$1" -v b="$4" '{ n = NF / 2; print ($a + $b) / ($(a + n) + $(b + n)) }'; }
peak_of() { field 4 "$1" | sort -n | tail -1; }

# Each measured command finds the same files in place and removes what it
# wrote right after, so that the new files of each take memory just given
# back: with the generator's bulletins still in place, the yardstick's files
# took memory that came slower, up to twice its time at 500 MB. cat copies a
# pair of bulletins kept for it.
generator() {
  measure "$bin/kx-news"
  rm -f News.Asc News.Ans
}
bound() {
  measure "$bin/io-bound" news.txt bound.asc "$asc_bytes" bound.ans "$ans_bytes"
  rm -f bound.asc bound.ans
}
copy() {
  measure sh -c 'cat news.txt news.txt >/dev/null; cat kept.asc >copy.asc; cat kept.ans >copy.ans'
  rm -f copy.asc copy.ans
}

echo "kx-news against io-bound in $base; wall seconds, medians of runs in turn"
printf '%-6s %-5s %10s %10s %11s %9s %8s %6s %9s %8s %6s\n' source COLOR news.txt News.Asc \
  News.Ans "kx-news s" "bound s" ratio "peak KiB" "cat s" ratio
python3 "$root/tools/make_news.py" news5.txt 5
python3 "$root/tools/make_news.py" news50.txt 50
# Ten copies of the 50 MB source: generating it afresh would take longer
# than all runs together, and repeated topics cost the same.
for _ in 1 2 3 4 5 6 7 8 9 10; do cat news50.txt; done >news500.txt
# The same news as a Linux editor saves it.
iconv -f CP437 -t UTF-8 news50.txt >news50u.txt
for size in 5 50 500 50u; do
  ln -sf "news$size.txt" news.txt
  n=$runs
  [ "$size" != 500 ] || n=$large_runs
  charset=CP437
  [ "$size" != 50u ] || charset=UTF-8
  [ "$size" != 50u ] || echo "the 50 MB source in UTF-8:"
  for colour in ON OFF; do
    printf 'COLOR=%s\r\nZEICHENSATZ=%s\r\n' "$colour" "$charset" >KX-News.CFG
    rm -f News.Asc News.Ans
    "$bin/kx-news" >/dev/null  # the bulletins' sizes, and a warm start
    asc_bytes=$(stat -c %s News.Asc) ans_bytes=$(stat -c %s News.Ans)
    mv News.Asc kept.asc
    mv News.Ans kept.ans
    : >kx.txt
    : >bound.txt
    : >cat.txt
    for ((i = 0; i < n; i++)); do
      generator >>kx.txt
      bound >>bound.txt
      copy >>cat.txt
    done
    printf '%-6s %-5s %10d %10d %11d %9.3f %8.3f %6.2f %9d %8.3f %6.2f\n' "${size%u}MB" "$colour" \
      "$(stat -L -c %s news.txt)" "$asc_bytes" "$ans_bytes" \
      "$(field 1 kx.txt | median)" "$(field 1 bound.txt | median)" \
      "$(ratios 1 kx.txt bound.txt | median)" "$(peak_of kx.txt)" \
      "$(field 1 cat.txt | median)" "$(ratios 1 kx.txt cat.txt | median)"
  done
  rm -f kept.asc kept.ans
done

# The web files: the run that writes the page and the feed as well, against
# the same run without them, on the 50 MB source.
ln -sf news50.txt news.txt
echo
echo "kx-news with the web files (ATOMFILENAME, HTMLFILENAME) against without, 50MB source"
printf '%-5s %10s %10s %9s %9s %6s %10s %10s
' COLOR news.html news.xml "without s" "with s" \
  ratio "peak KiB" "with KiB"
web() {
  measure "$bin/kx-news"
  rm -f News.Asc News.Ans news.html news.xml
}
for colour in ON OFF; do
  printf 'COLOR=%s\r\n' "$colour" >plain.cfg
  printf 'COLOR=%s\r\nATOMFILENAME=news.xml\r\nHTMLFILENAME=news.html\r\n' "$colour" >web.cfg
  cp web.cfg KX-News.CFG
  "$bin/kx-news" >/dev/null
  html_bytes=$(stat -c %s news.html) xml_bytes=$(stat -c %s news.xml)
  : >without.txt
  : >with.txt
  for ((i = 0; i < runs; i++)); do
    cp plain.cfg KX-News.CFG
    generator >>without.txt
    cp web.cfg KX-News.CFG
    web >>with.txt
  done
  printf '%-5s %10d %10d %9.3f %9.3f %6.2f %10d %10d\n' "$colour" "$html_bytes" "$xml_bytes" \
    "$(field 1 without.txt | median)" "$(field 1 with.txt | median)" \
    "$(ratios 1 with.txt without.txt | median)" "$(peak_of without.txt)" "$(peak_of with.txt)"
done
rm -f plain.cfg web.cfg

# The console on a terminal against the same run with its output redirected,
# both under script(1) so that each pays for the same pseudo-terminal.
if command -v script >/dev/null; then
  ln -sf news50.txt news.txt
  printf 'COLOR=ON\r\n' >KX-News.CFG
  : >tty.txt
  : >redirected.txt
  for ((i = 0; i < runs; i++)); do
    measure script -qec "$bin/kx-news" /dev/null >>tty.txt
    measure script -qec "$bin/kx-news >/dev/null" /dev/null >>redirected.txt
  done
  printf '\nconsole on a terminal: %.3f s, redirected: %.3f s, ratio %.2f (50MB, COLOR ON)\n' \
    "$(field 1 tty.txt | median)" "$(field 1 redirected.txt | median)" \
    "$(ratios 1 tty.txt redirected.txt | median)"
fi

# pex-host shows the bulletin of the 50 MB source, as a caller logging in for
# the first time sees it.
ln -sf news50.txt news.txt
printf 'COLOR=ON\r\n' >KX-News.CFG
"$bin/kx-news" >/dev/null
host() {
  measure env LC_ALL="$1" "$bin/pex-host" --calls 0 --log "$work/pex-host.log" \
    "$bin/kx-nd.so" News
}
: >utf8.txt
: >plain.txt
: >iconv.txt
for ((i = 0; i < runs; i++)); do
  host C.UTF-8 >>utf8.txt
  host C >>plain.txt
  measure sh -c 'cat News.Ans | iconv -f CP437 -t UTF-8' >>iconv.txt
done
printf '\npex-host showing News.Ans (%d bytes, COLOR ON) to /dev/null, input at its end;\n' \
  "$(stat -c %s News.Ans)"
echo "processor seconds (user + system), medians of runs in turn"
printf '%-22s %7s %9s %9s\n' "" "cpu s" "peak KiB" "cpu ratio"
for row in "pex-host, UTF-8 locale:utf8" "pex-host, C locale:plain" "cat | iconv:iconv"; do
  file="${row##*:}.txt"
  printf '%-22s %7.3f %9d %9.2f\n' "${row%:*}" "$(field 2 "$file" 3 | median)" \
    "$(peak_of "$file")" "$(cpu_ratios 2 "$file" iconv.txt 3 | median)"
done
