#!/usr/bin/env bash
# Builds the Debian package of Kasiva (kasiva_<version>_amd64.deb) and checks it with
# lintian.
#
#   bash scripts/paket.sh               installs what is missing, builds the programs in
#                                       Release into build-paket/, packs build-paket/kasiva_*.deb
#   bash scripts/paket.sh --klasor DIR  packs the programs an existing build folder already
#                                       built (the tests' own build), into DIR/paket/
#
# The last line of the output is the package's path. The build and the packing hold
# /tmp/kasiva-build.lock, so they never run beside another build of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR=$PWD
LOCK=/tmp/kasiva-build.lock

if [ "${1:-}" = "--klasor" ]; then
  [ $# -eq 2 ] || { echo "Kullanım: $0 [--klasor DERLEME_KLASORU]" >&2; exit 2; }
  BUILD_DIR=$(cd "$2" && pwd)
  OUT_DIR=$BUILD_DIR/paket
else
  [ $# -eq 0 ] || { echo "Kullanım: $0 [--klasor DERLEME_KLASORU]" >&2; exit 2; }
  bash scripts/install-deps.sh
  BUILD_DIR=$SOURCE_DIR/build-paket
  OUT_DIR=$BUILD_DIR
  # Debian's hardening flags (stack protector, fortified functions, read-only relocations
  # bound at start), without the debugging information the package strips anyway.
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS | sed -E 's/(^| )-g( |$)/\1/')"
  flock "$LOCK" cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKASIVA_TESTLER=OFF -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
  flock "$LOCK" cmake --build "$BUILD_DIR" -j2
fi

mkdir -p "$OUT_DIR"
rm -f "$OUT_DIR"/kasiva_*.deb
# cpack installs what the build made (and builds what is out of date) into a staging
# folder, strips the programs and asks dpkg-shlibdeps for the libraries' packages.
flock "$LOCK" cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT_DIR" >&2
DEB=$(ls "$OUT_DIR"/kasiva_*.deb)

# Errors fail the package; the warnings left are listed in the README's "Paket".
lintian --fail-on error --allow-root "$DEB" >&2
echo "$DEB"
