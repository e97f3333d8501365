#!/usr/bin/env bash
# Installs every Debian 12 package Kasiva needs to build, run, test and package.
# Safe to run again: packages already present are left alone, and the packaged
# Firebird server is kept from starting itself (tests start their own on loopback).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n
  libqt6opengl6-dev libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libzint-dev libfreexl-dev libxlsxwriter-dev libzip-dev libsodium-dev
  cups cups-bsd printer-driver-cups-pdf libcups2-dev
  xvfb xauth poppler-utils zbar-tools fonts-dejavu-core gnumeric
  clang-format-14 git
  dpkg-dev fakeroot file lintian xdotool
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

# The server package would start a system-wide server on every boot; tests and
# several-till setups start it themselves.
POLICY_ADDED=""
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
  $SUDO chmod +x /usr/sbin/policy-rc.d
  POLICY_ADDED=1
fi
trap '[ -n "$POLICY_ADDED" ] && $SUDO rm -f /usr/sbin/policy-rc.d' EXIT

echo "firebird3.0-server shared/firebird/sysdba_password/new_password password masterkey" | $SUDO debconf-set-selections
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
