#!/usr/bin/env bash
# The package command: builds the release package that a host's user installs
# from, build/package/Tarsiven-<version>.zip (the version: the CMake project's
# and the commit's, build-support/release-version.sh). It holds
#
#   Tarsiven.DLL          the shipped 32-bit module
#   workbench.exe         the 32-bit workbench, which loads the module beside it
#   x64/Tarsiven.DLL      the 64-bit module
#   x64/workbench.exe     the 64-bit workbench
#   README.txt            for the host's user: build-support/package-readme.txt,
#                         with the version and the workbench's own --help
#   licenses/             the licence texts of what is linked into them
#   SHA256SUMS            the SHA-256 of every other file
#
# It builds only the module and the workbench of both presets (nothing when
# they are up to date). The package is reproducible: the same commit gives
# the same zip, byte for byte, in any folder and for any user. The binaries
# carry no time stamp or build path (CMakeLists.txt); every file in the zip
# has the commit's time (SOURCE_DATE_EPOCH, unless it is set already), mode
# 0644, no owner or extra time fields, and the order of the list below.
#
# Usage: bash build-support/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
me=package

bash build-support/install-packages.sh

for arch in i686 x86_64; do
  [ -f "build/$arch/build.ninja" ] || cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch" --target Tarsiven workbench
done

project_version=$(sed -n 's/^TARSIVEN_VERSION:INTERNAL=//p' build/i686/CMakeCache.txt)
[ -n "$project_version" ] || { echo "$me: no TARSIVEN_VERSION in build/i686/CMakeCache.txt" >&2; exit 1; }
version=$(bash build-support/release-version.sh "$project_version")
if [ -z "${SOURCE_DATE_EPOCH-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) \
    || { echo "$me: not a git checkout: set SOURCE_DATE_EPOCH to the sources' time (seconds since 1970)" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
commit=$(git rev-parse HEAD 2>/dev/null || echo "(not a git checkout)")

# The package's files, in the zip's order: where each comes from.
files=(
  Tarsiven.DLL                 "build/i686/bin/Tarsiven.DLL"
  workbench.exe                "build/i686/bin/workbench.exe"
  x64/Tarsiven.DLL             "build/x86_64/bin/Tarsiven.DLL"
  x64/workbench.exe            "build/x86_64/bin/workbench.exe"
  README.txt                   ""
  licenses/mingw-w64.txt       /usr/share/doc/mingw-w64-common/copyright
  licenses/gcc-runtime.txt     /usr/share/doc/gcc-mingw-w64-base/copyright
  licenses/GPL-3.txt           /usr/share/common-licenses/GPL-3
  licenses/nlohmann-json.txt   /usr/share/doc/nlohmann-json3-dev/copyright
  licenses/eigen.txt           /usr/share/doc/libeigen3-dev/copyright
  licenses/MPL-2.0.txt         /usr/share/common-licenses/MPL-2.0
  SHA256SUMS                   ""
)

out=build/package
stage=$out/files
zip=$out/Tarsiven-$version.zip
partial=$out/partial.zip
rm -rf "$stage" "$out"/Tarsiven-*.zip "$partial"
mkdir -p "$stage/x64" "$stage/licenses"

names=()
for ((i = 0; i < ${#files[@]}; i += 2)); do
  name=${files[i]} from=${files[i + 1]}
  names+=("$name")
  [ -n "$from" ] || continue
  [ -f "$from" ] || { echo "$me: $from is missing (for $name)" >&2; exit 1; }
  case "$name" in
    licenses/*) sed 's/$/\r/' "$from" > "$stage/$name" ;;   # texts for Windows: CR LF
    *) cp "$from" "$stage/$name" ;;
  esac
done

# README.txt: the template with the version, the commit and the workbench's
# option table as the 64-bit workbench prints it (--help; the test checks
# that the 32-bit one prints the same).
build-support/wine-run --arch x86_64 build/x86_64/wine-prefix build/x86_64/bin/workbench.exe --help \
  > "$out/help.tmp"
awk -v version="$version" -v commit="$commit" \
    -v date="$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)" -v help="$out/help.tmp" '
  $0 == "@OPTIONS@" { while ((getline line < help) > 0) print line; close(help); next }
  { gsub(/@VERSION@/, version); gsub(/@COMMIT@/, commit); gsub(/@DATE@/, date); print }
' build-support/package-readme.txt | sed 's/$/\r/' > "$stage/README.txt"
rm -f "$out/help.tmp"

# Every file's checksum but the list's own, in sha256sum's format.
(cd "$stage" && sha256sum -- "${names[@]:0:${#names[@]}-1}") > "$stage/SHA256SUMS"

# Owner, mode and time are the same for every build of the commit; zip takes
# the time in local time, so the time zone is fixed too. -X leaves out the
# owner and the extra time fields, -D the folder entries.
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$stage" && TZ=UTC zip -q -X -D -9 "$root/$partial" "${names[@]}")
mv -f "$partial" "$zip"

echo "$me: $zip, $(stat -c %s "$zip") bytes, sha256 $(sha256sum "$zip" | cut -d' ' -f1)"
