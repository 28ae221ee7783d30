#!/usr/bin/env bash
# Checks the Debian package without installing it: its metadata and maintainer scripts, its exact
# file list, lintian; then runs the program and the simulator from the unpacked package, with the
# program's folder mounted read-only and a fresh home, records one cycle into that home's data
# folder by clicking the lamp button under Xvfb, and lists it with the unpacked report tool.
#   package_test.sh build/package/lorn_<version>_amd64.deb
set -euo pipefail

fail() { echo "package test: $*" >&2; exit 1; }

# Runs "$@" until it succeeds, at most $1 seconds; says what did not happen.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null; do
    ((SECONDS < deadline)) || fail "no $what within $seconds s"
    sleep 0.1
  done
}

# The files a package may hold, and nothing else.
expected_files() {
  printf '%s\n' ./usr/bin/lorn ./usr/bin/lorn-sim ./usr/bin/lorn-report \
    ./usr/lib/udev/rules.d/70-lorn-controller.rules \
    ./usr/share/applications/lorn.desktop \
    ./usr/share/doc/lorn/changelog.gz ./usr/share/doc/lorn/copyright \
    ./usr/share/man/man1/lorn.1.gz ./usr/share/man/man1/lorn-sim.1.gz ./usr/share/man/man1/lorn-report.1.gz
  for size in 16 22 24 32 48 64 128 256; do
    echo "./usr/share/icons/hicolor/${size}x${size}/apps/lorn.png"
  done
}

check_metadata() {
  local deb=$1 field version depends changelog
  version=$(dpkg-deb -f "$deb" Version)
  [[ $(dpkg-deb -f "$deb" Package) == lorn ]] || fail "package name"
  [[ $(dpkg-deb -f "$deb" Architecture) == amd64 ]] || fail "architecture"
  [[ $(basename "$deb") == "lorn_${version}_amd64.deb" ]] || fail "file name $(basename "$deb")"
  depends=$(dpkg-deb -f "$deb" Depends)
  for field in libqt6widgets6 libqt6printsupport6 libhidapi-hidraw0 libudev1 libc6; do
    [[ "$depends" == *"$field ("* ]] || fail "Depends lacks $field: $depends"
  done
  changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/lorn/changelog.gz | gzip -dc | head -n 1)
  [[ "$changelog" == "lorn ($version) "* ]] || fail "the changelog's last entry is not $version: $changelog"
  dpkg-deb -I "$deb" postinst | grep -q 'udevadm control --reload-rules' || fail "postinst does not reload udev"
  dpkg-deb -I "$deb" postrm | grep -q 'udevadm control --reload-rules' || fail "postrm does not reload udev"
}

check_contents() {
  local deb=$1 listing
  listing=$(dpkg-deb -c "$deb")
  diff <(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sort) <(expected_files | sort) ||
    fail "files differ from the expected list (< package, > expected)"
  awk '$2 != "root/root" {exit 1}' <<<"$listing" || fail "files not owned by root"
  awk '$1 !~ /^d/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" {exit 1}' <<<"$listing" || fail "programs not 0755"
  awk '$1 !~ /^d/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" {exit 1}' <<<"$listing" || fail "data files not 0644"
}

check_lintian() {
  # Errors and warnings fail; pedantic and info tags are printed for the record.
  local report status=0
  report=$(lintian --fail-on error,warning --pedantic --display-info "$1" 2>&1) || status=$?
  grep -v 'running with root privileges' <<<"$report" || true
  ((status == 0)) || fail "lintian reports errors or warnings"
}

# Inside Xvfb and a private mount namespace: the unpacked program in a read-only /usr.
run_unpacked() {
  local work=$1
  local root=$work/root
  mount --bind -o ro "$root/usr" "$root/usr"
  ! touch "$root/usr/bin/probe" 2>/dev/null || fail "the program folder is writable"

  export HOME=$work/home XDG_RUNTIME_DIR=$work/run
  unset XDG_DATA_HOME
  local data=$HOME/.local/share/lorn
  "$root/usr/bin/lorn-sim" --port 7 --interval-ms 20 --idle-seconds 3 --cycles 1 --profile drying \
    2>"$work/sim.log" &
  wait_for 20 "simulator's link in the data folder" test -L "$data/ports/COM7"
  printf '[Настройки]\r\nПорт_подключения=COM7\r\nСложность_интерфейса=0\r\n' >"$data/Param.ini"

  "$root/usr/bin/lorn" 2>"$work/lorn.log" &
  local window
  window=$(timeout 30 xdotool search --sync --name '^ЛОРН 2\.2$' | head -n 1) || fail "no program window"
  # At start the program rewrites the interface level "0" as an empty value in its Param.ini.
  wait_for 10 "Param.ini rewritten by the program" grep -q $'^Сложность_интерфейса=\r$' "$data/Param.ini"

  # The lamp button: 30 x 30 at 24,40 of the tool panel under the menu bar (some 20-30 px high).
  xdotool mousemove --sync --window "$window" 39 78 click 1
  wait_for 60 "report in $data/Report" compgen -G "$data/Report/*.xls"
  local box
  box=$(timeout 60 xdotool search --sync --name '^Сохранение отчета$' | head -n 1) || fail "no end-of-cycle question"
  xdotool windowfocus --sync "$box" key Return  # "Да": keep the report
  wait_for 20 "end of the question" bash -c "! xdotool search --name '^Сохранение отчета$' >/dev/null"

  local report
  report=$(compgen -G "$data/Report/*.xls")
  [[ $(head -c 26 "$report" | iconv -f CP1251 -t UTF-8) == $'Время\tРасчет\tВнутр\tВнешн\r' ]] || fail "report header"
  local samples
  samples=$(grep -cE $'^[0-5][0-9]:[0-5][0-9]\t-?[0-9]+\t-?[0-9]+\t-?[0-9]+\r$' "$report")
  ((samples > 200)) || fail "only $samples sample lines in $report"
  # The first sample is the cycle's start near room temperature (the simulator waits for the
  # port to be opened, so no cycle is under way when reading starts).
  awk -F'\t' 'NR == 2 {exit !($1 ~ /^00:0/ && $2 < 40)}' "$report" ||
    fail "the report does not start at the cycle's start: $(sed -n 2p "$report")"
  # The last sample line, then the description (left empty) with its line end.
  [[ $(tail -c 4 "$report" | od -An -tx1 | tr -d ' \n') == 0d0a0d0a ]] || fail "no description line last"
  # The report tool finds it in the same data folder.
  "$root/usr/bin/lorn-report" list --json | grep -qF "\"file\": \"$report\"" || fail "lorn-report list does not show $report"
  echo "package test: recorded $samples samples into $report"
}

if [[ "${1:-}" == --run-unpacked ]]; then
  trap 'jobs -p | xargs -r kill 2>/dev/null || true' EXIT
  run_unpacked "$2"
  exit 0
fi

deb=$(realpath "$1")
check_metadata "$deb"
check_contents "$deb"
check_lintian "$deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
stamp=$work/stamp
touch "$stamp"
timeout 300 xvfb-run -a -s '-screen 0 1024x768x24' \
  unshare --map-root-user --mount "$0" --run-unpacked "$work" ||
  { cat "$work"/*.log >&2 2>/dev/null; fail "running the unpacked package failed"; }
[[ -z $(find "$work/root" -newer "$stamp") ]] || fail "files written into the unpacked package"
echo "package test: $(basename "$deb") passed"
