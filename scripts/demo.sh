#!/usr/bin/env bash
# Sets up what running needs and runs the monitor on a simulated controller: the simulator links a
# pseudo-terminal as COM7 beside the program, Param.ini selects that port, and the program starts.
# Nothing is read until you switch reading on with the lamp button (or "Устройство" ->
# "Включить"); the simulator starts its stream then, with an idle spell before each cycle.
# Close the window (or press Ctrl+C here) to stop; the simulator stops with it.
#   DEMO_PORT         COM number of the simulated port (default 7)
#   DEMO_INTERVAL_MS  time between status frames (default 250; the real controller sends one a second)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh run

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "demo: no display: DISPLAY and WAYLAND_DISPLAY are not set." >&2
  echo "demo: run it from a desktop session. (Under xvfb-run it starts, but nobody can click the" >&2
  echo "demo: lamp button there, so nothing is ever read or recorded.)" >&2
  exit 1
fi

# One demo at a time: a second one would rebuild the running program and take over its port.
mkdir -p build
exec {lock}>build/demo.lock
if ! flock -n "$lock"; then
  echo "demo: another demo is already running on this tree; its window shows the program." >&2
  echo "demo: close that window (or press Ctrl+C in its terminal) before starting a new one." >&2
  exit 1
fi

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMONITOR_BUILD_TESTS=OFF -DMONITOR_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j"$(nproc)" --target lorn lorn-sim

bin=build/release/bin
port=${DEMO_PORT:-7}
interval=${DEMO_INTERVAL_MS:-250}
step=$(( interval < 1 ? 1 : interval > 5000 ? 5000 : interval ))  # what the simulator's oven takes

# Settings of the demo: the simulated port, and the advanced readout (differences and heating rate).
printf '[Настройки]\r\nПорт_подключения=COM%s\r\nСложность_интерфейса=OTK\r\n' "$port" >"$bin/Param.ini"

# The oven moves on by the time between frames, so every rate the analysis measures is real. The
# demo's rotation: a cycle that meets its profile, then one whose oven heats too fast, then the
# accelerated and drying profiles.
"$bin/lorn-sim" --port "$port" --app-dir "$bin" --interval-ms "$interval" --step-ms "$step" --profile demo \
  --idle-seconds 30 --damage &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [[ -e "$bin/ports/COM$port" ]] && break; kill -0 "$sim" 2>/dev/null || break; sleep 0.05; done
[[ -e "$bin/ports/COM$port" ]] || { echo "demo: the simulator did not create $bin/ports/COM$port" >&2; exit 1; }

cat <<TEXT
demo: the controller simulator waits on COM$port. In the window:
demo:   1. click the lamp button (top left, under the folder and printer buttons) to switch reading on;
demo:   2. after a short idle spell a reflow cycle starts: "OK" in the status bar, curves in the chart;
demo:   3. at the end of each cycle the program asks whether to keep the report;
demo:   4. "Отчет" -> "Анализ цикла" judges each cycle: the first (about 3 minutes) meets its
demo:      profile, the second heats faster than 3 °C/s and fails on its heating rate.
demo: Reports are written to $bin/Report/. Close the window (or press Ctrl+C here) to stop.
TEXT
"$bin/lorn"
