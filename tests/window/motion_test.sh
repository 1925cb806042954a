#!/usr/bin/env bash
# Motion in the window, as a person plays it, under a private Xvfb display
# with real X input: the window opens one of the artists' characters
# (../shared/characters/cesium_man.glb), Home frames it, Ctrl+F fits a
# skeleton and Ctrl+B binds it; the test motion then plays at once (its
# parts named on the status line as they come, the mesh moving between two
# screenshots). Space pauses it at the squat: the screenshot shows the
# character lower, its knees bent. The right and left arrows step a frame,
# a click on the time slider picks a frame, Space plays on, Escape gives
# the rest pose back pixel for pixel. Rig > Apply motion reads a BVH file
# in another naming scheme, which plays; a bad file gets a message box and
# changes nothing. Save As writes an animated GLB that the validator
# passes and whose animation is the file's motion. A strip of four frames
# of the test motion (arms up, elbows bent, squat, walking), seen from the
# side, is put together from the view's screenshots (motion-strip.png).
#
# Usage: motion_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

mesh_fill='rgb(220,227,236)'
character="$(realpath "$root/../shared/characters")/cesium_man.glb"
[ -f "$character" ] || { echo "FAIL: no shared character at $character"; exit 1; }
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# Two motion files: a walk named as the capture libraries name their
# joints (the arms raised at its middle), and one cut short.
python3 - "$out/walk.bvh" "$out/cut.bvh" <<'BVH'
import math, sys
joints = [  # name, parent, offset (cm)
    ("Hips", None, (0, 95, 0)), ("Spine", "Hips", (0, 10, 0)), ("Spine1", "Spine", (0, 12, 0)),
    ("Spine2", "Spine1", (0, 12, 0)), ("Neck", "Spine2", (0, 16, 0)), ("Head", "Neck", (0, 10, 0)),
    ("HeadTop_End", "Head", (0, 20, 0)),
    ("LeftShoulder", "Spine2", (4, 14, 0)), ("LeftArm", "LeftShoulder", (14, 0, 0)),
    ("LeftForeArm", "LeftArm", (27, 0, 0)), ("LeftHand", "LeftForeArm", (25, 0, 0)),
    ("RightShoulder", "Spine2", (-4, 14, 0)), ("RightArm", "RightShoulder", (-14, 0, 0)),
    ("RightForeArm", "RightArm", (-27, 0, 0)), ("RightHand", "RightForeArm", (-25, 0, 0)),
    ("LeftUpLeg", "Hips", (9, -6, 0)), ("LeftLeg", "LeftUpLeg", (0, -42, 0)), ("LeftFoot", "LeftLeg", (0, -42, 0)),
    ("RightUpLeg", "Hips", (-9, -6, 0)), ("RightLeg", "RightUpLeg", (0, -42, 0)), ("RightFoot", "RightLeg", (0, -42, 0)),
]
children = {}
for name, parent, _ in joints:
    children.setdefault(parent, []).append(name)
order, lines = [], ["HIERARCHY"]
def write(name, depth):
    offset = dict((n, o) for n, _, o in joints)[name]
    tab = "\t" * depth
    lines.append(f"{tab}{'ROOT' if depth == 0 else 'JOINT'} {name}")
    lines.append(f"{tab}{{")
    lines.append(f"{tab}\tOFFSET {offset[0]} {offset[1]} {offset[2]}")
    lines.append(f"{tab}\tCHANNELS " + ("6 Xposition Yposition Zposition " if depth == 0 else "3 ") + "Zrotation Xrotation Yrotation")
    order.append(name)
    for child in children.get(name, []):
        write(child, depth + 1)
    if not children.get(name):
        lines.extend([f"{tab}\tEnd Site", f"{tab}\t{{", f"{tab}\t\tOFFSET 0 5 0", f"{tab}\t}}"])
    lines.append(f"{tab}}}")
write("Hips", 0)
frames = 60
lines += ["MOTION", f"Frames: {frames}", "Frame Time: 0.0333333"]
for f in range(frames):
    raise_arms = 90 * math.sin(math.pi * f / (frames - 1))
    swing = 30 * math.sin(2 * math.pi * f / 30)
    values = []
    for name in order:
        z = x = 0.0
        if name == "Hips":
            values += [0, 0, 2.0 * f]
        if name == "LeftArm": z = raise_arms
        if name == "RightArm": z = -raise_arms
        if name == "LeftUpLeg": x = swing
        if name == "RightUpLeg": x = -swing
        values += [z, x, 0]
    lines.append(" ".join(f"{v:g}" for v in values))
text = "\n".join(lines) + "\n"
open(sys.argv[1], "w").write(text)
open(sys.argv[2], "w").write("\n".join(text.split("\n")[:-6]) + "\n")
BVH

start_window motion --open "$(windows_path "$character")"
xdotool key Home
await_view_lines 1
mesh_pixels() { count_colour "$mesh_fill" "$vx" "$vy" "$vw" "$vh" "$1"; }
mesh_shown() { [ "$(mesh_pixels "$1")" -gt 5000 ]; }
settle framed mesh_shown && pass "the character's mesh is drawn, framed by Home" \
  || fail "the mesh is not drawn: $(mesh_pixels framed) pixels of its fill"
read -r slider_x1 slider_y slider_x2 < <(sed -nE 's/^  time slider from screen \(([0-9-]+), ([0-9-]+)\) to \(([0-9-]+), [0-9-]+\).*/\1 \2 \3/p' "$out/motion.stdout")
[ -n "${slider_x2:-}" ] && pass "the window says where its time slider lies" || fail "no time slider line"
# Bone names off: the mesh and the bones are what the pictures are for.
xdotool key n

xdotool key ctrl+f
wait_for_line '^Status: Fitted a skeleton' && pass "Ctrl+F fitted a skeleton" || fail "no 'Fitted a skeleton' line"
sleep 0.5
shot fitted
xdotool key ctrl+b
wait_for_line '^Status: Bound 1 mesh' 60 && pass "Ctrl+B bound the character" || fail "no 'Bound 1 mesh' line"
wait_for_line '^Status: Playing Test motion \(733 frames, 30 a second\); Space pauses$' \
  && pass "the test motion plays as soon as the character is bound" || fail "no 'Playing Test motion' line"
wait_for_line '^Status: Test motion: arms up$' && pass "the status line names the part playing" || fail "no 'Test motion: arms up' line"
shot playing-1; sleep 0.5; shot playing-2
changed=$(compare -metric AE "$out/playing-1.png" "$out/playing-2.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 200 ] && pass "the mesh moves while the motion plays ($changed pixels changed in half a second)" \
  || fail "nothing moved while playing: $changed pixels"

# The top of the mesh, in screen rows: the squat brings it down.
mesh_top() {  # shot
  convert "$out/$1.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage -fill black +opaque "$mesh_fill" \
    -fill white -opaque "$mesh_fill" -trim -format '%O' info: | sed -E 's/^\+[0-9]+\+([0-9]+).*/\1/'
}
wait_for_line '^Status: Test motion: squat$' 40 && pass "the squat comes" || fail "no 'Test motion: squat' line"
sleep 1.1
xdotool key space
wait_for_line '^Status: Paused at Frame [0-9]+ of 733 \([0-9.]+ s\): squat$' \
  && pass "Space paused the motion in the squat" || fail "no 'Paused at ... squat' line"
paused=$(tr -d '\r' < "$out/motion.stdout" | sed -nE 's/^Status: Paused at Frame ([0-9]+) of 733.*/\1/p' | tail -1)
sleep 0.5
shot squat
window_picture squat squat-window
rest_top=$(mesh_top fitted) squat_top=$(mesh_top squat)
[ $((squat_top - rest_top)) -gt 40 ] && pass "in the squat the character is lower: its top $((squat_top - rest_top)) pixels down" \
  || fail "the squat did not lower the character: top at $rest_top at rest, $squat_top paused"
sleep 0.6; shot squat-still
still=$(compare -metric AE "$out/squat.png" "$out/squat-still.png" null: 2>&1 || true)
[ "${still%% *}" -eq 0 ] && pass "paused, the view stays still" || fail "the view changed while paused: $still pixels"
# (The strip below shows the squat from the side; turning the view here
# would change its scale, and the rest check compares with the framed view.)

xdotool key Right
wait_for_line "^Status: Frame $((paused + 1)) of 733 \\([0-9.]+ s\\): squat$" && pass "Right steps a frame on" || fail "no 'Frame $((paused + 1))' line"
xdotool key Left; sleep 0.2; xdotool key Left
wait_for_line "^Status: Frame $((paused - 1)) of 733 " && pass "Left steps back" || fail "no 'Frame $((paused - 1))' line"
# A click at the slider's middle: about the middle frame.
xdotool mousemove $(((slider_x1 + slider_x2) / 2)) "$slider_y"; sleep 0.2; xdotool click 1; sleep 0.6
picked=$(tr -d '\r' < "$out/motion.stdout" | sed -nE 's/^Status: Frame ([0-9]+) of 733 .*/\1/p' | tail -1)
[ -n "$picked" ] && [ "$picked" -ge 320 ] && [ "$picked" -le 410 ] && pass "a click on the slider's middle shows frame $picked" \
  || fail "the slider's middle showed frame ${picked:-none}"
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2
xdotool key space
wait_for_line "^Status: Playing Test motion from Frame $picked of 733" && pass "Space plays on from there" || fail "no 'Playing ... from Frame $picked' line"
sleep 0.5
xdotool key Escape
wait_for_line '^Status: Rest pose; the motion stopped$' && pass "Escape stopped the motion" || fail "no 'Rest pose; the motion stopped' line"
rest_again() { [ "$(mesh_pixels "$1")" -eq "$(mesh_pixels fitted)" ]; }
settle rest rest_again && pass "at rest again: the mesh's pixels as before the binding" \
  || fail "not at rest: $(mesh_pixels rest) pixels of fill, $(mesh_pixels fitted) before"

# A motion file, and one that is cut short.
undo_steps() { tr -d '\r' < "$out/motion.stdout" | sed -nE 's/^Document: .*, ([0-9]+) undo steps?,.*/\1/p' | tail -1; }
xdotool key alt+r; sleep 0.4; xdotool key m; sleep 0.4
answer_file_dialog "Apply Motion" "$out/walk.bvh"
wait_for_line '^Status: Playing walk \(60 frames, 30 a second\); Space pauses$' && pass "Rig > Apply motion plays the walk" \
  || fail "no 'Playing walk' line"
grep -q "^Motion 'walk': 60 frames" "$out/motion.stdout" && pass "the run says what the motion's joints move" || fail "no 'Motion 'walk'' line"
steps=$(undo_steps)
xdotool key alt+r; sleep 0.4; xdotool key m; sleep 0.4
answer_file_dialog "Apply Motion" "$out/cut.bvh"
question_appears && pass "a file cut short gets a message box" || fail "no message box for the file cut short"
answer_question Return
grep -q "^workbench: cannot use the motion '.*cut.bvh': line [0-9]*: the file ends after 55 frames of the 60" "$out/motion.stderr" \
  && pass "the message says where the file ends" || fail "no message on stderr for the cut file"
[ "$(undo_steps)" = "$steps" ] && pass "the refused file changed nothing (still $steps undo steps)" || fail "undo steps: $steps before, $(undo_steps) after"

xdotool key ctrl+shift+s
answer_file_dialog "Save As" "$out/animated.glb"
wait_for_line '^Status: Saved .*animated\.glb' && pass "Save As wrote the animated character" || fail "no 'Saved' line"
check_with_validator "$out/animated.glb" "the animated GLB"
python3 - "$out/animated.glb" <<'CHECK' && pass "the saved file's animation is the walk: the hips moved and 21 joints turned, 60 times" \
  || fail "the saved file has no walk animation"
import json, struct, sys
data = open(sys.argv[1], "rb").read()
length = struct.unpack_from("<I", data, 12)[0]
document = json.loads(data[20:20 + length])
walks = [a for a in document["animations"] if a["name"] == "walk"]
assert len(walks) == 1, [a["name"] for a in document["animations"]]
channels = walks[0]["channels"]
assert len(channels) == 22, len(channels)
assert [c["target"]["path"] for c in channels].count("rotation") == 21
for sampler in walks[0]["samplers"]:
    assert sampler["interpolation"] == "LINEAR"
    assert document["accessors"][sampler["input"]]["count"] == 60
CHECK

# The strip: the test motion paused in four of its parts, seen from the
# side (key 2) two notches farther out than framed, so that the walk stays
# in the view; each panel is the view cut round the character (the mesh's
# fill), all of one size, their ground on one line.
xdotool key 2; sleep 0.5
lines=$(view_lines)
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2; xdotool click 5; sleep 0.3; xdotool click 5
await_view_lines $((lines + 2))
xdotool key t
wait_for_line '^Status: Playing Test motion \(733 frames' && pass "T plays the test motion" || fail "T did not play it"
strip=()
for part in "arms up" "elbows bent" "squat" "walking"; do
  parts_seen() { tr -d '\r' < "$out/motion.stdout" | grep -c "^Status: Test motion: $part\$" || true; }
  count=$(parts_seen)
  for _ in $(seq 1 200); do
    [ "$(parts_seen)" -gt "$count" ] && break
    sleep 0.1
  done
  # Into the part's pose; the walk a step in.
  [ "$part" = walking ] && sleep 0.6 || sleep 0.9
  xdotool key space; sleep 0.6
  name="strip-${part// /-}"
  shot "$name"
  convert "$out/$name.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage "$out/$name-view.png"
  strip+=("$name")
  xdotool key space; sleep 0.2
done
# The mesh's box in each view ("W H X Y"); the panels are as wide as the
# widest with a margin, and reach from above the highest to below the lowest.
mesh_box() {
  convert "$out/$1-view.png" -fill black +opaque "$mesh_fill" -fill white -opaque "$mesh_fill" -trim \
    -format '%w %h %X %Y\n' info: | tr -d '+'
}
width=0 top=$vh bottom=0
for name in "${strip[@]}"; do
  read -r w h x y < <(mesh_box "$name")
  [ "$w" -gt "$width" ] && width=$w
  [ "$y" -lt "$top" ] && top=$y
  [ $((y + h)) -gt "$bottom" ] && bottom=$((y + h))
done
margin=24 panels=()
width=$((width + 2 * margin)); top=$((top > margin ? top - margin : 0)); bottom=$((bottom + margin))
for name in "${strip[@]}"; do
  read -r w h x y < <(mesh_box "$name")
  left=$((x + w / 2 - width / 2))
  # (Widened with white first, so that a panel at the view's edge keeps its size.)
  convert "$out/$name-view.png" -bordercolor white -border "${width}x0" \
    -crop "${width}x$((bottom - top))+$((left + width))+${top}" +repage "$out/$name-panel.png"
  panels+=("$out/$name-panel.png")
done
convert "${panels[@]}" -bordercolor '#b0b0b0' -border 1 +append "$out/motion-strip.png" \
  && pass "the strip of four frames: $out/motion-strip.png" || fail "the strip could not be made"

finish_window n
grep -q '^Skeleton: 21 bones$' "$out/motion.txt" && pass "the printed document holds the fitted skeleton" || fail "no 21 bones"
end_test
