#!/usr/bin/env bash
# Installs what is missing, builds, prepares the demonstration data folder demo-data/
# once (company DEMO, users admin/admin and kasiyer/kasiyer), points the program at it
# and starts Kasiva at its login window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
DATA_DIR="$PWD/demo-data"
[ -e "$DATA_DIR/FIRMA.FDB" ] || ./build/kasiva-kurulum "$DATA_DIR" --ornek
mkdir -p build/Ayarlar
printf '[DB_YOL]\nVeri Tabani Yol=%s\n' "$DATA_DIR" >build/Ayarlar/Db_Ayar.ini
exec ./build/kasiva
