#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: in a temporary folder, listening on a Unix
# socket in that folder only, run by an unprivileged user (nobody when started by root, as on
# CI; the server refuses to run as root).
#
#   pg_cluster.sh start ENVFILE    initdb + pg_ctl start; ENVFILE then names the socket folder
#   pg_cluster.sh stop ENVFILE     stops the server and removes the folder and ENVFILE
#   pg_cluster.sh halt ENVFILE     stops the server at once, as a crash would (the folder stays)
#   pg_cluster.sh resume ENVFILE   starts it again
#
# start never fails: where the cluster cannot start, ENVFILE says why
# (MORVEX_TEST_PG_UNAVAILABLE) and the tests that need it skip with that reason. Every step is
# bounded in time.
set -u
command=${1:-} envfile=${2:-}
[ -n "$command" ] && [ -n "$envfile" ] || { echo "usage: pg_cluster.sh start|stop|halt|resume ENVFILE" >&2; exit 2; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

load() {
    [ -f "$envfile" ] || return 1
    # shellcheck disable=SC1090
    . "$envfile"
    [ -n "${MORVEX_TEST_PG_DIR:-}" ] && [ -d "$MORVEX_TEST_PG_DIR" ]
}

stop_cluster() {
    if load; then
        as_owner timeout 30 "$MORVEX_TEST_PG_BIN/pg_ctl" -D "$MORVEX_TEST_PG_DIR/data" -m immediate -w -t 20 \
            stop >/dev/null 2>&1 || true
        case "$MORVEX_TEST_PG_DIR" in /tmp/morvex-pg.*) rm -rf "$MORVEX_TEST_PG_DIR" ;; esac
    fi
    rm -f "$envfile"
}

unavailable() {
    echo "PostgreSQL test cluster not started: $*"
    echo "MORVEX_TEST_PG_UNAVAILABLE='$*'" >"$envfile"
    [ -n "${dir:-}" ] && rm -rf "$dir"
    exit 0
}

case "$command" in
start)
    stop_cluster # what a killed run left behind
    bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$bin" ] && [ -x "$bin/initdb" ] || unavailable "no PostgreSQL server installed (Debian package postgresql)"
    if [ "$(id -u)" -eq 0 ] && ! command -v runuser >/dev/null; then
        unavailable "running as root without runuser to start the server as nobody"
    fi
    dir=$(mktemp -d /tmp/morvex-pg.XXXXXX) || unavailable "cannot make a temporary folder"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
    chmod 700 "$dir"
    # Trust on the socket for the superuser "morvex" (only its owner can reach the folder), a
    # password for "installer", so the tests can see a password travel and never show.
    as_owner timeout 60 "$bin/initdb" -D "$dir/data" -U morvex --auth-local=trust --auth-host=reject \
        -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
        unavailable "initdb failed: $(tail -n 1 "$dir/initdb.log")"
    as_owner sh -c "cat >>'$dir/data/postgresql.conf'" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 40
shared_buffers = 16MB
CONF
    as_owner sh -c "printf 'local all installer scram-sha-256\nlocal all all trust\n' >'$dir/data/pg_hba.conf'"
    as_owner timeout 60 "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null 2>&1 ||
        unavailable "the server did not start: $(tail -n 1 "$dir/server.log" 2>/dev/null)"
    as_owner timeout 30 "$bin/psql" -h "$dir" -U morvex -d postgres -v ON_ERROR_STOP=1 -q \
        -c "CREATE ROLE installer LOGIN CREATEDB PASSWORD 'installer-secret-7f3a'" >/dev/null 2>&1 ||
        unavailable "could not add the role installer"
    {
        echo "MORVEX_TEST_PG_DIR='$dir'"
        echo "MORVEX_TEST_PG_BIN='$bin'"
        echo "MORVEX_TEST_PG_PASSWORD='installer-secret-7f3a'"
    } >"$envfile"
    echo "PostgreSQL test cluster on the socket in $dir"
    ;;
stop)
    stop_cluster
    ;;
halt)
    load || exit 1
    as_owner timeout 30 "$MORVEX_TEST_PG_BIN/pg_ctl" -D "$MORVEX_TEST_PG_DIR/data" -m immediate -w -t 20 stop >/dev/null
    ;;
resume)
    load || exit 1
    as_owner timeout 60 "$MORVEX_TEST_PG_BIN/pg_ctl" -D "$MORVEX_TEST_PG_DIR/data" -l "$MORVEX_TEST_PG_DIR/server.log" \
        -w -t 30 start >/dev/null
    ;;
*)
    echo "usage: pg_cluster.sh start|stop|halt|resume ENVFILE" >&2
    exit 2
    ;;
esac
