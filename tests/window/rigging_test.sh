#!/usr/bin/env bash
# A character in the window, rigged as a person does it, under a private
# Xvfb display with real X input: the window opens the tests' character (an
# average figure with a hat beside its head) and Home frames it; its mesh is
# drawn, and the status bar counts its triangles; Ctrl+F fits a skeleton,
# whose joints are drawn over the mesh; Ctrl+Z takes it away and Ctrl+Y gives
# it back. Then binding and posing: Ctrl+B binds the mesh (and the test
# motion plays, which Escape stops); in pose mode (P)
# dragging the left elbow's joint swings the left arm down by 60 degrees
# about the shoulder, and the mesh follows (its fill leaves the arm's rest
# place and fills the new one; the right arm is untouched); Show weights
# colours it by the pressed joint's bone, and a click on the hip's joint
# shows the hip's weights instead; Escape gives the rest pose back;
# Ctrl+S saves; posed again, Ctrl+Z undoes the bind and the pose goes with
# it, and a pose then moves the bones but not the unbound mesh; Rig > Unbind
# and its undo. The window closes without a question (the document is as
# saved), the printed document holds the 21 bones, and the saved file has a
# skin on the mesh node with JOINTS_0 and WEIGHTS_0 that the validator
# passes.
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
# A copy in the output folder, which Ctrl+S saves over.
cp "$bin/characters/character.gltf" "$out/character.gltf"
character="$out/character.gltf"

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
# The hip stands in the pelvis between the tops of the thighs (0.86 m up:
# the character is 1.75 m tall), the left hand at the left wrist (+0.7 m).
near "$joint" 0 0.859 fitted && pass "the hip's joint is drawn between the tops of the thighs" || fail "no joint at the hip"
near "$joint" 0.700 1.392 fitted && pass "the left hand's joint is drawn at the wrist" || fail "no joint at the left wrist"

xdotool key ctrl+z
wait_for_line '^Status: Undid Create Skeleton$' && pass "Ctrl+Z undid the fit in one step" || fail "no undo line"
no_joints() { [ "$(joints_in_view "$1")" -eq 0 ]; }
settle undone no_joints && pass "after undo no joint is drawn" || fail "joints still drawn after undo"
xdotool key ctrl+y
settle redone skeleton_shown && pass "Ctrl+Y gives the skeleton back" || fail "no joints after redo"

# Binding and posing. The fitted skeleton's left arm, in the front view's
# units (x right, y up), as the batch fit places it: the shoulder (lShldr's
# joint), the elbow (lForearm's) and the wrist (lHand's); the middle of the
# forearm, and of the hand (which reaches to 0.875).
shoulder_x=0.145 shoulder_y=1.397 elbow_x=0.456 elbow_y=1.397
rest_mid_x=0.578 hand_x=0.790
turned() {  # x y: the point turned about the shoulder, as "x y"
  awk -v x="$1" -v y="$2" -v sx="$shoulder_x" -v sy="$shoulder_y" 'BEGIN {
    c = cos(-60 * atan2(0, -1) / 180); s = sin(-60 * atan2(0, -1) / 180)
    printf "%.4f %.4f\n", sx + (x - sx) * c - (y - sy) * s, sy + (x - sx) * s + (y - sy) * c }'
}
read -r posed_elbow_x posed_elbow_y < <(turned "$elbow_x" "$elbow_y")
read -r posed_mid_x posed_mid_y < <(turned "$rest_mid_x" "$elbow_y")
read -r posed_hand_x posed_hand_y < <(turned "$hand_x" "$elbow_y")
# The mesh's fill in an 11-pixel box around a view point.
fill_near() {  # u v shot
  count_colour "$mesh_fill" $(($(px "$1") - 5)) $(($(py "$2") - 5)) 11 11 "$3"
}
# The mesh's fill over the whole right arm, shoulder to fingertips.
right_arm_fill() {  # shot
  local left top
  left=$(px -0.9); top=$(py 1.5)
  count_colour "$mesh_fill" "$left" "$top" $(($(px -0.15) - left)) $(($(py 1.3) - top)) "$1"
}
# The forearm's middle and the hand where they were, nothing where the turn
# puts them; and the other way round.
arm_at_rest() {  # shot
  [ "$(fill_near "$rest_mid_x" "$elbow_y" "$1")" -gt 60 ] && [ "$(fill_near "$hand_x" "$elbow_y" "$1")" -gt 100 ] &&
    [ "$(fill_near "$posed_mid_x" "$posed_mid_y" "$1")" -eq 0 ] && [ "$(fill_near "$posed_hand_x" "$posed_hand_y" "$1")" -eq 0 ]
}
arm_swung() {  # shot
  [ "$(fill_near "$posed_mid_x" "$posed_mid_y" "$1")" -gt 60 ] && [ "$(fill_near "$posed_hand_x" "$posed_hand_y" "$1")" -gt 100 ] &&
    [ "$(fill_near "$hand_x" "$elbow_y" "$1")" -eq 0 ]
}
arm_fill() {  # shot: the counts, for a failure's message
  echo "at rest: forearm $(fill_near "$rest_mid_x" "$elbow_y" "$1"), hand $(fill_near "$hand_x" "$elbow_y" "$1");" \
    "turned: forearm $(fill_near "$posed_mid_x" "$posed_mid_y" "$1"), hand $(fill_near "$posed_hand_x" "$posed_hand_y" "$1")"
}
elbow_at_rest() { near "$joint" "$elbow_x" "$elbow_y" "$1" && ! near "$joint" "$posed_elbow_x" "$posed_elbow_y" "$1"; }
elbow_turned() { near "$joint" "$posed_elbow_x" "$posed_elbow_y" "$1" && ! near "$joint" "$elbow_x" "$elbow_y" "$1"; }
swing_left_arm() {  # presses the left elbow's joint and drags it to its turned place
  press_and_drag "$elbow_x" "$elbow_y" "$(px "$posed_elbow_x")" "$(py "$posed_elbow_y")"
  release
}

# Bone names off while pixels are counted: a label moves when the bones do.
xdotool key n
xdotool key ctrl+b
wait_for_line '^Status: Bound 1 mesh \(18384 triangles\) with automatic weights' \
  && pass "Ctrl+B bound the character's mesh" || fail "no 'Bound 1 mesh' line"
# The test motion plays as soon as it is bound; Escape stops it.
wait_for_line '^Status: Playing Test motion ' && pass "the test motion plays after binding" || fail "no 'Playing Test motion' line"
xdotool key Escape
wait_for_line '^Status: Rest pose; the motion stopped$' && pass "Escape stopped the test motion" \
  || fail "no 'Rest pose; the motion stopped' line"
settle bound arm_at_rest && pass "bound, the mesh stays at rest" || fail "the mesh moved on binding"
elbow_at_rest bound && pass "the left elbow's joint is drawn at rest" || fail "no joint at the left elbow"

xdotool key p
wait_for_line '^Status: Pose mode: ' && pass "P switched pose mode on" || fail "no pose mode line"
swing_left_arm
wait_for_line '^Status: Turned lShldr by -(59|60|61) degrees$' \
  && pass "dragging the elbow turned lShldr by -60 degrees" || fail "no 'Turned lShldr by -60 degrees' line"
settle posed arm_swung && pass "the left arm's mesh swung down: the hand gone from its rest place, the forearm and hand filling the new one" \
  || fail "the arm's mesh did not follow: mesh fill $(arm_fill posed)"
elbow_turned posed && pass "the skeleton is drawn posed: the elbow's joint where it was dragged" \
  || fail "the elbow's joint is not drawn turned"
[ "$(right_arm_fill posed)" -eq "$(right_arm_fill bound)" ] && [ "$(right_arm_fill posed)" -gt 1000 ] \
  && pass "the right arm is untouched ($(right_arm_fill posed) pixels of fill, as at rest)" \
  || fail "the right arm changed: $(right_arm_fill bound) pixels of fill at rest, $(right_arm_fill posed) posed"
last_counts() { tr -d '\r' < "$out/rig.stdout" | sed -nE 's/^Document: (.*)$/\1/p' | tail -1; }
[ "$(last_counts)" = "1 skeleton, 2 undo steps, 0 redo steps" ] \
  && pass "the tool heard nothing of the drag in pose mode: still one skeleton, the pose not on the undo history" \
  || fail "after the pose: $(last_counts)"
xdotool key n
settle posed-named elbow_turned && window_picture posed-named posed-window

# Show weights through the menu's keys: the pressed joint's bone, lForearm.
hot='rgb(225,45,35)'
cold='rgb(150,175,230)'
hot_near() {  # u v shot: pixels near the hot end of the ramp (weights of about 0.9 and more)
  convert "$out/$3.png" -crop "11x11+$(($(px "$1") - 5))+$(($(py "$2") - 5))" +repage -fuzz 12% \
    -fill black +opaque "$hot" -fill white -opaque "$hot" -format '%[fx:round(mean*w*h)]' info:
}
weights_shown() {
  [ "$(mesh_pixels "$1")" -eq 0 ] && [ "$(hot_near "$posed_mid_x" "$posed_mid_y" "$1")" -gt 60 ] \
    && [ "$(count_colour "$cold" $(($(px -0.578) - 5)) $(($(py 1.4) - 5)) 11 11 "$1")" -gt 60 ]
}
xdotool key alt+r; sleep 0.4; xdotool key w; sleep 0.4
wait_for_line '^Status: Showing weights of lForearm$' && pass "Rig > Show weights names the bone shown, lForearm" \
  || fail "no 'Showing weights of lForearm' line"
settle weights weights_shown && pass "the mesh is coloured by weight: the left forearm hot, the right arm cold" \
  || fail "weights not shown: $(mesh_pixels weights) pixels of plain fill, $(hot_near "$posed_mid_x" "$posed_mid_y" weights) hot at the forearm"
window_picture weights weights-window
# A click on a joint, with no drag, selects its bone: the hip's weights.
xdotool mousemove "$(px 0)" "$(py 0.859)"; sleep 0.2; xdotool click 1
wait_for_line '^Status: Selected hip, a root: no parent to turn; weights of hip$' \
  && pass "a click on the hip's joint selects it, and the status line names the weights shown" \
  || fail "no 'Selected hip' line"
forearm_cooled() { [ "$(hot_near "$posed_mid_x" "$posed_mid_y" "$1")" -eq 0 ]; }
settle hip-weights forearm_cooled && pass "the hip's weights: the left forearm is no longer hot" \
  || fail "the forearm is still hot with the hip selected"
xdotool key alt+r; sleep 0.4; xdotool key w; sleep 0.4
wait_for_line '^Status: Weights hidden$' && pass "Show weights again hides them" || fail "no 'Weights hidden' line"
xdotool key n

xdotool key Escape
wait_for_line '^Status: Rest pose$' && pass "Escape asked for the rest pose" || fail "no 'Rest pose' line"
settle rest arm_at_rest && elbow_at_rest rest && [ "$(mesh_pixels rest)" -eq "$(mesh_pixels bound)" ] \
  && pass "Escape: the mesh and the bones are back at rest, pixel for pixel as bound" \
  || fail "not at rest after Escape: $(mesh_pixels rest) pixels of fill, $(mesh_pixels bound) when bound"

xdotool key ctrl+s
wait_for_line '^Status: Saved .*character\.gltf \(1 skeleton\)$' && pass "Ctrl+S saved the bound character" \
  || fail "no 'Saved' line"

# Posed again, then the bind undone: the pose goes with it.
swing_left_arm
settle posed-again arm_swung && pass "posed again" || fail "the second pose did not move the arm: $(arm_fill posed-again)"
xdotool key ctrl+z
wait_for_line '^Status: Undid Bind$' && pass "Ctrl+Z undid the bind in one step" || fail "no 'Undid Bind' line"
settle unbound arm_at_rest && elbow_at_rest unbound && pass "undoing the bind ended the pose: mesh and bones at rest" \
  || fail "still posed after undoing the bind"
swing_left_arm
settle unbound-posed elbow_turned && arm_at_rest unbound-posed \
  && pass "unbound, a pose turns the bones and the mesh stays" || fail "unbound: the pose moved the mesh, or not the bones"
xdotool key Escape
xdotool key ctrl+y
wait_for_line '^Status: Redid Bind$' && pass "Ctrl+Y bound it again" || fail "no 'Redid Bind' line"
xdotool key alt+r; sleep 0.4; xdotool key u; sleep 0.4
wait_for_line '^Status: Unbound 1 mesh$' && pass "Rig > Unbind unbound the mesh" || fail "no 'Unbound 1 mesh' line"
xdotool key ctrl+z
wait_for_line '^Status: Undid Unbind$' && pass "Ctrl+Z undid the unbind" || fail "no 'Undid Unbind' line"
[ "$(window_title)" = "character.gltf - Tarsiven workbench" ] && pass "back where it was saved: no star in the title" \
  || fail "title: $(window_title)"

finish_window
grep -q '^Skeleton: 21 bones$' "$out/rig.txt" && pass "the printed document holds the fitted skeleton's 21 bones" \
  || fail "the printed document: $(grep '^Skeleton' "$out/rig.txt" || true)"

# The saved file: the mesh node has a skin of the 21 joints, and its
# primitive the joints and weights of every vertex.
python3 - "$character" <<'CHECK' && pass "the saved mesh node has a skin of 21 joints, with JOINTS_0 and WEIGHTS_0" \
  || fail "the saved file has no skin on the mesh node"
import json, sys
document = json.load(open(sys.argv[1]))
node = next(n for n in document["nodes"] if "mesh" in n)
skin = document["skins"][node["skin"]]
assert len(skin["joints"]) == 21, len(skin["joints"])
for primitive in document["meshes"][node["mesh"]]["primitives"]:
    attributes = primitive["attributes"]
    count = document["accessors"][attributes["POSITION"]]["count"]
    for name in ("JOINTS_0", "WEIGHTS_0"):
        assert document["accessors"][attributes[name]]["count"] == count, name
CHECK
check_with_validator "$character" "the saved bound character"
end_test
