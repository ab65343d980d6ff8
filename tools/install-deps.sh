#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (only what is missing).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config python3
  clang libclang-rt-14-dev
  rapidjson-dev libtinyxml2-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-dejavu-core fonts-wqy-zenhei librsvg2-bin lame vorbis-tools libjpeg-turbo-progs
  libcurl4-openssl-dev libssl-dev libminizip-dev libcjson-dev openssl
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
# Another install (or the system's own updates) may hold the package manager's lock: wait
# for it rather than fail at once.
lock_wait=${PW_APT_LOCK_TIMEOUT:-300}
echo "If another install holds the package manager's lock, waiting up to ${lock_wait} s for it"
$SUDO apt-get -o DPkg::Lock::Timeout="$lock_wait" update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$lock_wait" \
  install -y -qq --no-install-recommends "${missing[@]}"
