#!/usr/bin/env bash
# A character in the window, rigged as a person does it, under a private
# Xvfb display with real X input: the window opens the tests' character (an
# average figure with a hat beside its head) and Home frames it; its mesh is
# drawn, and the status bar counts its triangles; Ctrl+F fits a skeleton,
# whose joints are drawn over the mesh; Ctrl+Z takes it away and Ctrl+Y gives
# it back; Alt+F4 asks about the unsaved skeleton, and the printed document
# holds its 21 bones.
#
# Usage: rigging_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

mesh_fill='rgb(220,227,236)'
bin=$(dirname "$workbench")
# The character, written by the workbench tests beside the workbench (in
# the window's prefix, which wants a display).
start_display
"$root/build-support/wine-window-run" "$bin/../wine-window-prefix" "$bin/workbench_tests.exe" \
  --gtest_filter=Fit.CharactersForTheWindowTests >"$out/characters.txt" 2>&1 \
  || { cat "$out/characters.txt"; echo "FAIL: the character could not be written"; exit 1; }
character="$bin/characters/character.gltf"

start_window rig --open "Z:${character//\//\\}"
xdotool key Home
await_view_lines 1
mesh_pixels() { count_colour "$mesh_fill" "$vx" "$vy" "$vw" "$vh" "$1"; }
mesh_shown() { [ "$(mesh_pixels "$1")" -gt 20000 ]; }
settle framed mesh_shown && pass "the character's mesh is drawn, framed by Home" \
  || fail "the mesh is not drawn: $(mesh_pixels framed) pixels of its fill"
joints_in_view() { count_colour "$joint" "$vx" "$vy" "$vw" "$vh" "$1"; }
[ "$(joints_in_view framed)" -eq 0 ] && pass "no skeleton before the fit" || fail "joints drawn before the fit"

xdotool key ctrl+f
wait_for_line '^Status: Fitted a skeleton$' && pass "Ctrl+F fitted a skeleton, every joint placed" \
  || fail "no 'Fitted a skeleton' line"
skeleton_shown() { [ "$(joints_in_view "$1")" -gt 100 ]; }
settle fitted skeleton_shown && pass "the fitted skeleton is drawn over the mesh" || fail "no joints drawn after Ctrl+F"
window_picture fitted fitted-window
# The hip stands between the legs, where they part (0.92 m up: the
# character is 1.75 m tall), the left hand at the left wrist (+0.7 m).
near "$joint" 0 0.912 fitted && pass "the hip's joint is drawn where the legs part" || fail "no joint at the hip"
near "$joint" 0.702 1.4 fitted && pass "the left hand's joint is drawn at the wrist" || fail "no joint at the left wrist"

xdotool key ctrl+z
wait_for_line '^Status: Undid Create Skeleton$' && pass "Ctrl+Z undid the fit in one step" || fail "no undo line"
no_joints() { [ "$(joints_in_view "$1")" -eq 0 ]; }
settle undone no_joints && pass "after undo no joint is drawn" || fail "joints still drawn after undo"
xdotool key ctrl+y
settle redone skeleton_shown && pass "Ctrl+Y gives the skeleton back" || fail "no joints after redo"

finish_window n
grep -q '^Skeleton: 21 bones$' "$out/rig.txt" && pass "the printed document holds the fitted skeleton's 21 bones" \
  || fail "the printed document: $(grep '^Skeleton' "$out/rig.txt" || true)"
end_test
