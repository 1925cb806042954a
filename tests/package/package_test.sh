#!/usr/bin/env bash
# The release package as a host's user meets it: the zip that
# build-support/package.sh made is unpacked into an empty folder outside the
# build tree, its files are exactly the ones listed here (nothing of the
# tests), their checksums agree with SHA256SUMS, the binaries are the ones
# the build trees hold and import only system DLLs; then, from the unpacked
# folder, the 64-bit workbench loads the 64-bit module beside it, replays its
# gesture and writes a GLB file that the Khronos glTF validator passes, and
# the 32-bit workbench (under the 32-bit Wine, in qemu) prints the option
# table that README.txt holds.
#
# Usage: package_test.sh SOURCE_DIR PROJECT_VERSION
set -uo pipefail
source_dir=$1 project_version=$2

fail() { echo "FAILED: $*"; exit 1; }
pass() { echo "ok: $*"; }

# The package's files, in the zip's order.
expected_files=(
  Tarsiven.DLL
  workbench.exe
  x64/Tarsiven.DLL
  x64/workbench.exe
  README.txt
  licenses/mingw-w64.txt
  licenses/gcc-runtime.txt
  licenses/GPL-3.txt
  licenses/nlohmann-json.txt
  licenses/eigen.txt
  licenses/MPL-2.0.txt
  SHA256SUMS
)
# Each binary: the build tree's file it must equal, its PE format and the
# DLLs it imports (lower case, sorted): all of them part of every Windows.
module_imports="kernel32.dll ole32.dll oleaut32.dll user32.dll"
workbench_imports="comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll user32.dll"
binaries=(
  Tarsiven.DLL      build/i686/bin/Tarsiven.DLL     pei-i386   "$module_imports"
  workbench.exe     build/i686/bin/workbench.exe    pei-i386   "$workbench_imports"
  x64/Tarsiven.DLL  build/x86_64/bin/Tarsiven.DLL   pei-x86-64 "$module_imports"
  x64/workbench.exe build/x86_64/bin/workbench.exe  pei-x86-64 "$workbench_imports"
)

# --- the zip ----------------------------------------------------------------
version=$(bash "$source_dir/build-support/release-version.sh" "$project_version") || fail "no release version"
zips=("$source_dir"/build/package/*.zip)
[ -e "${zips[0]}" ] || fail "no package in $source_dir/build/package: bash build-support/package.sh makes it"
[ "${#zips[@]}" -eq 1 ] || fail "more than one zip in build/package: ${zips[*]##*/}"
zip=${zips[0]}
[ "${zip##*/}" = "Tarsiven-$version.zip" ] || fail "package named ${zip##*/}, expected Tarsiven-$version.zip"
pass "the package is ${zip##*/}, $(stat -c %s "$zip") bytes"

listed=$(unzip -Z1 "$zip") || fail "unzip cannot list $zip"
[ "$listed" = "$(printf '%s\n' "${expected_files[@]}")" ] \
  || fail "the zip holds, in this order:"$'\n'"$listed"$'\n'"expected:"$'\n'"$(printf '%s\n' "${expected_files[@]}")"
pass "the zip holds the ${#expected_files[@]} files listed, in order"

# Every entry: mode 0644 and the commit's time (the zip's two-second steps,
# rounded up as zip does), whoever built it and whenever.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct)}
stamp=$(TZ=UTC date -d "@$(( (epoch + 1) / 2 * 2 ))" +%Y%m%d.%H%M%S)
while read -r mode _ _ _ _ _ time name; do
  [ "$mode" = "-rw-r--r--" ] && [ "$time" = "$stamp" ] \
    || fail "$name: mode $mode, time $time in the zip; expected -rw-r--r-- and $stamp (the commit's time)"
done < <(TZ=UTC unzip -Z -T "$zip" | grep '^-')
pass "every entry has mode 0644 and the commit's time, $stamp"

# --- unpacked, outside the build tree ---------------------------------------
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarsiven-package.XXXXXX") || fail "no temporary folder"
trap 'rm -rf "$tmp"' EXIT
case "$tmp/" in "$source_dir"/*) fail "the temporary folder $tmp is inside the checkout" ;; esac
unpacked=$tmp/Tarsiven
mkdir "$unpacked" "$tmp/out"
unzip -q "$zip" -d "$unpacked" || fail "unzip failed"
found=$(cd "$unpacked" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
[ "$found" = "$(printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort)" ] \
  || fail "unpacked, the folder holds:"$'\n'"$found"
pass "unpacked into $unpacked: the listed files and nothing else"

summed=$(cut -c67- "$unpacked/SHA256SUMS")
[ "$summed" = "$(printf '%s\n' "${expected_files[@]:0:${#expected_files[@]}-1}")" ] \
  || fail "SHA256SUMS names:"$'\n'"$summed"
(cd "$unpacked" && sha256sum --check --strict --quiet SHA256SUMS) || fail "sha256sum -c SHA256SUMS failed"
pass "SHA256SUMS covers every other file, and every sum agrees"

for ((i = 0; i < ${#binaries[@]}; i += 4)); do
  name=${binaries[i]} built=${binaries[i + 1]} format=${binaries[i + 2]} imports=${binaries[i + 3]}
  cmp -s "$unpacked/$name" "$source_dir/$built" \
    || fail "$name differs from $built: the build changed since the package was made (bash build-support/package.sh)"
  headers=$(TZ=UTC x86_64-w64-mingw32-objdump -p "$unpacked/$name") || fail "objdump cannot read $name"
  grep -q "file format $format\$" <<<"$headers" || fail "$name is not $format"
  grep -q $'^Time/Date\t\tThu Jan  1 00:00:00 1970$' <<<"$headers" \
    || fail "$name has a time stamp: $(grep '^Time/Date' <<<"$headers")"
  actual=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | LC_ALL=C sort | xargs)
  [ "$actual" = "$imports" ] || fail "$name imports $actual; expected $imports"
  pass "$name is $built ($format, no time stamp), importing only $imports"
done

readme=$(cat "$unpacked/README.txt")
[ "$(grep -c $'\r$' "$unpacked/README.txt")" -eq "$(wc -l < "$unpacked/README.txt")" ] \
  || fail "README.txt has lines that do not end in CR LF"
readme=${readme//$'\r'/}
[ "${readme%%$'\n'*}" = "Tarsiven $version" ] || fail "README.txt starts '${readme%%$'\n'*}', expected 'Tarsiven $version'"
pass "README.txt names version $version, with Windows line ends"

# --- used: the 64-bit pair under Wine, from the unpacked folder --------------
runner=$source_dir/build-support/wine-run
"$runner" --arch x86_64 "$source_dir/build/x86_64/wine-prefix" "$unpacked/x64/workbench.exe" \
  --glb "$tmp/out/skeleton.glb" >"$tmp/out/run.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || { cat "$tmp/out/run.txt"; fail "x64\\workbench.exe exited with $rc"; }
module_path="Z:${unpacked//\//\\}\\x64\\Tarsiven.DLL"
for line in "Module: $module_path (offers 1 tool)" "Tool: Tarsiven" "Version: $project_version" \
            "Skeleton: 21 bones"; do
  grep -qxF -- "$line" "$tmp/out/run.txt" || { cat "$tmp/out/run.txt"; fail "x64\\workbench.exe did not print '$line'"; }
done
pass "x64\\workbench.exe loaded x64\\Tarsiven.DLL beside it and built the 21 bones"
node_tools=$source_dir/build/node-tools/node_modules
[ -d "$node_tools/gltf-validator" ] \
  || fail "the glTF validator is not installed in $node_tools (tests/tools/install-gltf-validator.sh)"
node "$source_dir/tests/tools/validate-gltf.js" "$node_tools" "$tmp/out/skeleton.glb" \
  || fail "the Khronos glTF validator refuses the GLB file"
pass "its GLB file passes the Khronos glTF validator"

# --- the 32-bit workbench, under the 32-bit Wine ----------------------------
"$runner" --arch i686 "$source_dir/build/i686/wine-prefix" "$unpacked/workbench.exe" --help \
  >"$tmp/out/help.txt" 2>&1
rc=$?
[ "$rc" -eq 0 ] || { cat "$tmp/out/help.txt"; fail "workbench.exe --help exited with $rc"; }
help=$(cat "$tmp/out/help.txt")
[ "${help%%$'\n'*}" = "Usage: workbench.exe [options]" ] || { cat "$tmp/out/help.txt"; fail "workbench.exe --help printed no usage"; }
[[ "$readme" == *"$help"* ]] || fail "README.txt does not hold the option table that workbench.exe --help prints"
pass "workbench.exe --help (32-bit) prints the option table that README.txt holds"
