#!/usr/bin/env bash
# --fail in the window: for each injected host fault, two drags, an undo and
# Alt+F4 (answering No when there are unsaved changes). Nothing may crash,
# and the document and its undo history must agree: the printed document's
# roots are the skeletons the closing line counts, each one undo step. What
# each fault must leave is written below from the tool's rules: only a
# refused edit context stops a build (and then the preview stays, since
# nothing empties it), and the tool stops the same way when the host grants
# one but hands back none; every other result is ignored. Last, an Open
# whose bones the host refuses: the file is not adopted.
#
# Usage: window_faults_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

# fault | answer on closing | closing line | disc left after the releases
cases=(
  "IHostDocument::GetEditContext|-|Window closed: 0 skeletons, 0 undo steps, 0 redo steps|yes"
  "IHostDocument::GetEditContext=null|-|Window closed: 0 skeletons, 0 undo steps, 0 redo steps|yes"
  "IHostDocument::EndChange|n|Window closed: 1 skeleton, 1 undo step, 1 redo step|no"
  "IHostDocument::EndChange=nothing|n|Window closed: 1 skeleton, 1 undo step, 1 redo step|no"
  "IHostMesh::AddVertex|n|Window closed: 1 skeleton, 1 undo step, 1 redo step|no"
  "IHostMesh::Clear=nothing|n|Window closed: 1 skeleton, 1 undo step, 1 redo step|yes"
  "IHostDocument::GetFeedbackMesh=null|n|Window closed: 1 skeleton, 1 undo step, 1 redo step|no"
)
number=0
for entry in "${cases[@]}"; do
  IFS='|' read -r fault answer closing disc <<<"$entry"
  number=$((number + 1))
  name="fault-$number"
  echo "== $name: --fail $fault"
  start_window "$name" --fail "$fault"
  drag -10 6 -4 -6
  drag 1 8 7 -4
  if [ "$disc" = yes ]; then
    settle "$name-released" disc_shown && pass "$fault: the preview stays after the release" \
      || fail "$fault: no preview left after the release"
  else
    settle "$name-released" no_disc && pass "$fault: no preview after the release" \
      || fail "$fault: a preview is left after the release"
  fi
  xdotool key ctrl+z; sleep 0.4
  if [ "$answer" = - ]; then finish_window; else finish_window "$answer"; fi
  grep -qx "$closing" "$out/$name.txt" && pass "$fault: $closing" \
    || fail "$fault: closed with: $(grep '^Window closed' "$out/$name.txt" || echo nothing)"
  skeletons=$(sed -nE 's/^Window closed: ([0-9]+) skeletons?,.*/\1/p' "$out/$name.txt")
  [ "$(hips_in "$name" | grep -c .)" = "${skeletons:-none}" ] && pass "$fault: the printed document has as many roots ($skeletons)" \
    || fail "$fault: printed roots $(hips_in "$name" | grep -c .) against $skeletons counted"
done

# Open, when the host refuses the document's bones: a message box, and the
# file is not adopted, so that no save can put the part the host made in
# place of the whole.
echo "== open-refused: --fail IHostSkeleton::CreateRootBone=null"
document='{"asset":{"version":"2.0"},"nodes":[{"name":"hip"}],"skins":[{"joints":[0]}]}'
printf '%s' "$document" > "$out/one-bone.gltf"
start_window open-refused --fail IHostSkeleton::CreateRootBone=null
xdotool key ctrl+o
answer_file_dialog "Open" "$out/one-bone.gltf"
if question_appears; then
  pass "an Open whose bones the host refuses gets a message box"
  answer_question Return
else
  fail "no message box when the host refused the document's bones"
fi
grep -q "^workbench: cannot open '.*one-bone\.gltf': the host created 0 of its 1 bone$" "$out/open-refused.stderr" \
  && pass "stderr says how many bones the host created" || fail "stderr: $(cat "$out/open-refused.stderr")"
[ "$(window_title)" = "Untitled* - Tarsiven workbench" ] && pass "the document stays untitled, with changes" \
  || fail "title after the refused bones: $(window_title)"
finish_window n
[ "$(cat "$out/one-bone.gltf")" = "$document" ] && pass "the file is as it was" || fail "the file was changed"

end_test
