#!/usr/bin/env bash
# Builds the Debian package lorn_<version>_amd64.deb into build/package/ and prints its path.
# An optimised tree without tests, hardened with Debian's own build flags; the package's
# dependencies are read from the binaries by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh run package

tree=build/package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DMONITOR_BUILD_TESTS=OFF -DMONITOR_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$tree" -j"$(nproc)"
# The cross build cannot run the icon renderer, so the Windows executables take the icon kept in
# the tree: it must be the lamp as the window draws it today.
if ! cmp -s "$tree/packaging/icons/lorn.ico" packaging/windows/lorn.ico; then
  echo "packaging/windows/lorn.ico is not the lamp drawn today: copy $tree/packaging/icons/lorn.ico over it" >&2
  exit 1
fi
rm -f "$tree"/lorn_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
ls "$tree"/lorn_*_amd64.deb
