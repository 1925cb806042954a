#!/usr/bin/env bash
# Correcting a skeleton's joints by hand, as a person does it, under a
# private Xvfb display with real X input: the window opens an artist's
# character (framed), a drag makes a skeleton over it, Rig > Edit joints (J)
# takes the left button; dragging the left elbow's joint moves it (the
# forearm's joint drawn at its new place, one undo step: Ctrl+Z puts it
# back, Ctrl+Y moves it again); a Shift-drag of the shoulder moves it alone,
# the elbow staying where it was; J again gives the left button back to the
# tool. Then Ctrl+B binds, and the file saved holds the joints where they
# were moved, with a skin the validator passes.
#
# Usage: joint_editing_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

character=$(realpath "$root/../shared/characters/male_base_mesh.glb")
start_window edit --open "Z:${character//\//\\}"
# --open framed the character (1.94 units tall) in the front view.
[ "$(awk -v s="$ppu" 'BEGIN { print (s > 200) }')" = 1 ] && pass "--open framed the character: $ppu pixels per unit" \
  || fail "the character is not framed: $ppu pixels per unit"

# A skeleton from a drag of 2 x 2 units (snapped to the grid of 1) around
# (0, 1): the hip at (0, 1.2), the left shoulder (lShldr's joint) at
# (0.4, 1.66), the elbow (lForearm's) at (0.9, 1.66), the wrist at (1.4, 1.66).
drag -1 2 1 0
settle made near "$joint" 0.9 1.66 && pass "a drag made a skeleton, its left elbow at (0.9, 1.66)" \
  || fail "no joint at (0.9, 1.66) after the drag"

xdotool key j
wait_for_line '^Status: Edit joints: ' && pass "J switched joint editing on" || fail "no 'Edit joints' line"

# The moved joint as the status line says it, against where it was dragged:
# within a pixel of the view.
moved_to() {  # bone u v: the last "Moved bone to (x, y, z)" within a pixel of (u, v, 0)?
  tr -d '\r' < "$out/edit.stdout" | sed -nE "s/^Status: Moved $1 to \\(([-0-9.e]+), ([-0-9.e]+), ([-0-9.e]+)\\).*/\\1 \\2 \\3/p" \
    | tail -1 | awk -v u="$2" -v v="$3" -v s="$ppu" '{ exit !((($1 - u) ^ 2 + ($2 - v) ^ 2) * s * s <= 2 && $3 == 0) }'
}
press_and_drag 0.9 1.66 "$(px 0.9)" "$(py 1.3)"
release
wait_for_line '^Status: Moved lForearm to ' && moved_to lForearm 0.9 1.3 \
  && pass "dragging the elbow's joint moved lForearm to (0.9, 1.3)" || fail "lForearm was not moved to (0.9, 1.3)"
# (The wrist, at x 1.4, lies beyond the framed view; the saved file shows it moved.)
elbow_moved() { near "$joint" 0.9 1.3 "$1" && ! near "$joint" 0.9 1.66 "$1"; }
settle moved elbow_moved && pass "the elbow's joint is drawn where it was dragged" \
  || fail "the moved elbow is not drawn at (0.9, 1.3)"
xdotool key ctrl+z
wait_for_line '^Status: Undid Move Joint$' && pass "Ctrl+Z undid the move in one step" || fail "no 'Undid Move Joint' line"
elbow_back() { near "$joint" 0.9 1.66 "$1" && ! near "$joint" 0.9 1.3 "$1"; }
settle undone elbow_back && pass "after undo the elbow is back at (0.9, 1.66)" || fail "the elbow did not go back"
xdotool key ctrl+y
wait_for_line '^Status: Redid Move Joint$' && settle redone elbow_moved && pass "Ctrl+Y moved it again" \
  || fail "redo did not move the elbow again"

# Shift as the button goes down: the shoulder moves, its child stays.
xdotool mousemove "$(px 0.4)" "$(py 1.66)"; sleep 0.2
xdotool keydown shift
press_and_drag 0.4 1.66 "$(px 0.4)" "$(py 1.8)"
release
xdotool keyup shift
wait_for_line '^Status: Moved lShldr to .*, its children where they were' && moved_to lShldr 0.4 1.8 \
  && pass "a Shift-drag moved lShldr alone, to (0.4, 1.8)" || fail "no Shift-move of lShldr"
shoulder_alone() { near "$joint" 0.4 1.8 "$1" && near "$joint" 0.9 1.3 "$1"; }
settle alone shoulder_alone && pass "the shoulder drawn at (0.4, 1.8), the elbow still at (0.9, 1.3)" \
  || fail "the Shift-move moved the elbow too, or not the shoulder"
window_picture alone joint-editing-window

xdotool key j
wait_for_line '^Status: Edit joints off' && pass "J again: the left button is the tool's" || fail "no 'Edit joints off' line"

xdotool key ctrl+b
wait_for_line '^Status: Bound 1 mesh ' 60 && pass "Ctrl+B bound the character to the corrected skeleton" \
  || fail "no 'Bound 1 mesh' line"
xdotool key ctrl+shift+s
answer_file_dialog "Save As" "$out/edited.glb"
wait_for_line '^Status: Saved .*edited\.glb \(1 skeleton\)$' && pass "saved as edited.glb" || fail "no 'Saved' line"
finish_window

# The saved skeleton's joints where they were moved (world positions from
# the nodes' translations; the front view's skeleton is not turned), and the
# mesh's skin over them.
python3 - "$out/edited.glb" <<'CHECK' && pass "the saved skeleton holds the moved joints, and the mesh's skin uses them" \
  || fail "the saved file does not hold the moved joints"
import json, struct, sys
data = open(sys.argv[1], "rb").read()
length = struct.unpack_from("<I", data, 12)[0]
document = json.loads(data[20:20 + length])
nodes = document["nodes"]
parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
def world(i):
    x = y = z = 0.0
    while i is not None:
        t = nodes[i].get("translation", [0, 0, 0])
        assert "rotation" not in nodes[i] and "scale" not in nodes[i], nodes[i]
        x, y, z, i = x + t[0], y + t[1], z + t[2], parent.get(i)
    return x, y, z
named = {n.get("name"): i for i, n in enumerate(nodes)}
for bone, (u, v) in {"lForearm": (0.9, 1.3), "lShldr": (0.4, 1.8), "lHand": (1.4, 1.3)}.items():
    x, y, z = world(named[bone])
    assert abs(x - u) < 0.01 and abs(y - v) < 0.01 and z == 0, (bone, x, y, z)
mesh_node = next(n for n in nodes if "mesh" in n)
skin = document["skins"][mesh_node["skin"]]
assert named["lForearm"] in skin["joints"]
CHECK
check_with_validator "$out/edited.glb" "the saved file"
end_test
