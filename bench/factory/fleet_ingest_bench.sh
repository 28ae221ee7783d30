#!/usr/bin/env bash
# Sustained ingest into a private PostgreSQL cluster (fsync on, as in production): bench_fleet_ingest
# stores MESSAGES messages in batches of BATCH, one transaction each, printing every 100,000 the
# rate, its resident memory and where the time went; then the database's own size.
#   fleet_ingest_bench.sh BENCH_FLEET_INGEST [MESSAGES] [BATCH]
set -euo pipefail
bench=${1:?path of bench_fleet_ingest}; messages=${2:-1000000}; batch=${3:-500}
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/fleet-ingest-XXXXXX); chmod 755 "$dir"
trap '"$here/tests/database/postgres.sh" stop "$dir/pg"' EXIT
"$here/tests/database/postgres.sh" start "$dir/pg"
db="host=127.0.0.1 port=$(cat "$dir/pg/port") user=postgres dbname=postgres"
/usr/bin/time -f "bench: %e s wall, %U s user, %S s system, %M KiB peak" "$bench" "$db" "$messages" "$batch"
psql -qAt "$db" -c "SELECT 'database: ' || pg_size_pretty(pg_database_size('postgres')) || ', cycles ' || (SELECT count(*) FROM cycles)"
