#!/usr/bin/env bash
# A caller logs in and sees the news: runs the news display plug-in through
# pex-host for a sample caller whose last login lies one day before the
# bulletin was written, so the title screen, the pause and the bulletin
# follow. Without a terminal on standard input every wait returns at once.
#
# With --door the same caller comes in as a BBS would send them: pex-host
# runs as a door from a DOOR.SYS, its standard input and output one end of
# a socket (socat), the caller's keys and screen at the other; the CP437
# bytes on the line are turned into UTF-8 only here, for this terminal.
# Without a terminal the caller's keys are typed ahead.
# Usage: host/demo-caller.sh BUILD_DIR FOLDER [--door]   (FOLDER holds News.Asc and News.Ans)
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ $# -eq 3 ] && [ "$3" != --door ]; }; then
  echo "usage: $0 BUILD_DIR FOLDER [--door]" >&2
  exit 2
fi
bin=$(cd "$1/bin" && pwd)
folder=$(cd "$2" && pwd)
door=${3:-}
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

# The host's own files (its log, the callers' state) go to a scratch folder,
# not the bulletin's.
system=$(mktemp -d)
trap 'rm -rf "$system"' EXIT

if [ -z "$door" ]; then
  written=$(stat -c %Y "$bulletin")
  last_login=$(date -d "@$((written - 86400))" '+%Y-%m-%d %H:%M:%S')
  # Run from the bulletin folder: the record's folder fields are short.
  cd "$folder"
  exec "$bin/pex-host" --textfiles ./ --system "$system" --user "Erika Mustermann" --calls 12 \
    --last-login "$last_login" "$bin/kx-nd.so" News
fi

for tool in socat perl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "demo-caller: $tool is missing (tools/install-deps.sh installs it)" >&2
    exit 2
  fi
done
rows=24
if [ -t 1 ]; then rows=$(($(tput lines 2>/dev/null || echo 25) - 1)); fi
# A 52-line DOOR.SYS as a BBS writes it for its node: the caller's name on
# line 10, times on 16, minutes left 19, ANSI 20, page length 21.
mkdir "$system/node1"
for n in $(seq 1 52); do
  case $n in
    1) line=COM1: ;; 10) line="Erika Mustermann" ;; 16) line=12 ;; 19) line=60 ;;
    20) line=GR ;; 21) line=$rows ;; *) line= ;;
  esac
  printf '%s\r\n' "$line"
done >"$system/node1/DOOR.SYS"
# The line a sysop puts into the BBS's logon sequence, in a wrapper script
# as the README suggests where the paths are long.
cat >"$system/kx-door" <<SCRIPT
#!/bin/sh
cd '$folder' && exec '$bin/pex-host' --door '$system/node1/DOOR.SYS' --textfiles ./ \
  --system '$system' '$bin/kx-nd.so' News
SCRIPT
chmod +x "$system/kx-door"

# The demo's terminal shows UTF-8; the line carries CP437.
to_utf8='use Encode; $| = 1; binmode STDIN; binmode STDOUT;
  while (sysread(STDIN, my $bytes, 4096)) { print encode("UTF-8", decode("cp437", $bytes)); }'
if [ -t 0 ]; then
  socat STDIN,rawer EXEC:"$system/kx-door" | perl -e "$to_utf8"
else
  # Enter at the title, "=" at a page prompt (ignored where there is none),
  # Enter at the bulletin's last line.
  printf '\r=\r\r' | socat -t 30 - EXEC:"$system/kx-door" | perl -e "$to_utf8"
fi
echo
sed 's/^[0-9-]* [0-9:]* \[0\] //' "$system/pex-host.log"
