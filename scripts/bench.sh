#!/usr/bin/env bash
# Builds an optimised tree and runs every benchmark in bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh run test bench
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMONITOR_BUILD_BENCH=ON >/dev/null
cmake --build build/release -j"$(nproc)"
for b in $(find build/release/bench -name 'bench_*' -type f -executable | sort); do
  [[ -f "$b" && -x "$b" ]] || continue
  echo "== $b"
  QT_QPA_PLATFORM=offscreen "$b" "$@"
done
