#!/usr/bin/env bash
# Starts or stops a Firebird server that listens on 127.0.0.1 only, for the tests
# that run against a server and for trying several tills on one machine.
#
#   scripts/fb-server.sh start   configure (loopback only, SYSDBA password), start, wait until it answers
#   scripts/fb-server.sh stop    stop the server this script started, by its process id
#
# KASIVA_FB_PASSWORD sets the SYSDBA password (default: masterkey). Needs root.
set -euo pipefail

CONF=/etc/firebird/3.0/firebird.conf
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb
STATE_DIR=${KASIVA_FB_STATE_DIR:-/tmp/kasiva-fb-server}
PID_FILE=$STATE_DIR/firebird.pid
LOG_FILE=$STATE_DIR/firebird.log
PASSWORD=${KASIVA_FB_PASSWORD:-masterkey}

answers() {
  fbsvcmgr 127.0.0.1:service_mgr user SYSDBA password "$PASSWORD" info_server_version >/dev/null 2>&1
}

configure() {
  # Never listen beyond this machine.
  sed -i -E 's/^\s*#?\s*RemoteBindAddress\s*=.*/RemoteBindAddress = 127.0.0.1/' "$CONF"
  grep -q '^RemoteBindAddress = 127.0.0.1' "$CONF" || echo 'RemoteBindAddress = 127.0.0.1' >>"$CONF"
  echo "create or alter user SYSDBA password '$PASSWORD'; commit;" |
    isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
}

start() {
  mkdir -p "$STATE_DIR"
  if answers; then
    echo "Firebird sunucusu zaten çalışıyor (127.0.0.1)."
    rm -f "$PID_FILE"
    return 0
  fi
  [ -x /usr/sbin/firebird ] || { echo "Firebird sunucusu kurulu değil: scripts/install-deps.sh çalıştırın." >&2; return 1; }
  configure
  /usr/sbin/firebird >>"$LOG_FILE" 2>&1 &
  echo $! >"$PID_FILE"
  for _ in $(seq 100); do
    if answers; then
      echo "Firebird sunucusu başladı (pid $(cat "$PID_FILE"), 127.0.0.1)."
      return 0
    fi
    sleep 0.1
  done
  echo "Firebird sunucusu yanıt vermedi; günlük: $LOG_FILE" >&2
  stop
  return 1
}

stop() {
  [ -f "$PID_FILE" ] || return 0
  local pid
  pid=$(cat "$PID_FILE")
  rm -f "$PID_FILE"
  kill -TERM "$pid" 2>/dev/null || return 0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || { echo "Firebird sunucusu durdu (pid $pid)."; return 0; }
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

case "${1:-}" in
  start) start ;;
  stop) stop ;;
  *) echo "Kullanım: $0 start|stop" >&2; exit 2 ;;
esac
