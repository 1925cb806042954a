#!/usr/bin/env bash
# Binding in the window without freezing it, under a private Xvfb display
# with real X input. The tests' fine character (about 200,000 triangles),
# fitted with Ctrl+F: Ctrl+B starts the binding, whose progress the status
# line counts and a bar in it shows; meanwhile a second Ctrl+B and Ctrl+Z
# are refused politely and Home still frames the view; Escape cancels, and
# the document is as it was (no undo step). Bound again to the end, its
# progress rises step by step. Then an artist's character
# (../shared/characters): fitted and bound, Ctrl+Z undoes the binding in
# one step and Ctrl+Y redoes it; pictures of the bound character from the
# front and the side.
#
# Usage: binding_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

bin=$(dirname "$workbench")
start_display
"$root/build-support/wine-window-run" "$bin/../wine-window-prefix" "$bin/workbench_tests.exe" \
  --gtest_filter=Fit.CharactersForTheWindowTests >"$out/characters.txt" 2>&1 \
  || { cat "$out/characters.txt"; echo "FAIL: the characters could not be written"; exit 1; }
fine="$bin/characters/fine-character.gltf"

bar_fill='rgb(48,150,250)'
progress='^Status: Binding with automatic weights: [0-9]+% \(Esc cancels\)$'
stdout_lines() { tr -d '\r' < "$out/$session.stdout"; }
last_counts() { stdout_lines | grep '^Document: ' | tail -1; }
# The lines printed after the last line matching a pattern.
lines_after() { stdout_lines | awk -v p="$1" '$0 ~ p { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; i++) print line[i] }'; }

start_window fine --open "Z:${fine//\//\\}"
xdotool key ctrl+f
wait_for_line '^Status: Fitted a skeleton$' 60 && pass "Ctrl+F fitted the fine character" || fail "no 'Fitted a skeleton' line"
# The counts come on the line after the status: wait for them too.
wait_for_line '^Document: 1 skeleton, 1 undo step, ' || true
counts_before=$(last_counts)

# Everything at once, quicker than the binding: the window reads each key
# as it comes, while the binding runs on.
xdotool key --delay 80 ctrl+b ctrl+b ctrl+z Home Escape
wait_for_line '^Status: Binding cancelled: the document is as it was$' 30 \
  && pass "Escape cancelled the binding" || fail "no 'Binding cancelled' line"
started=$(lines_after '^Status: Fitted a skeleton$')
grep -qE "$progress" <<<"$started" && pass "the status line said how far the binding was" || fail "no progress line"
grep -qx 'Status: Cannot bind again while binding: wait for it, or press Esc to cancel it' <<<"$started" \
  && pass "a second Ctrl+B was refused while binding" || fail "no refusal of the second Bind"
grep -qx 'Status: Cannot undo while binding: wait for it, or press Esc to cancel it' <<<"$started" \
  && pass "Ctrl+Z was refused while binding" || fail "no refusal of Undo"
grep -qx 'Status: Framed everything' <<<"$started" && pass "Home framed the view while the binding ran" \
  || fail "the window did not answer Home while binding"
! grep -q '^Status: Bound ' <<<"$started" && pass "nothing was bound" || fail "the cancelled binding bound"
sleep 0.5
[ "$(last_counts)" = "$counts_before" ] && pass "the document is as it was: $counts_before" \
  || fail "the document changed: $(last_counts), not $counts_before"

# The whole binding, watched: the bar in the status line, the percentage
# rising.
xdotool key ctrl+b
# The bar's filled part, in the status line at the window's foot, once the
# binding is under way.
eval "$(xdotool getwindowgeometry --shell "$window")"
bar_filled() { [ "$(count_colour "$bar_fill" "$X" $((Y + HEIGHT - 24)) "$WIDTH" 24 "$1")" -gt 0 ]; }
under_way() { lines_after '^Status: Binding cancelled' | grep -qE '^Status: Binding with automatic weights: [1-9][0-9]*%'; }
for _ in $(seq 1 50); do under_way && break; sleep 0.1; done
settle binding bar_filled && pass "a progress bar in the status line fills" || fail "no progress bar filling in the status line"
window_picture binding binding-window
wait_for_line '^Status: Bound 1 mesh \([0-9]+ triangles\) with automatic weights' 120 \
  && pass "Ctrl+B bound the fine character" || fail "no 'Bound 1 mesh' line"
steps=$(lines_after '^Status: Binding cancelled' | grep -E "$progress" | sort -u | wc -l)
[ "$steps" -ge 3 ] && pass "the progress rose in $steps steps" || fail "only $steps progress steps"
finish_window n

# An artist's character: fit, bind, undo and redo.
character=$(realpath "$root/../shared/characters/cesium_man.glb")
start_window shared --open "Z:${character//\//\\}"
xdotool key ctrl+f
wait_for_line '^Status: Fitted a skeleton' 60 && pass "Ctrl+F fitted the artist's character" || fail "no fit line"
xdotool key ctrl+b
wait_for_line '^Status: Bound 1 mesh' 60 && pass "Ctrl+B bound the artist's character" || fail "no 'Bound' line"
sleep 0.5
shot bound
window_picture bound bound-window
# The same from its left side (view type 3), framed again as Open framed it.
xdotool key 3
wait_for_line '^Status: Looking ' && pass "the side view" || fail "no side view"
joints_drawn() { [ "$(count_colour "$joint" "$vx" "$vy" "$vw" "$vh" "$1")" -gt 100 ]; }
settle side joints_drawn && pass "the fitted skeleton is drawn in the side view" || fail "no joints in the side view"
window_picture side side-window
xdotool key 0
xdotool key ctrl+z
wait_for_line '^Status: Undid Bind$' && pass "Ctrl+Z undid the binding in one step" || fail "no 'Undid Bind' line"
xdotool key ctrl+y
wait_for_line '^Status: Redid Bind$' && pass "Ctrl+Y bound it again" || fail "no 'Redid Bind' line"
finish_window n
end_test
