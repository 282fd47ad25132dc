#!/usr/bin/env bash
# Benchmark of both programs against honest yardsticks:
# - kx-news on generated sources of a few KB (what a sysop's news.txt is),
#   5, 50 and 500 MB with COLOR ON and OFF, against io-bound, which does only
#   the I/O the generator must do (reads news.txt twice, creates both
#   bulletins and writes their byte counts, and puts them in place as the
#   generator does); cat reading and writing the same bytes is a second
#   column. Beside the wall time, the processor time (user + system) of the
#   run and of the same run held to one processor (taskset -c 0, where
#   kx-news writes in one pass), and the peak memory. The 50 MB and the few
#   KB source saved as UTF-8 (ZEICHENSATZ=UTF-8) follow: the same bulletins,
#   with the source's decoding on top.
# - pex-host showing the 50 MB source's News.Ans (COLOR ON) to /dev/null with
#   input at its end, on a UTF-8 locale and a plain one, against
#   cat News.Ans | iconv -f CP437 -t UTF-8.
# - pex-host as a door with the callers' state holding 1 to 1,000,000
#   callers, against the call with one; and 64 door calls at once on one
#   state, with the time each spends in it (tools/state_wait_probe.c).
# Every figure is the median of runs taken in turn with its yardstick, so
# that a shared machine's drift hits both alike; ratios are the medians of
# the pairs' ratios. The files live on tmpfs where the machine has one, so
# that no disk sets the pace. RUNS, LARGE_RUNS and DOOR_RUNS set the number
# of runs; ROWS, the sources of the first table (4k 5 50 500 50u 4ku), and
# a second argument "kx-news" stops after that table.
set -euo pipefail
build=${1:-build}
only=${2:-}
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

# The same, held to processor 0 where $1 is "one", for $group runs in a row
# from one shell: a run of a few KB takes a millisecond or two, which a
# timer started for each would blur. Prints the figures of one run, the
# peak of a run alone (the shell's own is larger).
measure_each() (
  # The shell of the measurement holds itself, so that nothing more is
  # started for it.
  [ "$1" != one ] || taskset -pc 0 "$BASHPID" >/dev/null
  shift
  if [ "$group" -eq 1 ]; then
    measure "$@"
    exit
  fi
  peak=$(measure "$@" | awk '{ print $4 }')
  measure bash -c 'for ((k = 0; k < $0; k++)); do "$@" || exit 1; done' "$group" "$@" |
    awk -v n="$group" -v peak="$peak" '{ printf "%.6f %.6f %.6f %d\n", $1 / n, $2 / n, $3 / n, peak }'
)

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
# A few KB are run $group times in a row for each figure, and 5 MB ten
# times, whose runs of some ten milliseconds the timer's milliseconds would
# blur; their files are replaced in place.
generator() {
  measure_each "$1" "$bin/kx-news"
  [ "$group" -gt 1 ] || rm -f News.Asc News.Ans
}
bound() {
  measure_each all "$bin/io-bound" news.txt bound.asc "$asc_bytes" bound.ans "$ans_bytes"
  [ "$group" -gt 1 ] || rm -f bound.asc bound.ans
}
copy() {
  measure_each all sh -c 'cat news.txt news.txt >/dev/null; cat kept.asc >copy.asc; cat kept.ans >copy.ans'
  [ "$group" -gt 1 ] || rm -f copy.asc copy.ans
}

echo "kx-news against io-bound in $base; seconds of a run, medians of runs in turn"
echo "(cpu: user + system; 1-cpu: the same run held to one processor)"
printf '%-6s %-5s %10s %10s %11s %9s %8s %6s %8s %8s %6s %9s %8s %6s\n' source COLOR news.txt \
  News.Asc News.Ans "kx-news s" "bound s" ratio "cpu s" "1-cpu s" ratio "peak KiB" "cat s" ratio
python3 "$root/tools/make_news.py" news5.txt 5
python3 "$root/tools/make_news.py" news50.txt 50
# Ten copies of the 50 MB source: generating it afresh would take longer
# than all runs together, and repeated topics cost the same.
for _ in 1 2 3 4 5 6 7 8 9 10; do cat news50.txt; done >news500.txt
# The first topics of the 5 MB source, a few KB as a sysop's news are.
python3 - news5.txt news4k.txt <<'PY'
import sys
text = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(text[:text.find(b"/***/\r\n", 4000) + 7])
PY
# The same news as a Linux editor saves it.
iconv -f CP437 -t UTF-8 news50.txt >news50u.txt
iconv -f CP437 -t UTF-8 news4k.txt >news4ku.txt
for size in ${ROWS:-4k 5 50 500 50u 4ku}; do
  ln -sf "news$size.txt" news.txt
  n=$runs
  [ "$size" != 500 ] || n=$large_runs
  group=1
  [ "${size%u}" != 4k ] || group=50
  [ "$size" != 5 ] || group=10
  charset=CP437
  [ "$size" = "${size%u}" ] || charset=UTF-8
  [ "$size" != 50u ] || echo "the same sources in UTF-8:"
  label="${size%u}MB"
  [ "${size%u}" != 4k ] || label=4KB
  for colour in ON OFF; do
    printf 'COLOR=%s\r\nZEICHENSATZ=%s\r\n' "$colour" "$charset" >KX-News.CFG
    rm -f News.Asc News.Ans
    "$bin/kx-news" >/dev/null 2>&1  # the bulletins' sizes, and a warm start
    asc_bytes=$(stat -c %s News.Asc) ans_bytes=$(stat -c %s News.Ans)
    mv News.Asc kept.asc
    mv News.Ans kept.ans
    : >kx.txt
    : >one.txt
    : >bound.txt
    : >cat.txt
    for ((i = 0; i < n; i++)); do
      generator all >>kx.txt
      generator one >>one.txt
      bound >>bound.txt
      copy >>cat.txt
    done
    printf '%-6s %-5s %10d %10d %11d %9.4f %8.4f %6.2f %8.4f %8.4f %6.2f %9d %8.4f %6.2f\n' \
      "$label" "$colour" "$(stat -L -c %s news.txt)" "$asc_bytes" "$ans_bytes" \
      "$(field 1 kx.txt | median)" "$(field 1 bound.txt | median)" \
      "$(ratios 1 kx.txt bound.txt | median)" "$(field 2 kx.txt 3 | median)" \
      "$(field 2 one.txt 3 | median)" "$(cpu_ratios 2 kx.txt one.txt 3 | median)" \
      "$(peak_of kx.txt)" "$(field 1 cat.txt | median)" "$(ratios 1 kx.txt cat.txt | median)"
  done
  rm -f kept.asc kept.ans
done
group=1
[ "$only" != kx-news ] || exit 0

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
  "$bin/kx-news" >/dev/null 2>&1
  html_bytes=$(stat -c %s news.html) xml_bytes=$(stat -c %s news.xml)
  : >without.txt
  : >with.txt
  for ((i = 0; i < runs; i++)); do
    cp plain.cfg KX-News.CFG
    generator all >>without.txt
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
"$bin/kx-news" >/dev/null 2>&1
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

# pex-host as a door, with the callers' state holding 1, 10,000, 100,000 and
# 1,000,000 callers: a call of a caller who saw the bulletin (nothing new,
# the new last login stored), against the same call with one caller. Each
# state comes from an old login record, which its first call takes in; each
# figure is a tenth of ten calls in a row, taken in turn with the others.
board="$work/board"
mkdir -p "$board/text" "$board/waits"
cp "$root/examples/news.txt" "$board/text/"
(cd "$board/text" && "$bin/kx-news" >/dev/null)
touch -d "2024-03-01 12:00:00" "$board/text/News.Asc" "$board/text/News.Ans"
# A 52-line DOOR.SYS for caller $1 in folder $2.
door_sys() {
  mkdir -p "$2"
  local n line
  for ((n = 1; n <= 52; n++)); do
    case $n in
      1) line=COM1: ;; 10 | 36) line=$1 ;; 16) line=12 ;; 19) line=60 ;; 20) line=GR ;;
      21) line=24 ;; *) line= ;;
    esac
    printf '%s\r\n' "$line"
  done >"$2/DOOR.SYS"
}
# pex-host's words as the door of node folder $1 with system folder $2, and
# options $3...
door() {
  door_words=("$bin/pex-host" --door "$1/DOOR.SYS" --textfiles "$board/text/" --system "$2/"
    "${@:3}" "$bin/kx-nd.so" News)
}
door_sys "Erika Mustermann" "$board/node"
sizes=(1 10000 100000 1000000)
for callers in "${sizes[@]}"; do
  mkdir -p "$board/sys$callers"
  python3 - "$board/sys$callers/pex-host.logins" "$callers" <<'PY'
import sys
with open(sys.argv[1], "w") as record:
    for i in range(int(sys.argv[2]) - 1):
        record.write("2024-01-01 00:00:00 Anrufer %07d\n" % i)
    record.write("2024-03-02 10:00:00 Erika Mustermann\n")
PY
  door "$board/node" "$board/sys$callers"
  measure "${door_words[@]}" >"taken$callers.txt"
  grep -q "took $callers caller(s)" "$board/sys$callers/pex-host.log" || {
    echo "bench: the old record of $callers callers was not taken in" >&2
    exit 1
  }
  : >"door$callers.txt"
done
door_runs=${DOOR_RUNS:-15}
for ((i = 0; i < door_runs; i++)); do
  for callers in "${sizes[@]}"; do
    door "$board/node" "$board/sys$callers"
    measure sh -c 'for n in 1 2 3 4 5 6 7 8 9 10; do "$@"; done' sh "${door_words[@]}" |
      awk '{ print $1 / 10 }' >>"door$callers.txt"
  done
done
echo
echo "pex-host as a door, a caller with nothing new, the callers' state holding N callers;"
echo "wall seconds of a call, medians of $door_runs, each of ten calls in a row"
printf '%10s %10s %10s %9s %6s\n' callers "state KiB" "take in s" "call s" ratio
for callers in "${sizes[@]}"; do
  [ "$(grep -c 'verdict not new, answer -, ended normally' "$board/sys$callers/pex-host.log")" \
    -eq $((door_runs * 10 + 1)) ] || {
    echo "bench: a door call with $callers callers did not end normally" >&2
    exit 1
  }
  printf '%10d %10d %10.3f %9.4f %6.2f\n' "$callers" \
    $(($(stat -c %s "$board/sys$callers/pex-host.db") / 1024)) "$(field 1 "taken$callers.txt")" \
    "$(median <"door$callers.txt")" "$(ratios 1 "door$callers.txt" door1.txt | median)"
done

# 64 door calls at once on one state, each a new caller with --new-topics:
# all reach the title screen, then every caller presses Enter at about the
# same moment, so that the writes of the bulletin's topics and of the new
# last logins meet. The time each call spends in SQLite's calls (the waits
# for the other calls' writes among them) is counted by state-wait-probe.so.
mkdir -p "$board/sys"
door "$board/node" "$board/sys"
"${door_words[@]}" </dev/null >/dev/null
for ((i = 0; i < 64; i++)); do door_sys "Anrufer $i" "$board/node$i"; done
start=$(date +%s.%N)
for ((i = 0; i < 64; i++)); do
  door "$board/node$i" "$board/sys" --new-topics --page-length 0
  (sleep 1; printf '\r\r') | KX_STATE_WAITS="$board/waits" \
    LD_PRELOAD="$bin/state-wait-probe.so" "${door_words[@]}" >/dev/null &
done
wait
elapsed=$(echo "$(date +%s.%N) - $start - 1" | bc -l)
stored=$("$bin/pex-host" --system "$board/sys/" --callers | grep -c ' Anrufer ' || true)
[ "$stored" -eq 64 ] && [ "$(ls "$board/waits" | wc -l)" -eq 64 ] || {
  echo "bench: of 64 calls at once, $stored stored their caller's entry" >&2
  exit 1
}
cat "$board/waits/"* >waits.txt
longest=$(field 1 waits.txt | sort -g | tail -1)
printf '\n64 door calls at once (--new-topics, new callers): all 64 entries stored, %.2f s for all\n' \
  "$elapsed"
printf 'milliseconds in the callers state per call: median %.1f, maximum %.1f (%s 200); ' \
  "$(field 1 waits.txt | median)" "$longest" \
  "$([ "$(echo "$longest <= 200" | bc)" -eq 1 ] && echo within || echo OVER)"
printf 'longest single step %.1f\n' "$(field 2 waits.txt | sort -g | tail -1)"
