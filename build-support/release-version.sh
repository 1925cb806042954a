#!/usr/bin/env bash
# Prints the release version of the checkout: the CMake project's version
# (the argument) and what `git describe` says of the commit, so that every
# package names the commit it was built from:
#
#   the commit is tagged v1.1            1.1
#   three commits after the tag v1.1     1.1-3-g0123456789ab
#   no tag v1.1 behind the commit        1.1-g0123456789ab
#   with uncommitted changes             1.1-g0123456789ab-dirty
#
# The commit's hash is always abbreviated to 12 digits (git's default length
# grows with the repository, and would differ between clones). Outside a git
# checkout, the project's version alone.
#
# Usage: release-version.sh PROJECT_VERSION
set -euo pipefail
[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: release-version.sh PROJECT_VERSION" >&2; exit 2; }
project=$1
root=$(dirname "$(dirname "$(realpath -- "${BASH_SOURCE[0]}")")")
if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" != "$root" ]; then
  echo "$project"
  exit 0
fi
described=$(git -C "$root" describe --tags --match "v$project" --always --abbrev=12 --dirty)
case "$described" in
  "v$project" | "v$project"-*) echo "${described#v}" ;;
  *) echo "$project-g$described" ;;
esac
