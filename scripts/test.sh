#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests that run against
# a Firebird server start one on 127.0.0.1 themselves and stop it afterwards.
# The test `paket` (root only) packs the programs built here, installs the Debian
# package and removes it again; `ctest -LE paket` leaves it out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest -j2 --output-on-failure --timeout 900
