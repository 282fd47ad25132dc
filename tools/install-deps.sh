#!/usr/bin/env bash
# Installs the Debian packages that building and testing need beyond the
# machine image. Silent when all of them are there; otherwise installs them
# with apt-get (as root, or through sudo), or names them and fails.
set -euo pipefail
# socat and perl (with its CP437 tables) carry the door demo's caller;
# clang-16 and its runtime libraries build and run the fuzz targets;
# debhelper builds the Debian package, which lintian and hardening-check
# (devscripts) check; the kits are read by hjson-go's reader, nlohmann's
# JSON and systemd-analyze; gettext compiles the catalogues of the texts and
# checks them. The web files are checked by a feed parser, a browser and the
# Nu Html Checker (Java, with its jar from the npm registry: see the end).
packages=(cmake g++ make libgtest-dev libgmock-dev libinih-dev libansilove-dev libpng-dev
  libsqlite3-dev pkg-config time bc dpkg-dev file man-db socat perl clang-16 libclang-rt-16-dev
  debhelper lintian devscripts hjson-go nlohmann-json3-dev systemd gettext
  python3 python3-feedparser chromium fonts-dejavu-core openjdk-17-jre-headless)
# npm comes with Node.js; Debian's own is only needed where there is none.
command -v npm >/dev/null 2>&1 || packages+=(npm)

# "dpkg -s" also succeeds for a package that was removed but left its
# configuration files behind, so the real state is asked for.
installed() {
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "install-deps: not a Debian system; install these first: ${packages[*]}" >&2
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

# The Nu Html Checker, from the npm registry into the build folder, where
# the tests look for it (KX_WEB_CHECKERS moves it).
vnu_version=26.9.27
checkers=${KX_WEB_CHECKERS:-$(cd "$(dirname "$0")/.." && pwd)/build/web-checkers}
install_vnu() {
  local jar=$checkers/node_modules/vnu-jar/build/dist/vnu.jar
  if [ -f "$jar" ] && grep -qs "\"version\": \"$vnu_version\"" "$checkers/node_modules/vnu-jar/package.json"; then
    return 0
  fi
  echo "install-deps: installing vnu-jar $vnu_version from the npm registry into $checkers"
  mkdir -p "$checkers"
  if ! npm install --prefix "$checkers" --no-audit --no-fund --silent "vnu-jar@$vnu_version" >/dev/null; then
    echo "install-deps: npm could not install vnu-jar $vnu_version" >&2
    exit 1
  fi
}

if ((${#missing[@]} == 0)); then
  install_vnu
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  # On a terminal sudo may ask for the password; elsewhere it must not wait.
  if [ -t 0 ]; then as_root=(sudo); else as_root=(sudo -n); fi
else
  echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
  echo "install-deps: install them as root, e.g.: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
# Another apt or dpkg run (a second checkout's build, an unattended upgrade)
# may hold the package database's locks for a while: wait for them, up to
# lock_wait seconds, instead of failing. apt-get waits for dpkg's lock itself;
# the lists' and the archives' locks only refuse, so those are retried.
lock_wait=${KX_APT_LOCK_WAIT:-900}
deadline=$((SECONDS + lock_wait))
apt_get() {
  local errors status waited=0
  errors=$(mktemp)
  while :; do
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" \
      "$@" 2>"$errors" && status=0 || status=$?
    if ((status == 0)) || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$errors" ||
      ((SECONDS >= deadline)); then
      cat "$errors" >&2
      rm -f "$errors"
      return "$status"
    fi
    ((waited++)) ||
      echo "install-deps: the package database is in use ($(head -n 1 "$errors")); waiting" >&2
    sleep 5
  done
}

echo "install-deps: installing ${missing[*]}"
if ! { apt_get update -qq &&
       apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; }; then
  echo "install-deps: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
install_vnu
