#!/usr/bin/env bash
# The workbench window driven as a person drives it: on a private Xvfb
# display, with real X input from xdotool. Three drags (the second in the top
# view, the third released outside the window), two undos and a redo, two
# property edits, a release with no press, a drag cancelled by the second
# button, then Alt+F4. Screenshots (ImageMagick) are checked where a fault
# would show: the preview disc's red while the button is held, bones and no
# disc after the release. Then the printed document: exactly two skeletons,
# each where its drag was.
#
# Usage: window_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"
start_window window --journal --gltf "Z:$out/window.gltf"

disc_in_box() { near "$disc_red" -10 0 "$1" && near "$disc_red" -4 0 "$1" && near "$disc_red" -7 6 "$1"; }
first_skeleton() {  # hip at (-7, 1.2), a foot, a hand and a shin where the box puts them
  near "$joint" -7 1.2 "$1" && near "$joint" -6.1 -5.76 "$1" && near "$joint" -11.2 3.96 "$1" &&
    near "$bone" -6.1 -4.26 "$1"
}
top_view_hip() { near "$joint" 6 5 "$1"; }

# 1: front view, (-10, 6) to (-4, -6): a box 6 x 12 around (-7, 0).
press_and_drag -10 6 "$(px -4)" "$(py -6)"
settle held-1 disc_shown && pass "preview disc drawn while the button is held ($(red_in_view held-1) red pixels)" \
  || fail "no preview disc while held ($(red_in_view held-1) red pixels)"
disc_in_box held-1 && pass "disc inscribed in the dragged box: its sides at x -10 and -4, its top at y 6" \
  || fail "disc not inscribed in the dragged box"
release
settle released-1 no_disc && pass "no disc after the release" \
  || fail "disc left on screen after the release ($(red_in_view released-1) red pixels)"
settle released-1 first_skeleton && pass "bones and joints drawn where the box puts them (hip at (-7, 1.2))" \
  || fail "first skeleton not drawn where it was dragged"

# 2: the top view (key 1): right is +x, up is -z. (3, 8) to (9, 2) in the
# view: x 3..9, z -8..-2, so the hip stands at (6, 0, -5).
xdotool key 1; sleep 0.4
press_and_drag 3 8 "$(px 9)" "$(py 2)"
release
settle released-2 top_view_hip && pass "top view: hip drawn where the drag was" || fail "top view: no hip at (6, 0, -5)"

# 3: front view again, released outside the window (beyond its right edge).
xdotool key 0; sleep 0.4
press_and_drag 2 -4 1200 "$(py -12)"
shot held-3
# The window alone, for the README.
window_picture held-3 window
release

# Undo twice, redo once: the first two skeletons stay.
xdotool key ctrl+z; sleep 0.4
xdotool key ctrl+z; sleep 0.4
xdotool key ctrl+y; sleep 0.4

# NumSides: type 300 into its box; the tool keeps 256.
xdotool mousemove "$bx" "$by" click 1; sleep 0.3
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace 3 0 0 Return; sleep 0.5
# Corvalish: one click on its check box turns it off.
xdotool mousemove "$cx" "$cy" click 1; sleep 0.5
shot property

# A release with no press, and a drag that the second button cancels: no
# new skeleton, so the redo step survives.
xdotool mousemove "$(px 5)" "$(py -5)"; sleep 0.2
xdotool mouseup 1; sleep 0.3
press_and_drag 5 -5 "$(px 8)" "$(py -10)"
xdotool mousedown 3; sleep 0.3
xdotool mouseup 3; sleep 0.2
release
settle cancelled no_disc && pass "the second button cancels the drag: no disc" \
  || fail "cancelled drag left the disc ($(red_in_view cancelled) red pixels)"

finish_window
report="$out/window.txt"
grep -q '^Window closed: 2 skeletons, 2 undo steps, 1 redo step$' "$report" \
  && pass "three drags, two undos, a redo: 2 skeletons, 2 undo steps, 1 redo step" \
  || fail "window closed with: $(grep '^Window closed' "$report" || echo nothing)"
hips=$(grep -E '^  hip ' "$report" || true)
[ "$(grep -c . <<<"$hips")" -eq 2 ] && pass "the document holds two skeletons" || fail "skeleton roots: $hips"
grep -q 'world (-7.000, 1.200, 0.000)$' <<<"$hips" && pass "first skeleton's hip at (-7, 1.2, 0)" \
  || fail "first skeleton not where its drag was"
grep -q 'world (6.000, 0.000, -5.000)$' <<<"$hips" && pass "second skeleton's hip at (6, 0, -5)" \
  || fail "second skeleton not where its drag was"
grep -q '^Skeleton: 42 bones$' "$report" && pass "42 bones" || fail "bone count: $(grep '^Skeleton:' "$report")"
grep -q '^    NumSides = 256$' "$report" && pass "NumSides typed as 300 reads back as 256" \
  || fail "NumSides after the edit: $(grep 'NumSides =' "$report")"
grep -q '^    Corvalish = False$' "$report" && pass "Corvalish unchecked: False" \
  || fail "Corvalish after the click: $(grep 'Corvalish =' "$report")"
# The journal tells the window's events as it tells a replayed gesture's: the
# three releases (one outside the window) and the panel's two writes.
[ "$(grep -c -E '^  OnButtonUp\(view 0, view type [0-9]\) -> S_OK$' "$report")" -eq 3 ] \
  && pass "the journal marks the three button-ups" \
  || fail "button-up events in the journal: $(grep -c 'OnButtonUp(' "$report")"
grep -q -E '^  put NumSides = "300" \(panel\) -> S_OK$' "$report" && pass "the journal marks the panel's NumSides write" \
  || fail "panel writes in the journal: $(grep 'put ' "$report" || echo none)"
# On closing, the export files asked for are written, as in batch mode.
grep -q '"name":"Skeleton 2"' "$out/window.gltf" 2>/dev/null && pass "the glTF file holds both skeletons" \
  || fail "no glTF file with two skeletons"

end_test
