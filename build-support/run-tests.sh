#!/usr/bin/env bash
# The test command: installs what is missing, builds both architectures and
# runs the whole test suite on each: the x86_64 build under 64-bit Wine, the
# shipped i686 build under 32-bit Wine in qemu user-mode emulation. Fails when
# either suite fails; the last line sums up both.
set -uo pipefail
cd "$(dirname "$0")/.."

bash build-support/install-packages.sh || exit 1

for arch in x86_64 i686; do
  echo "== building $arch"
  cmake --preset "$arch" >/dev/null || exit 1
  cmake --build --preset "$arch" || exit 1
done

passed=0
failed=0
status=0
run_suite() {
  local arch=$1 runner=$2 prefix="build/$1/wine-prefix" log
  log=$(mktemp)
  echo "== testing $arch"
  # One Wine session for the whole suite: every test program joins it.
  "build-support/$runner" --start-server "$prefix" || { status=1; return; }
  ctest --preset "$arch" -j 2 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  "build-support/$runner" --stop-server "$prefix"
  # "100% tests passed, 0 tests failed out of 7"
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local total bad
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    failed=$((failed + 1))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

run_suite x86_64 wine64-run
run_suite i686 wine32-run

echo "test programs on both architectures:"
echo "total: $passed passed, $failed failed"
exit "$status"
