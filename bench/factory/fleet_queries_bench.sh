#!/usr/bin/env bash
# The fleet page's queries on a database of 10^6 cycles (50 ovens, a year, two boards each), in a
# private PostgreSQL cluster: each query's execution time as PostgreSQL measures it (without
# per-node timing), best of 5. The queries are those of factory/fleet_store/fleet_queries.cpp.
#   fleet_queries_bench.sh LORN_FLEET [CYCLES]
set -euo pipefail
fleet=${1:?path of lorn-fleet}; cycles=${2:-1000000}
here=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d /tmp/fleet-bench-XXXXXX); chmod 755 "$dir"
trap '"$here/tests/database/postgres.sh" stop "$dir/pg"' EXIT
"$here/tests/database/postgres.sh" start "$dir/pg"
db="host=127.0.0.1 port=$(cat "$dir/pg/port") user=postgres dbname=postgres"
# The schema as the service makes it: started without a broker, it prepares the database first.
"$fleet" --broker amqp://127.0.0.1:1 --address /queue/none --database "$db" 2>"$dir/fleet.log" & pid=$!
for _ in $(seq 600); do grep -q "database ready" "$dir/fleet.log" && break; sleep 0.1; done
kill "$pid"; wait "$pid" || true
psql -q "$db" <<SQL
INSERT INTO endpoints (handle, first_seen, last_seen)
  SELECT 'lorn.oven' || o, now() - interval '1 year', now() FROM generate_series(1, 50) o;
INSERT INTO cycles (transaction_id, endpoint, started_at, unit_out, product, lot, pwi, result, metrics)
  SELECT md5(i::text)::uuid, 'lorn.oven' || (i % 50 + 1), t - interval '5 min', t, 'P-' || (i % 20), 'L-' || (i / 100),
         (i::bigint * 7919 % 1200) / 10.0, CASE WHEN i % 13 = 0 THEN 'Failed' ELSE 'Passed' END,
         jsonb_build_object('PeakTemperature', 235 + i % 15, 'TimeAboveLiquidus', 50 + i % 20)
  FROM generate_series(1, $cycles) i, LATERAL (SELECT now() - (i * interval '31.5 s') AS t) x;
INSERT INTO boards (transaction_id, position, end_barcode)
  SELECT transaction_id, p, 'B' || transaction_id || '-' || p FROM cycles, generate_series(1, 2) p;
VACUUM ANALYZE;
SQL
measure() {
  local best=999999
  for _ in 1 2 3 4 5; do
    ms=$(psql -qAt "$db" -c "EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) $2" | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["Execution Time"])')
    best=$(python3 -c "print(min($best, $ms))")
  done
  printf '%-36s %8.2f ms\n' "$1" "$best"
}
echo "cycles: $(psql -qAt "$db" -c 'SELECT count(*) FROM cycles')"
measure "last cycle of every oven" "SELECT e.handle, l.* FROM endpoints e LEFT JOIN LATERAL (SELECT transaction_id, at, result, pwi FROM cycles WHERE endpoint = e.handle AND at IS NOT NULL ORDER BY at DESC LIMIT 1) l ON true"
measure "an oven's 30-day PWI trend" "SELECT at, pwi FROM cycles WHERE endpoint = 'lorn.oven7' AND at >= now() - interval '30 days' AND at < now() AND pwi IS NOT NULL ORDER BY at"
measure "a lot's boards" "SELECT c.endpoint, c.transaction_id, c.at, b.barcode, coalesce(b.pwi, c.pwi) FROM cycles c JOIN boards b USING (transaction_id) WHERE c.lot = 'L-4321' ORDER BY c.at, b.position"
measure "SPC of a metric, 100,000 cycles" "SELECT at, value FROM cycle_metrics WHERE metric = 'PeakTemperature' AND at >= now() - interval '2 years' AND at < now() ORDER BY at LIMIT 100000"
measure "SPC of a metric, one oven, a year" "SELECT at, value FROM cycle_metrics WHERE metric = 'PeakTemperature' AND at >= now() - interval '1 year' AND at < now() AND endpoint = 'lorn.oven7' ORDER BY at LIMIT 100000"
measure "SPC of a metric, one product" "SELECT at, value FROM cycle_metrics WHERE metric = 'PeakTemperature' AND at >= now() - interval '2 years' AND at < now() AND product = 'P-3' ORDER BY at LIMIT 100000"
measure "cycles and pass rate today per oven" "SELECT endpoint, count(*), avg((result = 'Passed')::int) FROM cycles WHERE at >= date_trunc('day', now()) GROUP BY endpoint"
