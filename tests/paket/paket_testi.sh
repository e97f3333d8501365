#!/usr/bin/env bash
# The package as a shop installs it: built (cpack over the programs of this build
# folder, or the package named by KASIVA_PAKET), passed by lintian, installed with
# dpkg, a data folder made by the installed kasiva-kurulum, and the installed kasiva
# started under a real X server (Xvfb) up to its login window, with its settings from
# the user's ~/.config/kasiva and its templates from /usr/share/kasiva. The package is
# removed again whatever happens.
#
#   paket_testi.sh SOURCE_DIR BUILD_DIR
#
# Installing needs root: as another user, or with a kasiva package already installed
# (which the test would remove), it is skipped (77).
set -euo pipefail
SOURCE_DIR=$1
BUILD_DIR=$2
SKIP=77

say() { echo "paket_testi: $*" >&2; }
[ "$(id -u)" -eq 0 ] || { say "root değil, atlandı"; exit $SKIP; }
for tool in dpkg lintian cpack xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { say "$tool yok, atlandı"; exit $SKIP; }
done

# One package test at a time on this machine: they install the same package.
exec 9>/tmp/kasiva-paket-testi.lock
flock 9
if dpkg-query -W -f='${Status}' kasiva 2>/dev/null | grep -q 'install ok installed'; then
  say "kasiva paketi zaten kurulu (dpkg -r kasiva ile kaldırın), atlandı"
  exit $SKIP
fi

WORK=$(mktemp -d /tmp/kasiva-paket-testi.XXXXXX)
INSTALLED=""
cleanup() {
  local rc=$?
  [ -n "$INSTALLED" ] && { dpkg -r kasiva >/dev/null || rc=1; }
  if dpkg-query -W -f='${Status}' kasiva 2>/dev/null | grep -q 'install ok installed'; then
    say "paket kaldırılamadı"
    rc=1
  fi
  rm -rf "$WORK"
  exit $rc
}
trap cleanup EXIT

if [ -n "${KASIVA_PAKET:-}" ]; then
  DEB=$KASIVA_PAKET
  lintian --fail-on error --allow-root "$DEB"
else
  DEB=$(bash "$SOURCE_DIR/scripts/paket.sh" --klasor "$BUILD_DIR" | tail -n 1)
fi
say "paket: $DEB"

INSTALLED=1
if ! dpkg -i "$DEB"; then
  DEBIAN_FRONTEND=noninteractive apt-get -f install -y -q
fi
dpkg-query -W -f='${Status}' kasiva | grep -q 'install ok installed'
for file in /usr/bin/kasiva /usr/bin/kasiva-kurulum /usr/bin/kasiva-tablo-okuyucu; do
  [ -x "$file" ] || { say "$file kurulmadı"; exit 1; }
done
for file in /usr/share/kasiva/Rapor/Satis_Fisi.fr3 /usr/share/kasiva/Rapor/Barkod/1.fr3 \
  /usr/share/kasiva/hata.wav /usr/share/kasiva/Resim_Yok.png /usr/share/applications/kasiva.desktop \
  /usr/share/icons/hicolor/48x48/apps/kasiva.png /usr/share/doc/kasiva/copyright; do
  [ -f "$file" ] || { say "$file kurulmadı"; exit 1; }
done

# A user of the shop: his own settings folder names the data folder the setup tool made.
export HOME=$WORK/ev
unset XDG_CONFIG_HOME XDG_DATA_HOME KASIVA_KURULU KASIVA_SISTEM_AYAR
mkdir -p "$HOME/.config/kasiva"
QT_QPA_PLATFORM=offscreen /usr/bin/kasiva-kurulum "$WORK/veri" --ornek
[ -f "$WORK/veri/FIRMA.FDB" ] || { say "kasiva-kurulum veri klasörünü yapmadı"; exit 1; }
printf '[DB_YOL]\nVeri Tabani Yol=%s\n' "$WORK/veri" >"$HOME/.config/kasiva/Db_Ayar.ini"
chmod 600 "$HOME/.config/kasiva/Db_Ayar.ini"

# Under Xvfb: the installed program, started by its name as the menu entry does, up to
# its login window (the title carries the program's name and version).
cat >"$WORK/baslat.sh" <<'INNER'
set -u
cd /
QT_LOGGING_RULES="kasiva.dosyalar.info=true" kasiva 2>"$1/kasiva.log" &
pid=$!
found=""
for _ in $(seq 1 120); do
  if xdotool search --name 'Kasiva [0-9]' >"$1/pencere" 2>/dev/null; then
    found=1
    break
  fi
  kill -0 $pid 2>/dev/null || break
  sleep 0.5
done
[ -n "$found" ] && xdotool getwindowname "$(head -n 1 "$1/pencere")" >"$1/baslik"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
[ -n "$found" ]
INNER
if ! PATH=/usr/bin:/bin xvfb-run -a -s "-screen 0 1280x1024x24" bash "$WORK/baslat.sh" "$WORK"; then
  say "giriş penceresi açılmadı"
  cat "$WORK/kasiva.log" >&2 || true
  exit 1
fi
say "pencere: $(cat "$WORK/baslik")"
cat "$WORK/kasiva.log" >&2
grep -q "veritabanı ayarları $HOME/.config/kasiva/Db_Ayar.ini" "$WORK/kasiva.log" \
  || { say "ayarlar kullanıcının klasöründen okunmadı"; exit 1; }
grep -q "şablonlar $HOME/.local/share/kasiva/Rapor /usr/share/kasiva/Rapor" "$WORK/kasiva.log" \
  || { say "şablonlar kurulu klasörden okunmadı"; exit 1; }
say "tamam"
