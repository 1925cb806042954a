#!/usr/bin/env bash
# The module builds reproducibly: a copy of the sources in another folder,
# configured with the same preset, builds Tarsiven.DLL (and nothing else)
# byte for byte the same as the build tree's. Neither folder's path, nor the
# time of the build, may show in the file.
#
# Usage: reproducible_module_test.sh SOURCE_DIR PRESET BUILT_MODULE
set -uo pipefail
source_dir=$1 preset=$2 built=$3

fail() { echo "FAILED: $*"; exit 1; }

[ -f "$built" ] || fail "$built is missing"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarsiven-rebuild.XXXXXX") || fail "no temporary folder"
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/src"
# The sources as they are in the checkout, without its build trees or history.
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tmp/src" -xf - \
  || fail "cannot copy the sources to $tmp/src"

cd "$tmp/src" || fail "no $tmp/src"
# One compiler at a time: the test takes one of ctest's parallel slots, and
# the other tests (some of them timed, in a window) keep theirs.
if ! { cmake --preset "$preset" && cmake --build --preset "$preset" --target Tarsiven -j 1; } >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log"
  fail "building the module in $tmp/src failed"
fi
rebuilt=$tmp/src/build/$preset/bin/Tarsiven.DLL
echo "$(sha256sum "$built" | cut -d' ' -f1)  $built"
echo "$(sha256sum "$rebuilt" | cut -d' ' -f1)  $rebuilt"
cmp "$built" "$rebuilt" || fail "the module built in $tmp/src differs from $built"
echo "ok: the $preset module built in another folder is byte for byte the same ($(stat -c %s "$built") bytes)"
