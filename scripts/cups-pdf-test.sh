#!/usr/bin/env bash
# A private CUPS daemon for the printing test: its own configuration, spool and
# socket under one folder in /tmp, and a cups-pdf queue as its default printer.
# The system's own cupsd, if any, is left alone; clients reach this one through
# CUPS_SERVER=<folder>/cups.sock.
#
#   cups-pdf-test.sh start <folder>   start the daemon and create the queue
#   cups-pdf-test.sh stop <folder>    stop the daemon started in <folder> and remove it
#
# cupsd runs the cups-pdf backend as root, so the daemon starts only for root; for
# anyone else start does nothing and the printing test skips itself. cups-pdf writes
# to the PDF folder in the home of the user who sent the job.
set -euo pipefail

usage() { echo "usage: $0 start|stop <folder under /tmp>" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2
case "$dir" in /tmp/?*) ;; *) usage ;; esac

QUEUE=KasivaPDF
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

start() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "cups-pdf needs cupsd running as root: no daemon started"
    exit 0
  fi
  for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/lib/cups/backend/cups-pdf "$PPD"; do
    [ -e "$tool" ] || { echo "missing $tool (run scripts/install-deps.sh)" >&2; exit 1; }
  done
  # A daemon left behind by an interrupted run is stopped first.
  [ -f "$dir/cupsd.pid" ] && stop
  rm -rf "$dir"
  mkdir -p "$dir"/{spool/tmp,cache,state,log,ppd}
  chmod 0755 "$dir" "$dir/spool" "$dir/state" "$dir/cache"
  chmod 1770 "$dir/spool/tmp"
  chgrp lp "$dir/spool" "$dir/spool/tmp" "$dir/cache" 2>/dev/null || true

  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
EOF
  cat >"$dir/cupsd.conf" <<EOF
LogLevel warn
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"

  for _ in $(seq 1 100); do
    [ -S "$dir/cups.sock" ] && break
    sleep 0.1
  done
  if [ ! -S "$dir/cups.sock" ]; then
    echo "cupsd did not start:" >&2
    cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
    stop
    exit 1
  fi

  export CUPS_SERVER="$dir/cups.sock"
  # lpadmin warns that PPD drivers are deprecated; the warning goes to the log.
  /usr/sbin/lpadmin -p "$QUEUE" -E -v cups-pdf:/ -P "$PPD" 2>>"$dir/log/lpadmin.out"
  # cups-pdf turns the job into PostScript and back into PDF. With the pdftocairo
  # renderer the Latin-1 letters stay searchable text; through Ghostscript none do.
  /usr/sbin/lpadmin -p "$QUEUE" -o pdftops-renderer-default=pdftocairo 2>>"$dir/log/lpadmin.out"
  /usr/sbin/lpadmin -d "$QUEUE"
  echo "cupsd $(cat "$dir/cupsd.pid") on $CUPS_SERVER, default printer $QUEUE"
}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill -TERM "$pid"
      for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    fi
    rm -f "$dir/cupsd.pid"
  fi
  rm -rf "$dir"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
