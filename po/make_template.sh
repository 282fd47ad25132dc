#!/bin/sh
# make_template.sh XGETTEXT SOURCE_TREE SOURCE_LIST TEMPLATE VERSION
# The template of the catalogues: every text that the programs look up in
# the callers', the bulletins' or the sysop's language, in UTF-8.
set -eu
xgettext=$1 tree=$2 list=$3 template=$4 version=$5
# The sources spell their texts in code page 437 with escapes ("f\x81r");
# xgettext knows no CP437 by that name, but reads them as CP850, which has
# the same bytes for every letter a text here uses (check_catalogues.sh
# holds it to that).
cd "$tree"
"$xgettext" --language=C++ --from-code=CP850 --add-comments=TRANSLATORS \
  --keyword= --keyword=tr --keyword=tr_in:1c,2 --keyword=tr_n:1,2 \
  --keyword=sysop_text --keyword=sysop_text_n:1,2 --keyword=sysop_text_noop \
  --keyword=sysop_failure \
  --package-name=kx-news --package-version="$version" \
  --files-from="$list" --output="$template"
