#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the monitor needs.
# Idempotent: prints nothing and changes nothing when all of them are present.
set -euo pipefail

packages=(
  g++ cmake make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libhidapi-dev libudev-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth poppler-utils fonts-dejavu-core
  # the reference the CSV benchmark measures lorn-report against
  python3-pandas
  # the Windows build (scripts/windows.sh): cross compilers, Wine to run it, GoogleTest's
  # sources, ninja and zip for the distributable, xdotool and faketime for its end-to-end run
  g++-mingw-w64-x86-64-posix wine64 ninja-build zip xdotool faketime
)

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
