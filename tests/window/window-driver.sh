# The workbench window driven as a person drives it: sourced by the window
# tests. A private Xvfb display, the window started on it through
# wine-window-run, real X input from xdotool, screenshots from ImageMagick.
#
# A test sets `here` to its folder and sources this with its own arguments,
# <workbench.exe> <output-dir> (which is emptied of the last run's files):
#
#   . "$here/window-driver.sh" "$@"
#
# then calls start_window with a session name and the workbench's arguments;
# px/py turn view units into screen pixels, and finish_window closes the
# window and checks its exit code.

workbench=$(realpath "$1")
out=$(realpath -m "$2")
root=$(realpath "$here/../..")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt "$out"/*.stdout "$out"/*.stderr "$out"/*.gltf "$out"/*.glb "$out"/*.svg "$out"/*.bvh

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The tools the window tests need, installed when missing.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
  bash "$root/build-support/install-packages.sh" xvfb xdotool imagemagick
fi

xvfb_pid=
wine_pid=
stop_window_processes() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap stop_window_processes EXIT

# A display of our own: Xvfb picks a free number and writes it to fd 3.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -s "$out/display" ] && break; sleep 0.2; done
  [ -s "$out/display" ] || { echo "FAIL: Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '\n' < "$out/display")"
  echo "display $DISPLAY"
}

# Starts the window with these arguments (after --window), its output in
# $out/<session>.stdout and .stderr, and reads where its view and boxes lie.
session=window
start_window() {  # session-name args...
  session=$1
  shift
  [ -n "$xvfb_pid" ] || start_display
  WINE_WINDOW_NO_WM=1 "$root/build-support/wine-window-run" "$(dirname "$workbench")/../wine-window-prefix" \
    "$workbench" --window "$@" >"$out/$session.stdout" 2>"$out/$session.stderr" &
  wine_pid=$!
  # The window prints where its view lies once it is open (the first run
  # creates the Wine prefix, which takes a while).
  for _ in $(seq 1 600); do
    grep -q '^Window: ' "$out/$session.stdout" 2>/dev/null && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.5
  done
  local layout
  layout=$(grep '^Window: ' "$out/$session.stdout" || true)
  [ -n "$layout" ] || { echo "FAIL: the window did not open"; cat "$out/$session.stdout" "$out/$session.stderr"; exit 1; }
  echo "$layout"
  # "... view 0 of 716 x 638 pixels at screen (46, 74), ..."
  read -r vw vh vx vy < <(sed -E 's/.* of ([0-9]+) x ([0-9]+) pixels at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2 \3 \4/' <<<"$layout")
  read_mapping
  read -r bx by < <(sed -nE 's/^  panel box NumSides at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2/p' "$out/$session.stdout")
  read -r cx cy < <(sed -nE 's/^  panel box Corvalish at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2/p' "$out/$session.stdout")
  window=$(xdotool search --sync --name 'Tarsiven workbench$' | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# The view's mapping as last printed, by the "Window:" line at the start or
# a "View:" line after a move: "... world origin at screen (404, 393), 20
# pixels per unit" (each number the shortest decimal that reads back).
mapping_pattern='world origin at screen \(([-0-9.e+]+), ([-0-9.e+]+)\), ([-0-9.e+]+) pixels per unit'
last_mapping() { grep -E '^(Window|View): ' "$out/$session.stdout" | tail -1 | sed -E "s/.*$mapping_pattern.*/\1 \2 \3/"; }
read_mapping() { read -r ox oy ppu < <(last_mapping); }
view_lines() { grep -c '^View: ' "$out/$session.stdout" || true; }

# Waits until the window has printed n "View:" lines in all (a move
# answered), for a few seconds at most; then reads the mapping.
await_view_lines() {  # n
  for _ in $(seq 1 50); do
    [ "$(view_lines)" -ge "$1" ] && break
    sleep 0.1
  done
  read_mapping
}

# Screen pixel of a point in the view's own right/up units, rounded.
px() { awk -v o="$ox" -v u="$1" -v s="$ppu" 'BEGIN { printf "%.0f", o + u * s }'; }
py() { awk -v o="$oy" -v v="$1" -v s="$ppu" 'BEGIN { printf "%.0f", o - v * s }'; }

# Press at view point (u1, v1), move to screen pixel (x2, y2) in steps.
press_and_drag() {
  local u1=$1 v1=$2 x2=$3 y2=$4 x1 y1 i
  x1=$(px "$u1"); y1=$(py "$v1")
  xdotool mousemove "$x1" "$y1"; sleep 0.2
  xdotool mousedown 1; sleep 0.2
  for i in 1 2 3 4; do
    xdotool mousemove $((x1 + (x2 - x1) * i / 4)) $((y1 + (y2 - y1) * i / 4)); sleep 0.15
  done
  sleep 0.4
}
release() { xdotool mouseup 1; sleep 0.6; }
# A whole drag from view point to view point.
drag() { press_and_drag "$1" "$2" "$(px "$3")" "$(py "$4")"; release; }
shot() { import -window root "$out/$1.png"; }
# The window alone, cut from a screenshot.
window_picture() {  # shot name, picture name
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$out/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$2.png"
}

# Pixels of exactly this colour in the view (or in a box around a point).
count_colour() {  # colour x y w h shot
  convert "$out/$6.png" -crop "$4x$5+$2+$3" +repage -fill black +opaque "$1" -fill white -opaque "$1" \
    -format '%[fx:round(mean*w*h)]' info:
}
near() {  # colour u v shot: is the colour within 3 pixels of the view point?
  local n
  n=$(count_colour "$1" $(($(px "$2") - 3)) $(($(py "$3") - 3)) 7 7 "$4")
  [ "$n" -gt 0 ]
}
disc_red='rgb(255,0,0)'
joint='rgb(20,40,110)'
bone='rgb(30,70,160)'

# The window paints on its own time: a check looks at fresh screenshots
# until it holds, for a few seconds at most.
settle() {  # name check [args...]: the check gets the shot's name last
  local name=$1 try
  shift
  for try in $(seq 1 12); do
    shot "$name"
    "$@" "$name" && return 0
    sleep 0.3
  done
  return 1
}

red_in_view() { count_colour "$disc_red" "$vx" "$vy" "$vw" "$vh" "$1"; }
disc_shown() { [ "$(red_in_view "$1")" -gt 200 ]; }
no_disc() { [ "$(red_in_view "$1")" -eq 0 ]; }

# Waits for a line matching the pattern on the session's stdout.
wait_for_line() {  # pattern [seconds]
  local i
  for i in $(seq 1 $((${2:-10} * 5))); do
    tr -d '\r' < "$out/$session.stdout" | grep -q -E "$1" && return 0
    sleep 0.2
  done
  return 1
}

# Waits for a top-level window whose title matches, and prints its id.
wait_for_window() {  # title-pattern
  local i id
  for i in $(seq 1 50); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.2
  done
  return 1
}

# Answers the standard file dialog with this title: a full path typed into
# its file-name box (as Wine sees the file: Z: and backslashes), then Enter.
answer_file_dialog() {  # title path
  local dialog
  dialog=$(wait_for_window "^$1\$") || { fail "no '$1' dialog"; return 0; }
  xdotool windowfocus --sync "$dialog" 2>/dev/null; sleep 0.4
  xdotool key ctrl+a BackSpace; sleep 0.1
  xdotool type --delay 15 "Z:${2//\//\\}"; sleep 0.2
  xdotool key Return; sleep 0.8
}

# Answers a message box (titled just "Tarsiven workbench") with a key: the
# first letter of a button, Escape, or Return for a box with only OK; then
# waits until that box has gone, so that the next one asked about is new.
answer_question() {  # y | n | Escape | Return
  local box
  box=$(wait_for_window '^Tarsiven workbench$') || { fail "no question asked"; return 0; }
  xdotool windowfocus --sync "$box" 2>/dev/null; sleep 0.3
  xdotool key "$1"
  for _ in $(seq 1 25); do
    xdotool search --onlyvisible --name '^Tarsiven workbench$' 2>/dev/null | grep -qx "$box" || break
    sleep 0.2
  done
  sleep 0.3
}

# Does a message box come (within the ten seconds wait_for_window allows)?
question_appears() { wait_for_window '^Tarsiven workbench$' >/dev/null; }

# Is a message box showing? Looked for a second and a half, for the checks
# that none is asked (question_appears waits longer for one that must come).
question_showing() {
  local try
  for try in $(seq 1 15); do
    xdotool search --onlyvisible --name '^Tarsiven workbench$' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The window's title, as the frame shows it.
window_title() { xdotool getwindowname "$window"; }

# Alt+F4 with the cursor over the view's middle (after far pans the world
# origin may lie off screen).
press_close() {
  xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)); sleep 0.2
  xdotool key alt+F4; sleep 0.6
}

# Closes with Alt+F4 (answering a question when given one), waits for the
# process and checks its exit code; the report goes to $out/<session>.txt.
finish_window() {  # [answer]
  press_close
  [ -n "${1-}" ] && answer_question "$1"
  await_exit 0
}

# Waits for the process to end and checks its exit code; the report goes to
# $out/<session>.txt.
await_exit() {  # expected-code
  local rc=0
  for _ in $(seq 1 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$wine_pid" 2>/dev/null; then
    rc=timeout
    kill "$wine_pid" 2>/dev/null
  else
    wait "$wine_pid" || rc=$?
  fi
  wine_pid=
  [ "$rc" = "$1" ] && pass "$session: the window closed, exit code $1" || fail "$session: on closing: exit code $rc, not $1"
  tr -d '\r' < "$out/$session.stdout" > "$out/$session.txt"
}

# The roots of the printed document, one line each.
hips_in() { grep -E '^  hip ' "$out/$1.txt" || true; }

# The Khronos validator reads a saved file: no errors, no warnings (a
# failure when it is not installed).
validator="$root/build/node-tools/node_modules"
check_with_validator() {  # file what
  if [ ! -d "$validator/gltf-validator" ]; then
    fail "the glTF validator is not installed in $validator (tests/tools/install-gltf-validator.sh)"
  elif node "$root/tests/tools/validate-gltf.js" "$validator" "$1"; then
    pass "$2 passes the glTF validator"
  else
    fail "the glTF validator rejects $2"
  fi
}

# Ends the test: what failed, and where the evidence is.
end_test() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed; screenshots and output in $out"
    for f in "$out"/*.txt "$out"/*.stderr; do [ -f "$f" ] && { echo "--- $f"; cat "$f"; }; done
    exit 1
  fi
  echo "all checks passed; screenshots in $out"
}
