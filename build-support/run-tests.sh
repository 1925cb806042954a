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

# The glTF validator, once per checkout, before any test runs; a run with
# --filter leaves out the test that uses it.
if [ -z "$filter" ]; then
  bash tests/tools/install-gltf-validator.sh build/node-tools || exit 1
fi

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

# Counts the test cases of the reports in a folder: "<passed> <failed>". The
# GoogleTest programs each write an XML report of their cases; ctest's JUnit
# report (ctest.xml) gives the result of every ctest test, and a test without
# a report of its own (a script such as the glTF validation, or a program that
# crashed or never ran) is one case. A skipped case is neither.
count_cases() {
  local results=$1 reports=("$1"/*.xml)
  [ -e "${reports[0]}" ] || { echo "0 0"; return; }
  awk -v results="$results" '
    function attribute(line, name,    m) {
      return match(line, name "=\"[^\"]*\"") ? substr(line, RSTART + length(name) + 2, RLENGTH - length(name) - 3) : ""
    }
    FILENAME ~ /\/ctest\.xml$/ {
      if ($0 ~ /<testcase /) { name = attribute($0, "name"); ctest[name] = attribute($0, "status") }
      if ($0 ~ /<failure/) ctest[name] = "fail"
      next
    }
    /<testcase / { cases++; failedNow = 0; if ($0 ~ /result="skipped"/) skipped++ }
    /<failure/ && !failedNow { failures++; failedNow = 1 }
    END {
      for (name in ctest) {
        if ((getline line < (results "/" name ".xml")) > 0) { close(results "/" name ".xml"); continue }
        if (ctest[name] == "run") cases++
        else if (ctest[name] == "fail") { cases++; failures++ }
      }
      print cases - failures - skipped, failures + 0
    }' "${reports[@]}"
}

# Where an architecture's suite leaves its reports.
results_of() { echo "$PWD/build/$1/test-results"; }

# Runs one architecture's suite in its Wine session (started before);
# GoogleTest writes an XML report per program into its results folder.
run_ctest() {
  local arch=$1 results
  results=$(results_of "$1")
  GTEST_OUTPUT="xml:Z:$results/" ctest --preset "$arch" -j 2 "${ctestOptions[@]}" --output-junit "$results/ctest.xml"
}

# Adds one suite's counts to the totals and its line to the summary.
tally_suite() {
  local arch=$1 rc=$2 results
  results=$(results_of "$1")
  # A skipped test says why; ctest keeps that in its log.
  grep -h '^SKIPPED: ' "build/$arch/Testing/Temporary/LastTest.log" 2>/dev/null | sed "s/^/$arch: /"

  local counts casesPassed casesFailed
  counts=$(count_cases "$results")
  casesPassed=${counts% *}
  casesFailed=${counts#* }
  if [ ! -f "$results/ctest.xml" ]; then
    casesFailed=$((casesFailed + 1))   # ctest itself failed
  fi
  [ "$rc" -eq 0 ] && [ "$casesFailed" -eq 0 ] || status=1
  summary+=("$arch: $((casesPassed + casesFailed)) test cases, $casesPassed passed, $casesFailed failed")
  passed=$((passed + casesPassed))
  failed=$((failed + casesFailed))
}

# With both architectures, every line of output says whose it is.
marked() {
  if [ "${#archs[@]}" -gt 1 ]; then sed -u "s/^/$1 | /"; else cat; fi
}

# Each architecture is built, then its suite starts in the background while
# the next one builds: the x86_64 suite is mostly the window tests taking
# turns on one display, which leave the cores to the i686 build, and the two
# suites then run side by side. One Wine session per suite, stopped only
# after the last suite: the i686 suite's package test runs the 64-bit
# workbench in the x86_64 session too.
suites=()
unbuilt=
for arch in "${archs[@]}"; do
  echo "== building $arch"
  if ! { cmake --preset "$arch" >/dev/null && cmake --build --preset "$arch"; } 2>&1 | marked "$arch"; then
    unbuilt=$arch
    break
  fi
  rm -rf "$(results_of "$arch")" && mkdir -p "$(results_of "$arch")"
  if ! build-support/wine-run --arch "$arch" --start-server "build/$arch/wine-prefix"; then
    status=1
    failed=$((failed + 1))
    summary+=("$arch: no test ran: the Wine session did not start")
    continue
  fi
  echo "== testing $arch${filter:+ (test cases matching $filter)}"
  { run_ctest "$arch"; echo $? >"$(results_of "$arch")/ctest.rc"; } 2>&1 | marked "$arch" &
  suites+=("$arch")
done
wait

for arch in "${suites[@]}"; do
  rcFile="$(results_of "$arch")/ctest.rc"
  rc=$(cat "$rcFile" 2>/dev/null) || rc=1
  rm -f "$rcFile"
  tally_suite "$arch" "${rc:-1}"
  build-support/wine-run --arch "$arch" --stop-server "build/$arch/wine-prefix"
done
if [ -n "$unbuilt" ]; then
  status=1
  failed=$((failed + 1))
  summary+=("$unbuilt: no test ran: the build failed")
fi
echo "== test cases per architecture"
printf '%s\n' "${summary[@]}"
# The release package, which the i686 suite makes (package_build) and checks.
if [ -z "$filter" ] && [ -z "$unbuilt" ] && [[ " ${archs[*]} " == *" i686 "* ]]; then
  for zip in build/package/Tarsiven-*.zip; do
    [ -e "$zip" ] && echo "package: $zip, $(stat -c %s "$zip") bytes"
  done
fi
if [ -n "$filter" ] && [ $((passed + failed)) -eq 0 ]; then
  echo "run-tests: no test case matches '$filter'"
  status=1
fi
echo "total: $passed passed, $failed failed"
exit "$status"
