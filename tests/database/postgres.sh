#!/usr/bin/env bash
# A private PostgreSQL 15 cluster for the fleet's tests, on 127.0.0.1 with its own data folder and
# free port, so it never meets the system's clusters or another test run's. PostgreSQL refuses to
# run as root: under root the cluster runs as Debian's "postgres" user, owning the folder.
#   postgres.sh start DIR    creates the cluster in DIR, writes DIR/port, starts it and waits
#   postgres.sh stop DIR     stops it and removes DIR
#   postgres.sh halt DIR     stops the server, keeping its data
#   postgres.sh resume DIR   starts a halted server again on the same folder and port
set -euo pipefail
cmd=${1:?start, stop, halt or resume}; dir=${2:?folder}
bin=/usr/lib/postgresql/15/bin

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

launch() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
    -o "-p $(cat "$dir/port") -c listen_addresses=127.0.0.1 -k $dir -c fsync=on" start >/dev/null
}

case $cmd in
start)
  mkdir -p "$dir"
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' >"$dir/port"
  [[ $(id -u) -ne 0 ]] || chown -R postgres: "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  launch || { cat "$dir/log" >&2; exit 1; }
  ;;
halt)
  as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null
  ;;
resume)
  launch
  ;;
stop)
  [[ -d "$dir/data" ]] || { rm -rf "$dir"; exit 0; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*) echo "postgres.sh: unknown command $cmd" >&2; exit 2 ;;
esac
