#!/bin/sh
# check_catalogues.sh XGETTEXT SOURCE_TREE SOURCE_LIST SCRATCH VERSION
# Each catalogue of po/ compiles cleanly and holds every text of the
# sources; English translates every one of them. The template read from the
# sources spells every text as the programs' code page does, and the texts
# for the sysop are ASCII.
set -eu
xgettext=$1 tree=$2 list=$3 scratch=$4 version=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
template=$scratch/kx-news.pot
sh "$here/make_template.sh" "$xgettext" "$tree" "$list" "$template" "$version"

# Read as CP850, a letter that CP437 spells with another byte would be
# another letter: both conversions of the template must give the same bytes.
iconv -f UTF-8 -t CP437 "$template" > "$scratch/cp437" || {
  echo "the template holds characters that code page 437 lacks" >&2; exit 1; }
iconv -f UTF-8 -t CP850 "$template" > "$scratch/cp850"
cmp -s "$scratch/cp437" "$scratch/cp850" || {
  echo "a text of the sources uses a byte that CP437 and CP850 read apart" >&2; exit 1; }

# The sysop's texts are looked up by gettext as the code writes them, and the
# catalogues hold UTF-8: only ASCII ones are found.
(cd "$tree" && "$xgettext" --language=C++ --keyword= --keyword=sysop_text \
  --keyword=sysop_text_n:1,2 --keyword=sysop_text_noop --keyword=sysop_failure \
  --files-from="$list" --output="$scratch/sysop.pot") || {
  echo "a text for the sysop (sysop_text) is not ASCII" >&2; exit 1; }

status=0
for po in "$here"/*.po; do
  code=$(basename "$po" .po)
  if ! msgfmt --check --output-file=/dev/null "$po"; then
    echo "$code: msgfmt --check failed" >&2; status=1
  fi
  # Every text of the sources is there (msgcmp names those that are not).
  if ! msgcmp --use-untranslated "$po" "$template"; then
    echo "$code: texts of the sources are missing (msgmerge po/$code.po the template)" >&2
    status=1
  fi
  if [ "$code" = en ]; then
    # msgfmt counts fuzzy and untranslated texts only where there are any.
    counts=$(msgfmt --statistics --output-file=/dev/null "$po" 2>&1)
    case $counts in
      *fuzzy* | *untranslated*) echo "en: not complete: $counts" >&2; status=1 ;;
    esac
  fi
done
exit $status
