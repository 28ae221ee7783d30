#!/usr/bin/env bash
# Runs the Windows build under wine64 in a throw-away prefix:
#  1. the Windows test suites through CTest (headless, except mutex_single_instance_test: Qt's
#     windows platform on an Xvfb of its own, where the show request of a second start must reach
#     the running instance's window and be answered);
#  2. the distributable's lorn.exe end to end on Xvfb: it reads COM7, which Wine maps to the
#     pseudo-terminal of the Linux lorn-sim, while Wine's clock stands still (faketime), and its
#     report must equal byte for byte the one sim-report records from the same stream;
#  3. a second lorn.exe beside the first: it ends with 0 and leaves the first running. (That the
#     show request reaches the running instance and is answered is checked in 1. Whether the first
#     window then takes the X input focus is only reported: on Xvfb without a window manager Wine
#     does not move the X input focus on SetForegroundWindow.)
# usage: scripts/windows-test.sh BUILD QT   (scripts/windows.sh test calls it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 qt=$2
root=$PWD
wine=/usr/lib/wine/wine64
work=$(mktemp -d /tmp/lorn-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
pids=()
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n ${LORN_WINE_KEEP:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

step() { printf '\n== %s (%s)\n' "$1" "$(date +%T)"; }
fail() { echo "FAILED: $*" >&2; exit 1; }
# wait_for SECONDS COMMAND...: polls COMMAND every 0.2 s until it succeeds or the time is up.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

step "Wine prefix"
timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot"

if [[ -z ${LORN_WINE_SKIP_SUITES:-} ]]; then
step "Windows suites"
mingw_runtime=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
suites() {
  WINEPATH="Z:$qt/bin;Z:${mingw_runtime[0]};Z:${mingw_runtime[1]}" QT_PLUGIN_PATH="Z:$qt/plugins" \
    ctest --test-dir "$build" --output-on-failure -j2 --timeout 300 "$@"
}
# Wine's desktop keeps the display (or none) of the process that started it, and lives while any
# program of the prefix runs: the suites on an Xvfb of their own (label xvfb) start only once the
# Wine server has ended, and the steps after them wait for that too.
suites -LE xvfb
timeout 60 /usr/lib/wine/wineserver -w || fail "the Wine server did not end"
suites -L xvfb
timeout 60 /usr/lib/wine/wineserver -w || fail "the Wine server did not end"
fi

step "lorn.exe end to end over COM7"
linux=$root/build/linux-tools
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DMONITOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$linux" -j2 --target lorn-sim sim-report >/dev/null
app=$work/app
./scripts/windows-zip.sh "$build" "$qt" --stage "$app"
printf '[Настройки]\r\nПорт_подключения=COM7\r\n' | iconv -f UTF-8 -t CP1251 >"$app/Param.ini"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

# The stream starts after a long idle spell, so the program has started and opened the port before
# the cycle's first frame (the simulator drops what nobody reads).
sim_args=(--cycles 1 --idle-seconds 3000 --seed 7)
"$linux/bin/lorn-sim" --app-dir "$work/sim" --port 7 --interval-ms 10 "${sim_args[@]}" 2>"$work/sim.log" &
pids+=($!)
wait_for 10 test -L "$work/sim/ports/COM7" || fail "lorn-sim made no port"
pts=$(readlink "$work/sim/ports/COM7")
ln -sfn "$pts" "$WINEPREFIX/dosdevices/com7"
mkdir "$work/expected"
"$linux/bin/sim-report" "$work/expected" "${sim_args[@]}"
report=$(cd "$work/expected" && ls)

# Wine's wall clock stands still; its timers run on the monotonic clock, which keeps going.
faketime=(env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 FAKETIME="2024-03-15 14:05:09"
          DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1)
"${faketime[@]}" timeout 600 "$wine" "$app/lorn.exe" >"$work/lorn.log" 2>&1 &
pids+=($!)
window=$(timeout 120 xdotool search --sync --onlyvisible --name 'ЛОРН 2.2' | head -1) || fail "no window"
# Reading on: the menu "Устройство" (second), its first item "Включить". Keys that come before
# the window takes input are lost; while the port is not held, reading is still off, so the
# keys are sent again.
port_held() { { ls -l /proc/[0-9]*/fd 2>/dev/null || true; } | grep -q " $pts\$"; }
switch_reading_on() {
  xdotool windowfocus --sync "$window"
  for key in alt Right Down Return; do
    xdotool key "$key"
    sleep 0.5  # the menu bar and the menu open on the program's own time
  done
  wait_for 10 port_held
}
switch_reading_on || switch_reading_on || switch_reading_on || fail "lorn.exe did not open COM7"
grep -q 'stage 0' "$work/sim.log" && fail "the cycle began before lorn.exe read COM7"
same_report() { cmp -s "$work/expected/$report" "$app/Report/$report"; }
if ! wait_for 120 same_report; then
  diff <(iconv -f CP1251 "$work/expected/$report") <(iconv -f CP1251 "$app/Report/$report" 2>&1) | head -20 >&2
  fail "the report differs from the expected one"
fi
echo "report $report: $(wc -l <"$app/Report/$report") lines, byte for byte as expected"

step "a second lorn.exe"
# The focus goes to the root window first, so that only the second start could give it back.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
started=$SECONDS
timeout 60 "$wine" "$app/lorn.exe" >/dev/null 2>&1 || fail "the second start ended with $?"
echo "the second start ended with 0 after $((SECONDS - started)) s"
[[ $(xdotool search --name 'ЛОРН 2.2' | wc -l) -ge 1 ]] || fail "the first instance is gone"
if [[ $(xdotool getwindowfocus) == "$window" ]]; then
  echo "the first window has the input focus"
else
  echo "note: the first window did not take the X input focus (not checked further)"
fi
