#!/usr/bin/env bash
# The Windows build, cross-compiled with mingw-w64 against the prebuilt Qt and hidapi in
# ../shared/windows, and tested under Wine.
#   scripts/windows.sh build   configure and build everything (default)
#   scripts/windows.sh test    build, then run the Windows suites and the end-to-end runs under wine64
#   scripts/windows.sh zip     build, then pack lorn-<version>-windows-x64.zip
#   scripts/windows.sh msi     build, then make the installer lorn-<version>-windows-x64.msi
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# ../shared/windows beside the checkout; from a git worktree elsewhere, beside the main checkout;
# from a clone of a local checkout (e.g. in a temporary folder), beside that checkout.
shared=$root/../shared/windows
if [[ ! -d $shared ]] && common=$(git rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
  shared=$(dirname "$common")/../shared/windows
fi
if [[ ! -d $shared ]] && origin=$(git remote get-url origin 2>/dev/null) && [[ -d $origin ]]; then
  shared=$(cd "$origin" && pwd)/../shared/windows
fi
deps_archive=${MONITOR_WINDOWS_DEPS:-$shared/qt6.4.2-hidapi0.13.1-mingw64.tar.xz}
proton_archive=${MONITOR_WINDOWS_PROTON:-$shared/qpid-proton0.37.0-mingw64.tar.xz}
build=$root/build/windows
deps=$root/build/windows-deps
qt=$deps/qt6-mingw
proton=$deps/proton-mingw  # Qpid Proton for the factory link (AMQP 1.0)
jobs=${JOBS:-2}

unpack_deps() {
  local stamp=$deps/.unpacked
  if [[ ! -f $stamp || $deps_archive -nt $stamp || $proton_archive -nt $stamp || ! -d $proton ]]; then
    rm -rf "$deps" && mkdir -p "$deps"
    tar -xJf "$deps_archive" -C "$deps"
    tar -xJf "$proton_archive" -C "$deps"
    # Qt's Russian texts, which the archive leaves out, where the test suites' Qt looks for them.
    mkdir -p "$qt/translations" && cp /usr/share/qt6/translations/qtbase_ru.qm "$qt/translations/"
    touch "$stamp"
  fi
}

configure_and_build() {
  ./scripts/setup.sh run test windows
  unpack_deps
  if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_PREFIX_PATH="$qt;$proton" -DCMAKE_FIND_ROOT_PATH="$qt;$proton" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 \
      -DMONITOR_BUILD_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j"$jobs"
}

case ${1:-build} in
  build) configure_and_build ;;
  test) configure_and_build && exec ./scripts/windows-test.sh "$build" "$qt" ;;
  zip) configure_and_build && exec ./scripts/windows-zip.sh "$build" "$qt" ;;
  msi) configure_and_build && exec ./scripts/windows-msi.sh "$build" "$qt" ;;
  *) echo "usage: $0 [build|test|zip|msi]" >&2; exit 2 ;;
esac
