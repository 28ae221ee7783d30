#!/usr/bin/env bash
# Runs the Windows build under wine64 in a throw-away prefix:
#  1. the Windows test suites through CTest (headless, except mutex_single_instance_test: Qt's
#     windows platform on an Xvfb of its own, where the show request of a second start must reach
#     the running instance's window and be answered);
#  2. the installer, silently: its files, shortcut and uninstall entry where they belong;
#  3. the installed lorn.exe end to end on Xvfb: it reads COM7, which Wine maps to the
#     pseudo-terminal of the Linux lorn-sim, while Wine's clock stands still (faketime), and its
#     report, in the user's data folder and not in Program Files, must equal byte for byte the one
#     sim-report records from the same stream;
#  4. a second lorn.exe beside the first: it ends with 0 and leaves the first running. (That the
#     show request reaches the running instance and is answered is checked in 1. Whether the first
#     window then takes the X input focus is only reported: on Xvfb without a window manager Wine
#     does not move the X input focus on SetForegroundWindow.)
#  5. lorn-report.exe on a console (Russian text as characters) and redirected (UTF-8 bytes), with a
#     Cyrillic path as its argument;
#  6. a newer build installed over the first (a major upgrade), then removed, silently: the report
#     stays; then the zip's folder used in place, where the program keeps its files beside itself.
# usage: scripts/windows-test.sh BUILD QT   (scripts/windows.sh test calls it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 qt=$2
root=$PWD
wine=/usr/lib/wine/wine64
work=$(mktemp -d /tmp/lorn-wine.XXXXXX)
# winemenubuilder would copy the installer's shortcut into this machine's own menus.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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

# The uninstall entries named ЛОРН in the registry Wine has written out (once its server has
# ended): version|publisher|location|size, one line each.
lorn_entries() {
  awk '
    function flush() {
      if (key ~ /^\[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\/ && v["DisplayName"] == "ЛОРН")
        print v["DisplayVersion"] "|" v["Publisher"] "|" v["InstallLocation"] "|" v["Size"]
    }
    /^\[/ { flush(); key = $0; delete v; next }
    /^"[A-Za-z]+"="/ {
      name = substr($0, 2, index($0, "\"=") - 2); value = substr($0, index($0, "\"=") + 3); sub(/"$/, "", value)
      gsub(/\\x41b\\x41e\\x420\\x41d/, "ЛОРН", value); gsub(/\\\\/, "\\", value)
      v[name] = value
    }
    END { flush() }' "$WINEPREFIX/system.reg"
}
# Names and sizes of the files under a folder.
file_list() { (cd "$1" && find . -type f -printf '%P %s\n' | LC_ALL=C sort); }
# The Start-menu shortcut, wherever Wine's msiexec put it: Wine 8 resolves ProgramMenuFolder to
# the user's Programs even for a per-machine install, which Windows puts in the common one.
shortcuts() { find "$drive/ProgramData" "$drive/users" -path '*/Start Menu/Programs/ЛОРН.lnk' 2>/dev/null; }

# check_installed VERSION FOLDER: the product of VERSION is installed, with exactly FOLDER's files.
check_installed() {
  diff <(file_list "$2") <(file_list "$program") >&2 || fail "Program Files\\ЛОРН does not hold the installer's files"
  local entries size
  entries=$(lorn_entries)
  size=$(cut -d'|' -f4 <<<"$entries")
  [[ $(cut -d'|' -f1-3 <<<"$entries") == "$1|LORN monitor maintainers|C:\\Program Files\\ЛОРН\\" && $size -gt 1000 ]] ||
    fail "uninstall entries: ${entries:-none}"
  [[ $(shortcuts | wc -l) -eq 1 ]] && strings -el "$(shortcuts)" | grep -qi 'lorn\.exe' || fail "shortcut: $(shortcuts)"
  cmp -s packaging/windows/lorn.ico "$(find "$drive/windows/Installer" -name lorn.ico | head -1)" ||
    fail "the icon of Apps & features is not cached"
  echo "installed $1: $(file_list "$program" | wc -l) files, shortcut $(shortcuts | sed "s|$drive/||"), entry of $size KiB"
}

step "Wine prefix"
timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || fail "wineboot"

if [[ -z ${LORN_WINE_SKIP_SUITES:-} ]]; then
step "Windows suites"
mingw_runtime=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
suites() {
  WINEPATH="Z:$qt/bin;Z:$(dirname "$qt")/proton-mingw/bin;Z:${mingw_runtime[0]};Z:${mingw_runtime[1]}" QT_PLUGIN_PATH="Z:$qt/plugins" \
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

step "installer"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
newer=${version%.*}.$((${version##*.} + 1))
./scripts/windows-msi.sh "$build" "$qt" --version "$newer" --output "$work/newer.msi" >/dev/null
./scripts/windows-msi.sh "$build" "$qt" --output "$work/lorn.msi" >/dev/null
drive=$WINEPREFIX/drive_c
program="$drive/Program Files/ЛОРН"
data="$drive/users/$(id -un)/AppData/Local/ЛОРН"
msiexec() { timeout 300 "$wine" msiexec "$@" || fail "msiexec $* ended with $?"; timeout 60 /usr/lib/wine/wineserver -w; }
msiexec /i "$work/lorn.msi" /qn
check_installed "$version" "$build/msi/files"

# The report the simulator's stream makes, recorded on Linux: the input of the installed
# lorn-report.exe below, and what the installed lorn.exe must record.
linux=$root/build/linux-tools
cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DMONITOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$linux" -j2 --target lorn-sim sim-report >/dev/null
# The stream starts after a long idle spell, so the program has started and opened the port before
# the cycle's first frame (the simulator drops what nobody reads).
sim_args=(--cycles 1 --idle-seconds 3000 --seed 7)
mkdir "$work/expected"
"$linux/bin/sim-report" "$work/expected" "${sim_args[@]}"
report=$(cd "$work/expected" && ls)

step "the installed programs' subsystems; lorn-report.exe pdf, png and csv with no display"
subsystem() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^Subsystem\s*//p'; }
[[ $(subsystem "$program/lorn.exe") == *"Windows GUI"* ]] || fail "lorn.exe: subsystem $(subsystem "$program/lorn.exe")"
[[ $(subsystem "$program/lorn-report.exe") == *"Windows CUI"* ]] ||
  fail "lorn-report.exe: subsystem $(subsystem "$program/lorn-report.exe")"
# No display at all, as in a scheduled task: the Wine server has ended, so its desktop starts anew
# without one. A report in a Cyrillic folder, the outputs into it.
inputs=$work/отчеты
mkdir "$inputs" && cp "$work/expected/$report" "$inputs/"
headless() { env -u DISPLAY -u WAYLAND_DISPLAY timeout 120 "$wine" "$@"; }
for format in pdf png csv; do
  headless "$program/lorn-report.exe" "$format" "Z:$inputs/$report" -o "Z:$inputs" >"$work/$format.log" 2>&1 ||
    fail "lorn-report.exe $format ended with $?: $(cat "$work/$format.log")"
done
stem=${report%.xls}
[[ $(head -c 4 "$inputs/$stem.pdf") == %PDF && $(head -c 4 "$inputs/$stem.png" | tail -c 3) == PNG ]] ||
  fail "lorn-report.exe wrote no PDF or PNG"
headless "$program/lorn-report.exe" csv "Z:$inputs/$report" -o "Z:$inputs/excel.csv" --csv-style excel-ru ||
  fail "lorn-report.exe csv --csv-style excel-ru ended with $?"
grep -q '^"Время, с";"Tr, °C";"Ti, °C";"Te, °C"' "$inputs/excel.csv" || fail "the excel-ru CSV has no semicolons"
# A failure without a box: the offscreen platform taken away, pdf must end non-zero at once with
# the reason on standard error (a box would wait for a click until the timeout).
cp -r "$program" "$work/broken" && rm "$work/broken/plugins/platforms/qoffscreen.dll"
started=$SECONDS
code=0
headless "$work/broken/lorn-report.exe" pdf "Z:$inputs/$report" -o "Z:$work/broken.pdf" 2>"$work/broken.err" || code=$?
((code == 1 && SECONDS - started < 60)) && grep -q 'platform plugin' "$work/broken.err" ||
  fail "lorn-report.exe without its platform plugin: exit $code after $((SECONDS - started)) s: $(cat "$work/broken.err")"
timeout 60 /usr/lib/wine/wineserver -w || fail "the Wine server did not end"
echo "lorn.exe GUI, lorn-report.exe console; pdf, png, csv written with no display; a missing plugin is exit 1 in $((SECONDS - started)) s"

step "the installed lorn.exe end to end over COM7"
mkdir -p "$data"
printf '[Настройки]\r\nПорт_подключения=COM7\r\n' | iconv -f UTF-8 -t CP1251 >"$data/Param.ini"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

"$linux/bin/lorn-sim" --app-dir "$work/sim" --port 7 --interval-ms 10 "${sim_args[@]}" 2>"$work/sim.log" &
pids+=($!)
wait_for 10 test -L "$work/sim/ports/COM7" || fail "lorn-sim made no port"
pts=$(readlink "$work/sim/ports/COM7")
ln -sfn "$pts" "$WINEPREFIX/dosdevices/com7"

# Wine's wall clock stands still; its timers run on the monotonic clock, which keeps going.
faketime=(env LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1 FAKETIME="2024-03-15 14:05:09"
          DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1)
# Started as the shortcut starts it (start.exe: a console program gets a console window of its
# own then); no window but the program's may show.
"${faketime[@]}" timeout 600 "$wine" start /unix "$program/lorn.exe" >"$work/lorn.log" 2>&1
window=$(timeout 120 xdotool search --sync --onlyvisible --name 'ЛОРН 2.2' | head -1) || fail "no window"
others=$(for w in $(xdotool search --onlyvisible --name '.*'); do xdotool getwindowname "$w"; done | grep -v '^ЛОРН 2.2' || true)
[[ -z $others ]] || fail "windows beside the program's own (a console?): $others"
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
same_report() { cmp -s "$work/expected/$report" "$data/Report/$report"; }
if ! wait_for 120 same_report; then
  diff <(iconv -f CP1251 "$work/expected/$report") <(iconv -f CP1251 "$data/Report/$report" 2>&1) | head -20 >&2
  fail "the report differs from the expected one"
fi
echo "report $report: $(wc -l <"$data/Report/$report") lines, byte for byte as expected, in the user's data folder"
[[ -z $(comm -13 <(cd "$build/msi/files" && find . | sort) <(cd "$program" && find . | sort)) ]] ||
  fail "the program wrote into Program Files: $(comm -13 <(cd "$build/msi/files" && find . | sort) <(cd "$program" && find . | sort))"

step "a second lorn.exe"
# The focus goes to the root window first, so that only the second start could give it back.
xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ {print $4}')"
started=$SECONDS
timeout 60 "$wine" "$program/lorn.exe" >/dev/null 2>&1 || fail "the second start ended with $?"
echo "the second start ended with 0 after $((SECONDS - started)) s"
[[ $(xdotool search --name 'ЛОРН 2.2' | wc -l) -ge 1 ]] || fail "the first instance is gone"
if [[ $(xdotool getwindowfocus) == "$window" ]]; then
  echo "the first window has the input focus"
else
  echo "note: the first window did not take the X input focus (not checked further)"
fi

step "lorn-report.exe on a console and redirected"
# A pseudo-terminal (script) gives the program a Wine console, which shows wide characters in the
# terminal's UTF-8 (1000 columns wide, so no line wraps); bytes written to a console would be read
# in its OEM code page instead. The argument is the report's path in the data folder, Cyrillic.
report_path="C:\\users\\$(id -un)\\AppData\\Local\\ЛОРН\\Report\\$report"
on_console() {
  LANG=C.UTF-8 SHELL=/bin/bash timeout 120 script -qefc "stty cols 1000; $(printf '%q ' "$wine" "$program/lorn-report.exe" "$@")" /dev/null |
    sed 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g; s/ *$//' | grep -v '^$' || true
}
timeout 120 "$wine" "$program/lorn-report.exe" show "$report_path" >"$work/show.txt" 2>"$work/show.err" ||
  fail "lorn-report show ended with $?: $(cat "$work/show.err")"
iconv -f UTF-8 -t UTF-8 "$work/show.txt" >/dev/null && LC_ALL=C grep -q $'\xd0[\x90-\xbf]' "$work/show.txt" ||
  fail "the redirected output is no Russian UTF-8"
# A console keeps no spaces at the ends of lines.
diff <(tr -d '\r' <"$work/show.txt" | sed 's/ *$//' | grep -v '^$') <(on_console show "$report_path") >&2 ||
  fail "the console shows other text than the redirected output holds"
on_console no-such-command | grep -q 'неизвестная команда: no-such-command' || fail "the console shows no Russian error"
# The report's path in the JSON holds the data folder's Cyrillic name, as UTF-8.
timeout 120 "$wine" "$program/lorn-report.exe" list --json >"$work/list.json" 2>/dev/null
grep -q "ЛОРН/Report.*$report" "$work/list.json" || fail "list --json does not give the report's path in UTF-8"
echo "the same $(grep -c . "$work/show.txt") lines on the console and in UTF-8 redirected"

step "upgrade to $newer and removal"
timeout 60 /usr/lib/wine/wineserver -k || true
timeout 60 /usr/lib/wine/wineserver -w
msiexec /i "$work/newer.msi" /qn
check_installed "$newer" "$build/msi/files"
cmp -s "$work/expected/$report" "$data/Report/$report" || fail "the upgrade lost the report"
msiexec /x "$work/newer.msi" /qn
[[ ! -e $program && -z $(lorn_entries) && -z $(shortcuts) ]] || fail "the removal left: $(ls "$program" 2>&1) $(lorn_entries) $(shortcuts)"
grep -q '^\[Software\\\\LORN\]' "$WINEPREFIX/system.reg" && fail "the removal left the key Software\\LORN"
cmp -s "$work/expected/$report" "$data/Report/$report" && [[ -f $data/Param.ini ]] || fail "the removal took the user's data"
echo "upgraded in place and removed; the report and Param.ini stay in the user's data folder"

step "the zip's folder in place"
# Unpacked into a folder of the operator's, the program keeps its files beside itself.
app=$work/app
./scripts/windows-zip.sh "$build" "$qt" --stage "$app"
mkdir "$app/Report" && cp "$work/expected/$report" "$app/Report/"
timeout 120 "$wine" "$app/lorn-report.exe" list >"$work/portable.txt" 2>&1 || fail "lorn-report list from the zip's folder"
grep -q "^${report%% *}"$'\t' "$work/portable.txt" || fail "lorn-report from the zip's folder does not list the report beside it"
echo "lorn-report from the zip's folder lists the report beside it"
