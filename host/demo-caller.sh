#!/usr/bin/env bash
# A caller logs in and sees the news: runs the news display plug-in through
# pex-host for a sample caller whose last login lies one day before the
# bulletin was written, so the title screen, the pause and the bulletin
# follow. Without a terminal on standard input every wait returns at once.
# Usage: host/demo-caller.sh BUILD_DIR FOLDER   (FOLDER holds News.Asc and News.Ans)
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR FOLDER" >&2
  exit 2
fi
bin=$(cd "$1/bin" && pwd)
folder=$2
for file in "$bin/pex-host" "$bin/kx-nd.so"; do
  if [ ! -f "$file" ]; then
    echo "demo-caller: $file is missing; build first" >&2
    exit 2
  fi
done
bulletin=
for name in News.Asc News.Ans; do
  if [ -f "$folder/$name" ]; then
    bulletin="$folder/$name"
    break
  fi
done
if [ -z "$bulletin" ]; then
  echo "demo-caller: neither News.Asc nor News.Ans in $folder" >&2
  exit 2
fi
written=$(stat -c %Y "$bulletin")
last_login=$(date -d "@$((written - 86400))" '+%Y-%m-%d %H:%M:%S')

# The host's own files (its log) go to a scratch folder, not the bulletin's.
system=$(mktemp -d)
trap 'rm -rf "$system"' EXIT
# Run from the bulletin folder: the record's folder fields are short.
cd "$folder"
"$bin/pex-host" --textfiles ./ --system "$system" --user "Erika Mustermann" --calls 12 \
  --last-login "$last_login" "$bin/kx-nd.so" News
