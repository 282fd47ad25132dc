#!/usr/bin/env bash
# Runs kx-news on a copy of examples/ in a scratch folder under the build
# folder, shows both bulletins and draws a picture of each with kx-preview;
# then lets a sample caller log in through pex-host and the plug-in, at this
# terminal and then as a BBS door.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "$build/bin" && pwd)
demo="$(cd "$build" && pwd)/demo"
rm -rf "$demo"
mkdir -p "$demo"
cp "$root"/examples/news.txt "$root"/examples/KX-News.CFG "$demo"/

show() { iconv -f CP437 -t UTF-8 "$1" | tr -d '\001\002\014'; }

echo "== kx-news in $demo"
(cd "$demo" && "$bin/kx-news")
echo
echo "== News.Asc ($(wc -c <"$demo/News.Asc") bytes)"
show "$demo/News.Asc"
echo
echo "== News.Ans ($(wc -c <"$demo/News.Ans") bytes)"
show "$demo/News.Ans" | sed 's/\x1B\[2J//; s/\x1B\[255D//'
printf '\033[0m\n'

echo "== Pictures of what callers see (kx-preview)"
for name in News.Ans News.Asc; do
  "$bin/kx-preview" "$demo/$name"
done
echo "Open them with any image viewer: $demo/News.Ans.png and $demo/News.Asc.png"
echo

if [ -x "$bin/pex-host" ] && [ -f "$bin/kx-nd.so" ] && [ -f "$root/host/demo-caller.sh" ]; then
  echo "== A caller logs in: pex-host with kx-nd.so"
  if [ -t 0 ]; then read -rp "Press Enter to log in as Erika Mustermann... "; fi
  bash "$root/host/demo-caller.sh" "$build" "$demo"
  echo
  echo "== The same caller at a BBS door: pex-host --door DOOR.SYS on a socket"
  if [ -t 0 ]; then read -rp "Press Enter to call the board... "; fi
  bash "$root/host/demo-caller.sh" "$build" "$demo" --door
fi
