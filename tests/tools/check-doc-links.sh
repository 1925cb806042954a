#!/usr/bin/env bash
# Every relative link and picture in the README and the pages of docs/ leads
# to a file of the checkout (a link's #anchor is not checked).
#
# Usage: check-doc-links.sh <source folder>
set -uo pipefail
cd "$1" || exit 1
broken=0
for page in README.md docs/*.md; do
  folder=$(dirname "$page")
  # [text](target) and ![alt](target), one target a line.
  while IFS= read -r target; do
    target=${target%%#*}
    case "$target" in "" | http://* | https://* | mailto:*) continue ;; esac
    if [ ! -e "$folder/$target" ]; then
      echo "FAIL: $page links to $target, which is not there"
      broken=$((broken + 1))
    fi
  done < <(grep -oE '\]\([^) ]+\)' "$page" | sed -E 's/^\]\((.*)\)$/\1/')
done
[ "$broken" -eq 0 ] && echo "every link of README.md and docs/ leads to a file"
exit $((broken > 0))
