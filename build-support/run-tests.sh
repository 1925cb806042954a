#!/usr/bin/env bash
# The test command: installs what is missing (asking for root only then),
# builds, and runs the test suite of each architecture: the x86_64 build
# under 64-bit Wine, the shipped i686 build under 32-bit Wine in qemu
# user-mode emulation. Fails when a suite fails; the last line sums up the
# test cases of every architecture run.
#
# Usage: bash build-support/run-tests.sh [x86_64|i686|all] [--filter PATTERN]
#   x86_64, i686       build and test this architecture only (default: all)
#   --filter PATTERN   run only the test cases matching a GoogleTest filter,
#                      e.g. 'WorkbenchOptions.*' or '*Fault*:*Journal*'
#                      (the script tests, window and glTF validation, are left
#                      out; ctest --preset x86_64 -R window_test runs one)
set -uo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '8,13p' "$0" | sed 's/^# \{0,1\}//'; }

archs=(x86_64 i686)
filter=
while [ $# -gt 0 ]; do
  case "$1" in
    x86_64 | i686) archs=("$1") ;;
    all) archs=(x86_64 i686) ;;
    --filter) [ $# -ge 2 ] || { usage >&2; exit 2; }; filter=$2; shift ;;
    --filter=*) filter=${1#--filter=} ;;
    -h | --help) usage; exit 0 ;;
    *) echo "run-tests: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
  shift
done

bash build-support/install-packages.sh || exit 1

for arch in "${archs[@]}"; do
  echo "== building $arch"
  cmake --preset "$arch" >/dev/null || exit 1
  cmake --build --preset "$arch" || exit 1
done

# GoogleTest reads its filter and its report destination from the
# environment; the reports (one XML file per test program) give the counts.
ctestOptions=()
if [ -n "$filter" ]; then
  export GTEST_FILTER="$filter"
  ctestOptions=(-LE script)
fi

passed=0
failed=0
status=0
summary=()

# Counts the test cases of the XML reports in a folder: "<passed> <failed>"
# (a skipped case is neither).
count_cases() {
  cat "$1"/*.xml 2>/dev/null | awk '
    /<testcase / { cases++; failedNow = 0; if ($0 ~ /result="skipped"/) skipped++ }
    /<failure/ && !failedNow { failures++; failedNow = 1 }
    END { print cases - failures - skipped, failures + 0 }'
}

run_suite() {
  local arch=$1 prefix="build/$1/wine-prefix" results="$PWD/build/$1/test-results" log
  log=$(mktemp)
  echo "== testing $arch${filter:+ (test cases matching $filter)}"
  rm -rf "$results" && mkdir -p "$results"
  # One Wine session for the whole suite: every test program joins it.
  build-support/wine-run --arch "$arch" --start-server "$prefix" || { status=1; failed=$((failed + 1)); return; }
  GTEST_OUTPUT="xml:Z:$results/" ctest --preset "$arch" -j 2 "${ctestOptions[@]}" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  build-support/wine-run --arch "$arch" --stop-server "$prefix"

  local counts casesPassed casesFailed program
  counts=$(count_cases "$results")
  casesPassed=${counts% *}
  casesFailed=${counts#* }
  # A ctest test without a GoogleTest report is one test case: a script
  # (such as the glTF validation), or a program that crashed or never ran.
  local program result
  while read -r program result; do
    [ -e "$results/$program.xml" ] && continue
    if [ "$result" = Passed ]; then casesPassed=$((casesPassed + 1)); else casesFailed=$((casesFailed + 1)); fi
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) [ .]*(\**)([A-Za-z]+).*/\1 \3/p' "$log")
  [ "$rc" -eq 0 ] && [ "$casesFailed" -eq 0 ] || status=1

  local ctestLine
  ctestLine=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  summary+=("$arch: $((casesPassed + casesFailed)) test cases, $casesPassed passed, $casesFailed failed (ctest: ${ctestLine:-no summary})")
  passed=$((passed + casesPassed))
  failed=$((failed + casesFailed))
  rm -f "$log"
}

for arch in "${archs[@]}"; do
  run_suite "$arch"
done

echo "== test cases per architecture"
printf '%s\n' "${summary[@]}"
if [ -n "$filter" ] && [ $((passed + failed)) -eq 0 ]; then
  echo "run-tests: no test case matches '$filter'"
  status=1
fi
echo "total: $passed passed, $failed failed"
exit "$status"
