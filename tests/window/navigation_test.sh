#!/usr/bin/env bash
# Moving the workbench window's view as a person does, on a private Xvfb
# display with real X input (xdotool): wheel turns zoom about the cursor, a
# middle-button drag pans, Home frames everything; the view prints its
# mapping after every move ("View: world origin at screen (X, Y), S pixels
# per unit"), checked against values worked out by hand. Drags after the
# moves must build their skeletons exactly where the box was, and the
# skeletons are drawn where the mapping puts them; zoomed to the limits and
# dragged there, nothing breaks. Then the panel's NumSides
# box: a click, Tab, Ctrl+A and a triple click each select its whole text,
# so what is typed replaces it; Enter writes, Escape restores.
#
# Usage: navigation_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"
start_window navigation --journal
# Where the view started: every expected origin below is relative to it.
ox0=$ox oy0=$oy
[ "$ppu" = 20 ] && pass "the window starts at 20 pixels per unit" || fail "starting scale: $ppu"

# The mapping now, against the one expected: an offset from the start in
# pixels and a scale, written by hand.
expect_mapping() {  # what dx dy scale
  local want
  want=$(awk -v x="$ox0" -v dx="$2" -v y="$oy0" -v dy="$3" 'BEGIN { printf "%s %s", x + dx, y + dy }')
  if [ "$ox $oy $ppu" = "$want $4" ]; then
    pass "$1: world origin at screen ($ox, $oy), $ppu pixels per unit"
  else
    fail "$1: expected origin ($want), $4 pixels per unit; the view printed ($ox, $oy), $ppu"
  fi
}

# wheel <button> <u> <v>: one notch (4 in, 5 out) with the cursor over the
# view point (u, v), then the mapping the view printed.
wheel() {
  local before
  xdotool mousemove "$(px "$2")" "$(py "$3")"; sleep 0.2
  before=$(view_lines)
  xdotool click "$1"
  await_view_lines $((before + 1))
}

# 1. Zoom: each notch scales by 1.25 and keeps the point under the cursor.
#    The point (2, 3) lies 40 pixels right of the origin and 60 up.
#    | notch | cursor over | origin from the start    | scale |
wheel 4 2 3;   expect_mapping "a notch in over (2, 3)" -10 15 25
wheel 4 2 3;   expect_mapping "another notch in there" -22.5 33.75 31.25
wheel 5 2 3;   expect_mapping "a notch out there" -10 15 25
wheel 5 -4 -4; expect_mapping "a notch out over (-4, -4)" -30 35 20

# 2. Pan: a middle-button drag of 70 pixels right and 55 up, in five moves
#    (each printing the view's new place), moves the origin with it.
before=$(view_lines)
xdotool mousemove "$(px 1)" "$(py 1)"; sleep 0.2
xdotool mousedown 2; sleep 0.2
for step in 1 2 3 4 5; do
  xdotool mousemove_relative -- 14 -11; sleep 0.15
done
xdotool mouseup 2
await_view_lines $((before + 5))
expect_mapping "a middle-button pan by (70, -55)" 40 -20 20

# 3. A drag after the moves, in the front view, snapped to the grid: the box
#    (1, 6) to (7, -6) puts the hip at (4, 1.2).
press_and_drag 1 6 "$(px 7)" "$(py -6)"
release
first_skeleton() { near "$joint" 4 1.2 "$1" && near "$joint" 8.2 3.96 "$1" && near "$joint" 4.9 -5.76 "$1"; }
settle moved-1 first_skeleton && pass "the first skeleton is drawn where the moved view's mapping puts it" \
  || fail "first skeleton not drawn at the moved view's pixels"

# 4. The top view (key 1): a notch in over the origin keeps it, then a drag
#    from (3, 8) to (9, 2) of the view: x 3..9, z -8..-2, hip at (6, 0, -5).
xdotool key 1; sleep 0.4
wheel 4 0 0; expect_mapping "top view: a notch in over the origin" 40 -20 25
press_and_drag 3 8 "$(px 9)" "$(py 2)"
release
settle moved-2 near "$joint" 6 5 && pass "top view: the hip is drawn where the zoomed view puts it" \
  || fail "top view: no hip at (6, 0, -5)"

# 5. Home frames both skeletons: in the top view (right x, up -z) their
#    joints span x -0.2 to 10.2 (each is 1.4 box widths wide) and up 0 to 5.
#    The tighter side, 10.4 units across the view less two 24-pixel
#    margins, gives the scale; the box's centre comes to the view's centre.
frame_all() {
  local before
  before=$(view_lines)
  xdotool key Home
  await_view_lines $((before + 1))
}
# expect_framed what left right bottom top: the frame that fits that box.
expect_framed() {
  local verdict
  verdict=$(awk -v w="$vw" -v h="$vh" -v x="$vx" -v y="$vy" -v l="$2" -v r="$3" -v b="$4" -v t="$5" \
    -v ox="$ox" -v oy="$oy" -v s="$ppu" 'function round(v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5) }
    BEGIN {
      fit = (w - 48) / (r - l); if ((h - 48) / (t - b) < fit) fit = (h - 48) / (t - b)
      wantX = x + int(w / 2) + round(-(l + r) / 2 * fit); wantY = y + int(h / 2) + round((b + t) / 2 * fit)
      ok = (s - fit) / fit < 1e-5 && (fit - s) / fit < 1e-5 &&
           ox - wantX <= 1 && wantX - ox <= 1 && oy - wantY <= 1 && wantY - oy <= 1
      printf "%s expected about (%d, %d), %.4f pixels per unit", ok ? "ok" : "no", wantX, wantY, fit }')
  [ "${verdict%% *}" = ok ] && pass "$1: ($ox, $oy), $ppu pixels per unit" \
    || fail "$1: the view printed ($ox, $oy), $ppu; ${verdict#* }"
}
frame_all
expect_framed "Home in the top view fits both skeletons" -0.2 10.2 0 5
ends_shown() { near "$joint" -0.2 0 "$1" && near "$joint" 10.2 5 "$1" && near "$joint" 1.8 5 "$1"; }
settle framed-top ends_shown && pass "framed: the outermost joints are drawn where the new mapping puts them" \
  || fail "framed: the outermost joints are not where the mapping puts them"

# 6. Back to the front view, framed again, then four notches out over the
#    view's centre make room for a small skeleton on the left: the box
#    (-6, 8) to (-4, 4) puts its hip at (-5, 6.4). Framed again, the three
#    are drawn with their names: the small one's crowd of joints shows how
#    labels move away with a leader or stay out.
xdotool key 0; sleep 0.4
frame_all
expect_framed "Home in the front view fits both skeletons" -0.2 10.2 -5.76 5.76
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2
for notch in 1 2 3 4; do
  before=$(view_lines); xdotool click 5; await_view_lines $((before + 1))
done
press_and_drag -6 8 "$(px -4)" "$(py 4)"
release
frame_all
expect_framed "Home fits all three skeletons" -6.4 10.2 -5.76 7.92
xdotool mousemove "$(px 9)" "$(py -5)"; sleep 0.2
small_skeleton() { near "$joint" -5 6.4 "$1" && near "$joint" -6.4 7.32 "$1" && near "$joint" -4.7 4.08 "$1"; }
settle crowded small_skeleton && pass "the small skeleton is drawn where the drag was" \
  || fail "the small skeleton is not where the mapping puts it"
window_picture crowded window-crowded

# 7. Zoomed far out: every skeleton shrinks to a few pixels about the
#    cursor, and the grid thins out instead of turning grey.
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2
for notch in 1 2 3 4 5 6 7 8 9 10 11 12; do
  before=$(view_lines); xdotool click 5; await_view_lines $((before + 1))
done
shot zoomed-out
window_picture zoomed-out window-zoomed-out
grid_pixels=$(count_colour 'rgb(232,232,236)' "$vx" "$vy" "$vw" "$vh" zoomed-out)
major_pixels=$(count_colour 'rgb(205,205,214)' "$vx" "$vy" "$vw" "$vh" zoomed-out)
# Lines at least 12 pixels apart cover at most 2/12 of the view.
[ "$major_pixels" -gt 0 ] && [ $((grid_pixels + major_pixels)) -le $((vw * vh / 6)) ] \
  && pass "zoomed out, the grid stays thin ($((grid_pixels + major_pixels)) grid pixels)" \
  || fail "zoomed out, the grid covers $((grid_pixels + major_pixels)) of $((vw * vh)) pixels"

# 8. To the limits of the scale and back, over the view's centre: 60
#    notches in are more than enough to reach 10000 pixels per unit (from
#    2.8: 1.25^37 would do), 120 out reach 1e-06 (1.25^104 from 10000); the
#    notches beyond change nothing and print nothing. A drag there builds a
#    skeleton some 10^8 units across, and Home frames it with the others.
zoom_to_limit() {  # button notches scale
  xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2
  xdotool click --repeat "$2" --delay 30 "$1"
  for _ in $(seq 1 50); do
    [ "$(last_mapping | cut -d' ' -f3)" = "$3" ] && break
    sleep 0.1
  done
  read_mapping
  [ "$ppu" = "$3" ] && pass "$2 notches: $3 pixels per unit, the limit" \
    || fail "$2 notches: $ppu pixels per unit, not $3"
}
zoom_to_limit 4 60 10000
zoom_to_limit 5 120 1e-06
xdotool mousemove $((vx + vw / 2 - 100)) $((vy + vh / 2 - 100)); sleep 0.2
xdotool mousedown 1; sleep 0.2
xdotool mousemove $((vx + vw / 2 + 100)) $((vy + vh / 2 + 100)); sleep 0.3
release
frame_all
awk -v s="$ppu" 'BEGIN { exit !(s > 1e-6 && s < 1e-5) }' && pass "Home fits the huge skeleton: $ppu pixels per unit" \
  || fail "Home after the huge skeleton: $ppu pixels per unit"

# 9. The panel's NumSides box. The journal lists every value the panel wrote.
#    a: a click selects the text, so 300 replaces 32 (the tool keeps 256);
#    b: after Enter the text is selected again; 7 then Escape restores, and
#       leaving the box with Tab writes nothing;
#    c: Shift+Tab comes back with the text selected: 5 and Tab write 5;
#    d: Ctrl+A after typing at the end selects it all: 300 replaces it;
#    e: so does a triple click (where a double click would take one word).
xdotool mousemove "$bx" "$by" click 1; sleep 0.3
xdotool type 300; xdotool key Return; sleep 0.3
xdotool type 7; xdotool key Escape; sleep 0.2
xdotool key Tab; sleep 0.3
xdotool key shift+Tab; sleep 0.2
xdotool type 5; xdotool key Tab; sleep 0.3
xdotool key shift+Tab; sleep 0.2
xdotool key End; xdotool type 9; xdotool key ctrl+a; xdotool type 300; xdotool key Return; sleep 0.3
xdotool key End space; xdotool type 9; sleep 0.2
xdotool click --repeat 3 --delay 80 1; sleep 0.2
xdotool type 300; xdotool key Return; sleep 0.3
shot panel

finish_window n  # four skeletons, never saved: the question comes, answered No
report="$out/navigation.txt"

writes=$(sed -nE 's/^  put NumSides = "([^"]*)" \(panel\) -> S_OK$/\1/p' "$report" | paste -sd ' ')
[ "$writes" = "300 5 300 300" ] \
  && pass "the panel wrote NumSides 300, 5, 300, 300: each typed value replaced the text" \
  || fail "the panel wrote NumSides: '$writes' (expected '300 5 300 300')"
grep -q '^    NumSides = 256$' "$report" && pass "NumSides typed as 300 reads back as 256" \
  || fail "NumSides at the end: $(grep 'NumSides =' "$report")"

grep -q '^Window closed: 4 skeletons, 4 undo steps, 0 redo steps$' "$report" \
  && pass "four drags: 4 skeletons" || fail "window closed with: $(grep '^Window closed' "$report" || echo nothing)"
hips=$(grep -E '^  hip ' "$report" || true)
while read -r where; do
  grep -q "world $where\$" <<<"$hips" && pass "a hip at $where, where its box put it" \
    || fail "no hip at $where; hips: $hips"
done <<'EOF'
(4.000, 1.200, 0.000)
(6.000, 0.000, -5.000)
(-5.000, 6.400, 0.000)
EOF

end_test
