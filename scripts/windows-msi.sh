#!/usr/bin/env bash
# Builds the installer lorn-<version>-windows-x64.msi with wixl from packaging/windows/lorn.wxs and
# the folder windows-zip.sh lays out for the zip, so the installer carries exactly what the zip
# carries; then checks its tables (tests/package/msi_tables_test.sh).
#   scripts/windows-msi.sh BUILD QT [--version X.Y.Z] [--output FILE]
# --version gives another product version than the project's (the upgrade test builds a newer one).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 qt=$2
shift 2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
output=
while (($#)); do
  case $1 in
    --version) version=$2 ;;
    --output) output=$2 ;;
    *) echo "usage: $0 BUILD QT [--version X.Y.Z] [--output FILE]" >&2; exit 2 ;;
  esac
  shift 2
done
output=$(realpath -m "${output:-$build/lorn-$version-windows-x64.msi}")
work=$build/msi
rm -rf "$work" && mkdir -p "$work"

./scripts/windows-zip.sh "$build" "$qt" --stage "$work/files"
# One component a file, its identifiers derived from the file's path, so they stay from build to build.
(cd "$work" && find files -type f | LC_ALL=C sort |
  wixl-heat -p files/ --directory-ref INSTALLDIR --component-group ProgramFiles --var var.Stage --win64) >"$work/files.wxs"
cp packaging/windows/lorn.ico "$work/"
rm -f "$output"
size_kib=$(find "$work/files" -type f -printf '%s\n' | awk '{ total += $1 } END { printf "%d", (total + 1023) / 1024 }')
# wixl takes the files' paths relative to the folder it runs in.
(cd "$work" && wixl -a x64 -D Version="$version" -D Stage=files -D Icon=lorn.ico -D Win64=yes -D SizeKiB="$size_kib" \
  -o "$output" "$OLDPWD/packaging/windows/lorn.wxs" files.wxs)

# wixl writes the tables in no code page: the database is declared Windows-1251, then what wixl
# cannot write goes in.
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$output" -i "$work/_ForceCodepage.idt"
while IFS= read -r query; do
  [[ -z $query || $query == --* ]] || msibuild "$output" -q "${query//@VERSION@/$version}"
done <packaging/windows/tables.sql

./tests/package/msi_tables_test.sh "$output" "$work/files" "$version"
echo "$output"
