#!/usr/bin/env bash
# Installs the Debian packages of the groups given (all groups without arguments):
#   run      building and running the program and the simulator (what the demo needs), with
#            Qpid Proton for the factory link (AMQP 1.0) and zlib for its gzip option, libpq for
#            the fleet service's PostgreSQL
#   test     the test suites: GoogleTest, Google Benchmark, clang's fuzzer, Xvfb, xdotool, poppler,
#            RabbitMQ (a private broker for the factory link's tests), Python's AMQP 1.0 client and
#            PostgreSQL 15 (a private cluster for the fleet service's tests)
#   package  building and checking the Debian package: dpkg-dev, lintian
#   bench    running the benchmarks: pandas, the reference the CSV benchmark measures lorn-report against
# Idempotent: prints nothing and changes nothing when all of them are present.
set -euo pipefail

declare -A groups=(
  [run]="g++ cmake make pkg-config ccache
         qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n
         libgl-dev libxkbcommon-dev libxcb1-dev libhidapi-dev libudev-dev fonts-dejavu-core
         libqpid-proton-cpp12-dev zlib1g-dev libpq-dev"
  [test]="libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
          xvfb xauth xdotool poppler-utils
          rabbitmq-server python3-qpid-proton postgresql-15"
  [package]="dpkg-dev lintian"
  [bench]="python3-pandas"
  # the Windows build (scripts/windows.sh): cross compilers and zlib for them, Wine to run it, ninja and zip for the
  # distributable, wixl and msitools for the installer and its table checks, faketime for its
  # end-to-end run (GoogleTest's sources come with "test")
  [windows]="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 ninja-build zip xdotool faketime wixl msitools"
)

chosen=("$@")
[[ ${#chosen[@]} -gt 0 ]] || chosen=("${!groups[@]}")
packages=()
for g in "${chosen[@]}"; do
  [[ -n "${groups[$g]:-}" ]] || { echo "setup.sh: unknown group '$g' (groups: ${!groups[*]})" >&2; exit 2; }
  read -r -a members <<<"$(echo ${groups[$g]})"
  packages+=("${members[@]}")
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
