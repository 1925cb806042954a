#!/usr/bin/env bash
# The window under a disorderly hand: a fixed run number drives thousands of random
# X events through xdotool on a private Xvfb display (moves, left drags inside
# and beyond the view, right clicks during drags, wheel turns, middle-button
# pans, the keys 0-6, N, S, Home, Ctrl+Z and Ctrl+Y, and typing into the
# panel's boxes). Then:
#  - the process is alive, and a normal drag still builds exactly one
#    skeleton, where it was dragged (no capture left stuck);
#  - undoing all the way back empties the document, and redoing all the way
#    forward gives the same document as before the undos (saved before and
#    after, byte for byte);
#  - Alt+F4 asks nothing (the document is as saved) and the exit code is 0.
# The run number is printed; the same number replays the same events.
#
# Usage: monkey_test.sh <workbench.exe> <output-dir> [run-number] [events]
set -euo pipefail
run=${3:-20261212}
events=${4:-2000}
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"
echo "monkey run $run, $events events (replay: monkey_test.sh <workbench.exe> <dir> $run $events)"

# A generator of our own, so that a run number gives the same events on any machine.
state=$run
random() {  # n: the next number in 0..n-1, in $r
  state=$(((state * 1103515245 + 12345) & 0x7fffffff))
  r=$(((state >> 8) % $1))
}

start_window monkey
readarray -t boxes < <(sed -nE 's/^  panel box [A-Za-z]+ at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2/p' "$out/monkey.stdout")
# The panel's area, right of the view.
px0=$((vx + vw)); pw=240

in_view() { random "$vw"; x=$((vx + r)); random "$vh"; y=$((vy + r)); }
anywhere() { random 1280; x=$r; random 1000; y=$r; }  # during a drag: beyond the window too
keys=(0 1 2 3 4 5 6 n s Home ctrl+z ctrl+y)

# The events are written down first (the file shows what was done), then done.
plan="$out/monkey-events.txt"
: > "$plan"
for ((event = 0; event < events; event++)); do
  random 100
  if ((r < 30)); then
    in_view; echo "mousemove $x $y" >> "$plan"
  elif ((r < 45)); then  # a left drag, released anywhere
    in_view; line="mousemove $x $y mousedown 1"
    random 4; for ((step = 0; step <= r; step++)); do
      if ((step % 2)); then anywhere; else in_view; fi; line+=" mousemove $x $y"; done
    echo "$line mouseup 1" >> "$plan"
  elif ((r < 52)); then  # a right click during a drag
    in_view; line="mousemove $x $y mousedown 1"; in_view
    echo "$line mousemove $x $y click 3 mouseup 1" >> "$plan"
  elif ((r < 64)); then  # a wheel turn, towards or away
    in_view; random 2; echo "mousemove $x $y click $((4 + r))" >> "$plan"
  elif ((r < 72)); then  # a middle-button pan
    in_view; line="mousemove $x $y mousedown 2"; in_view
    echo "$line mousemove $x $y mouseup 2" >> "$plan"
  elif ((r < 90)); then
    random ${#keys[@]}; echo "key ${keys[$r]}" >> "$plan"
  else  # typing into one of the panel's boxes
    random ${#boxes[@]}; read -r x y <<<"${boxes[$r]}"; line="mousemove $x $y click 1 type "
    random 5; text=$((r * 37 + 1)); random 3; ((r == 0)) && text+=".5"
    random 4; ends=(Return Tab Escape "")
    echo "$line $text ${ends[$r]:+key ${ends[$r]}}" >> "$plan"
  fi
done

# Done a batch at a time, one xdotool for each (a process per event would
# take most of the test's time), the workbench looked for after each batch.
# A batch ends after at most ten events, and at typing, which takes the
# rest of its xdotool's words as its text.
batch_size=10
done_events=0
batch_start=1
commands=()
while read -r line; do
  # shellcheck disable=SC2206
  commands+=($line)
  done_events=$((done_events + 1))
  ((done_events - batch_start + 1 < batch_size)) && [[ $line != *" type "* ]] && continue
  xdotool "${commands[@]}"
  commands=()
  sleep 0.05
  if ! kill -0 "$wine_pid" 2>/dev/null; then
    fail "the workbench ended during events $batch_start to $done_events (lines of $plan)"
    break
  fi
  batch_start=$((done_events + 1))
done < "$plan"
((${#commands[@]} == 0)) || xdotool "${commands[@]}"
xdotool mouseup 1 mouseup 2 mouseup 3; sleep 1
shot after-monkey
kill -0 "$wine_pid" 2>/dev/null && pass "alive after $done_events random events" || { fail "the workbench is gone"; end_test; }

last_counts() { tr -d '\r' < "$out/monkey.stdout" | sed -nE 's/^Document: (.*)$/\1/p' | tail -1; }
skeletons() { sed -E 's/^([0-9]+) skeletons?,.*/\1/' <<<"$(last_counts)"; }
undo_steps() { sed -E 's/^[0-9]+ skeletons?, ([0-9]+) undo steps?,.*/\1/' <<<"$(last_counts)"; }
redo_steps() { sed -E 's/.*, ([0-9]+) redo steps?$/\1/' <<<"$(last_counts)"; }
wait_counts() {  # expected counts text
  local i
  for i in $(seq 1 50); do [ "$(last_counts)" = "$1" ] && return 0; sleep 0.2; done
  return 1
}
plural() { [ "$1" = 1 ] && echo "$1 $2" || echo "$1 $2s"; }
counts_text() { echo "$(plural "$1" skeleton), $(plural "$2" 'undo step'), $(plural "$3" 'redo step')"; }

# A drag by screen pixels, from corner to corner in steps.
drag_pixels() {  # x1 y1 x2 y2
  xdotool mousemove "$1" "$2"; sleep 0.2; xdotool mousedown 1; sleep 0.2
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)); sleep 0.2; xdotool mousemove "$3" "$4"; sleep 0.3
  release
}
mid_x=$((vx + vw / 2)); mid_y=$((vy + vh / 2))

# A drag that gives the view the focus, then the front view with snap off.
before=$(skeletons); undone_before=$(undo_steps)
drag_pixels $((mid_x - 40)) $((mid_y - 40)) $((mid_x + 40)) $((mid_y + 40))
wait_counts "$(counts_text $((before + 1)) $((undone_before + 1)) 0)" \
  && pass "a drag after the monkey builds one skeleton ($(last_counts))" || fail "after a drag: $(last_counts), $before skeletons before"
xdotool key 0; sleep 0.3
snap=$(tr -d '\r' < "$out/monkey.stdout" | sed -nE 's/^Status: Snap (on|off)$/\1/p' | tail -1)
[ "${snap:-on}" = on ] && { xdotool key s; sleep 0.3; }
read_mapping
echo "view after the monkey: origin at screen ($ox, $oy), $ppu pixels per unit"
# A box of 120 x 200 pixels about the view's middle: its corners in world
# units as the view maps them, and the hip the tool puts at the centre of
# the box, a tenth of its height above.
x1=$((mid_x - 60)); y1=$((mid_y - 100)); x2=$((x1 + 120)); y2=$((y1 + 200))
read -r hip_x hip_y < <(awk -v ox="$ox" -v oy="$oy" -v s="$ppu" -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" \
  'BEGIN { u1 = (x1 - ox) / s; u2 = (x2 - ox) / s; v1 = (oy - y1) / s; v2 = (oy - y2) / s;
           printf "%.6f %.6f\n", (u1 + u2) / 2, (v1 + v2) / 2 + 0.1 * (v1 - v2) }')
count=$(skeletons); undone_before=$(undo_steps)
drag_pixels "$x1" "$y1" "$x2" "$y2"
wait_counts "$(counts_text $((count + 1)) $((undone_before + 1)) 0)" && pass "a normal drag builds exactly one skeleton" \
  || fail "after the normal drag: $(last_counts), $count skeletons before"

# Saved, undone all the way, redone all the way, saved again.
xdotool key ctrl+shift+s
answer_file_dialog "Save As" "$out/before-undo.gltf"
wait_for_line '^Status: Saved .*before-undo' || fail "no save before the undos"
counts=$(last_counts); steps=$(undo_steps)
for ((i = 0; i < steps; i++)); do xdotool key ctrl+z; sleep 0.05; done
wait_counts "$(counts_text 0 0 "$steps")" && pass "$steps undos leave an empty document" \
  || fail "after $steps undos: $(last_counts)"
for ((i = 0; i < steps; i++)); do xdotool key ctrl+y; sleep 0.05; done
wait_counts "$counts" && pass "$steps redos give back $counts" || fail "after $steps redos: $(last_counts), not $counts"
xdotool key ctrl+shift+s
answer_file_dialog "Save As" "$out/after-redo.gltf"
wait_for_line '^Status: Saved .*after-redo' || fail "no save after the redos"
cmp -s "$out/before-undo.gltf" "$out/after-redo.gltf" && pass "the document after the redos is the one before the undos, byte for byte" \
  || fail "the document after the redos differs from the one before the undos"

finish_window
# The last root is the normal drag's (roots print in the order they were made).
read -r got_x got_y < <(hips_in monkey | tail -1 | sed -E 's/.*world \(([^,]+), ([^,]+), [^)]+\)$/\1 \2/')
awk -v a="$got_x" -v b="$got_y" -v x="$hip_x" -v y="$hip_y" 'BEGIN {
  tol = 0.0006 + 1e-5 * (x < 0 ? -x : x) + 1e-5 * (y < 0 ? -y : y);
  exit !((a - x < tol && x - a < tol) && (b - y < tol && y - b < tol)) }' \
  && pass "the normal drag's hip is where its box says: ($got_x, $got_y)" \
  || fail "the normal drag's hip is at ($got_x, $got_y), its box says ($hip_x, $hip_y)"

end_test
