#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libglbinding-dev
  libegl-dev libegl-mesa0 libgl1-mesa-dri libgl-dev
  libpng-dev
  zlib1g-dev   # the reader tests build image data of their own
  libgtest-dev googletest
  libcairo2-dev
  binutils xdg-utils
  locales   # the locale sources a test compiles a decimal-comma locale from
  e2fsprogs btrfs-progs xfsprogs acl   # the output tests' loop-mounted file systems, access lists and chattr
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
