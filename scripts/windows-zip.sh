#!/usr/bin/env bash
# Lays out the Windows distributable and packs lorn-<version>-windows-x64.zip.
#   scripts/windows-zip.sh BUILD QT            the zip, in BUILD
#   scripts/windows-zip.sh BUILD QT --stage D  only the folder D (the end-to-end runs use it)
# The DLLs are exactly those the executables and plugins import, found by reading their import
# tables with objdump and followed transitively; system DLLs (not in the search folders) stay out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 qt=$2
proton=$(dirname "$qt")/proton-mingw  # Qpid Proton, unpacked beside Qt by windows.sh
objdump=x86_64-w64-mingw32-objdump
search=("$qt/bin" "$proton/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)

# Copies the DLLs that $1 imports into $2, then theirs.
copy_imports() {
  local binary=$1 dest=$2 name dir
  for name in $("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -e $dest/$name ]] && continue
    for dir in "${search[@]}"; do
      if [[ -f $dir/$name ]]; then
        cp "$dir/$name" "$dest/"
        x86_64-w64-mingw32-strip --strip-unneeded "$dest/$name"  # Debian's runtime DLLs carry symbols
        copy_imports "$dest/$name" "$dest"
        break
      fi
    done
  done
}

stage() {
  local dest=$1 exe plugin
  rm -rf "$dest" && mkdir -p "$dest/plugins/platforms" "$dest/plugins/styles" "$dest/translations"
  for exe in "$build"/bin/*.exe; do cp "$exe" "$dest/"; done
  # The windows platform and the native look; the minimal platform runs the program headless;
  # lorn-report draws its PDF and PNG on the offscreen platform, with no display.
  for plugin in platforms/qwindows.dll platforms/qminimal.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll; do
    cp "$qt/plugins/$plugin" "$dest/plugins/$plugin"
  done
  for exe in "$dest"/*.exe "$dest"/plugins/*/*.dll; do copy_imports "$exe" "$dest"; done
  # Qt's own texts (standard buttons, edit menus) in Russian.
  cp /usr/share/qt6/translations/qtbase_ru.qm "$dest/translations/"
  # Plugins and translations are looked for beside the executable, not where Qt was built.
  printf '[Paths]\r\nPrefix=.\r\n' >"$dest/qt.conf"
  # The operator's README: UTF-8 with a byte-order mark and CR LF, as Notepad reads it.
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/' packaging/windows/README.ru.txt; } >"$dest/README.txt"
}

if [[ ${3:-} == --stage ]]; then
  stage "$4"
  exit 0
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=lorn-$version-windows-x64
stage "$build/package/$name"
rm -f "$build/$name.zip"
(cd "$build/package" && zip -qr9 "../$name.zip" "$name")
echo "$build/$name.zip"
