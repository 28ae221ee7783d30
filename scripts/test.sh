#!/usr/bin/env bash
# Sets everything up and runs the whole test suite:
#  0. the layers: every library includes only from the layers below it (scripts/check_layers.py);
#  1. every suite under AddressSanitizer + UndefinedBehaviorSanitizer (benchmarks are built too);
#  2. the threaded suites (label "threaded") again under ThreadSanitizer;
#  3. the Debian package: built, checked, and run unpacked from a read-only folder under Xvfb;
#  4. the Windows build under Wine (scripts/windows.sh test).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh run test package windows
python3 scripts/check_layers.py

jobs=$(nproc)
cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DMONITOR_SANITIZERS=address,undefined >/dev/null
cmake --build build/asan -j"$jobs"
ctest --test-dir build/asan --output-on-failure -j"$jobs"

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DMONITOR_SANITIZERS=thread -DMONITOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j"$jobs" --target threaded_tests
ctest --test-dir build/tsan -L threaded --output-on-failure -j"$jobs"

./scripts/package.sh
tests/package/package_test.sh build/package/lorn_*_amd64.deb

# 4. the Windows build: cross-compiled with mingw-w64, its suites and the real program under Wine.
./scripts/windows.sh test
