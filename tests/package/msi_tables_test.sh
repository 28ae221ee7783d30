#!/usr/bin/env bash
# Checks the installer's tables without installing it, as Windows' ICE validators would check the
# points that matter here: it holds exactly the files of the distributable's folder, with their
# sizes; every reference between its tables leads somewhere; every component has a key path and
# a GUID of its own; the Russian texts survived; the upgrade code, version, per-machine scope,
# icon and major-upgrade sequence are in place.
#   msi_tables_test.sh MSI FOLDER VERSION   (scripts/windows-msi.sh runs it on every build)
set -euo pipefail
msi=$(realpath "$1") folder=$(realpath "$2") version=$3
# msiinfo writes a table's binary columns as files into the current folder.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
upgrade_code='{CF32A85A-9009-4E15-B503-96D7E0C3A55D}'
failures=0
check() {  # check WHAT COMMAND...
  local what=$1
  shift
  "$@" || { echo "msi tables: $what" >&2; failures=$((failures + 1)); }
}
# The rows of a table, without its three header lines.
rows() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r\0'; }
column() { rows "$1" | cut -f"$2" | LC_ALL=C sort; }
property() { rows Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
# Lines of $1 missing from $2 (both sorted).
none_missing() { [[ -z $(LC_ALL=C comm -23 <(LC_ALL=C sort -u <<<"$1") <(LC_ALL=C sort -u <<<"$2") | grep -v '^$') ]]; }

# Files: name and size, exactly those of the folder (directory nesting follows from wixl-heat).
expected=$(cd "$folder" && find . -type f -printf '%f\t%s\n' | LC_ALL=C sort)
actual=$(rows File | awk -F'\t' '{ n = $3; sub(/.*\|/, "", n); print n "\t" $4 }' | LC_ALL=C sort)
check "the files differ from the folder's:
$(diff <(echo "$expected") <(echo "$actual") || true)" test "$expected" == "$actual"

# References between the tables.
components=$(column Component 1)
directories=$(column Directory 1)
check "a file of no component" none_missing "$(column File 2)" "$components"
check "a component in no directory" none_missing "$(column Component 3)" "$directories"
check "a directory under none" none_missing "$(rows Directory | cut -f2 | grep -v '^$' | LC_ALL=C sort)" "$directories"
check "a feature's component that does not exist" none_missing "$(column FeatureComponents 2)" "$components"
check "a component in no feature" none_missing "$components" "$(column FeatureComponents 2)"
check "a component without a key path" test -z "$(rows Component | awk -F'\t' '$6 == ""')"
check "a component without its own GUID" test "$(column Component 2 | grep -c .)" -eq "$(column Component 2 | grep . | uniq | wc -l)"
check "a shortcut's icon missing" none_missing "$(column Shortcut 9)" "$(column Icon 1)"

# What the product is and how it installs.
check "database code page" test "$(msiinfo export "$msi" _ForceCodepage | tr -d '\r' | awk -F'\t' '$2 == "_ForceCodepage" { print $1 }')" == 1251
check "product name" test "$(property ProductName)" == ЛОРН
check "product version" test "$(property ProductVersion)" == "$version"
check "upgrade code" test "$(property UpgradeCode)" == "$upgrade_code"
check "per-machine" test "$(property ALLUSERS)" == 1
check "the icon of Apps & features" none_missing "$(property ARPPRODUCTICON)" "$(column Icon 1)"
check "install folder" test "$(rows Directory | awk -F'\t' '$1 == "INSTALLDIR" { print $2 "\t" $3 }')" == $'ProgramFiles64Folder\tLORN|ЛОРН'
check "shortcut" test "$(rows Shortcut | cut -f2,3,5)" == $'ProgramMenuFolder\tLORN|ЛОРН\t[INSTALLDIR]lorn.exe'
check "a Russian text left empty" test -z "$(rows LaunchCondition | awk -F'\t' '$2 == ""')$(rows Feature | awk -F'\t' '$3 == ""')"
check "older versions and a rebuild of this one are not replaced" \
  test "$(rows Upgrade | awk -F'\t' '$7 == "WIX_UPGRADE_DETECTED" { print $1, $2, $3, $5 }')" == "$upgrade_code  $version 513"
check "the install location set before the product is registered" \
  test "$(rows InstallExecuteSequence | awk -F'\t' '$1 == "SetInstallLocation" { print $3 }')" -lt 6100
check "the major upgrade's actions" none_missing $'FindRelatedProducts\nRemoveExistingProducts' "$(column InstallExecuteSequence 1)"
check ".xls taken over" test -z "$(rows Registry | grep -i '\.xls')$(rows Extension 2>/dev/null || true)"

((failures == 0)) || exit 1
echo "msi tables: $(rows File | wc -l) files, $(echo "$components" | wc -l) components, all checks passed"
