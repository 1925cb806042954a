# The workbench window on a private Xvfb display, for the window tests to
# drive with real X input (xdotool) and look at (ImageMagick): sourced, not
# run, by a test in this folder that sets `here` to it, with the test's own
# arguments, <workbench.exe> <output-dir>:
#
#   . "$here/window_session.sh" "$@"
#   start_window "$workbench" --journal
#
# Afterwards: the view's geometry (vw vh vx vy), the panel's boxes
# (bx by: NumSides, cx cy: Corvalish), the view's mapping (ox oy ppu, read
# again with read_mapping after the view moved), and helpers to check, press,
# shoot and close.

workbench=$(realpath "$1")
out=$(realpath -m "$2")
root=$(realpath "$here/../..")
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt

# The tools the window tests need, installed when missing.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
  bash "$root/build-support/install-packages.sh" xvfb xdotool imagemagick
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

xvfb_pid=
wine_pid=
cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  return 0
}
trap cleanup EXIT

# start_window <workbench.exe> [options...]: a display of our own (Xvfb
# picks a free number and writes it to fd 3), then the window on it, its
# stdout in $out/stdout.txt.
start_window() {
  local workbench=$1
  shift
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 50); do [ -s "$out/display" ] && break; sleep 0.2; done
  [ -s "$out/display" ] || { echo "FAIL: Xvfb did not start"; cat "$out/xvfb.log"; exit 1; }
  export DISPLAY=":$(tr -d '\n' < "$out/display")"
  echo "display $DISPLAY"

  WINE_WINDOW_NO_WM=1 "$root/build-support/wine-window-run" "$(dirname "$workbench")/../wine-window-prefix" \
    "$workbench" --window "$@" >"$out/stdout.txt" 2>"$out/stderr.txt" &
  wine_pid=$!

  # The window prints where its view lies once it is open (the first run
  # creates the Wine prefix, which takes a while).
  for _ in $(seq 1 600); do
    grep -q '^Window: ' "$out/stdout.txt" 2>/dev/null && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.5
  done
  layout=$(grep '^Window: ' "$out/stdout.txt" || true)
  [ -n "$layout" ] || { echo "FAIL: the window did not open"; cat "$out/stdout.txt" "$out/stderr.txt"; exit 1; }
  echo "$layout"
  # "... view 0 of 716 x 638 pixels at screen (46, 74), ..."
  read -r vw vh vx vy < <(sed -E 's/.* of ([0-9]+) x ([0-9]+) pixels at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2 \3 \4/' <<<"$layout")
  read -r bx by < <(sed -nE 's/^  panel box NumSides at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2/p' "$out/stdout.txt")
  read -r cx cy < <(sed -nE 's/^  panel box Corvalish at screen \(([0-9-]+), ([0-9-]+)\).*/\1 \2/p' "$out/stdout.txt")
  read_mapping

  window=$(xdotool search --sync --name 'Tarsiven workbench' | head -1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# The view's mapping as last printed, by the "Window:" line at the start or
# a "View:" line after a move: "... world origin at screen (404, 393), 20
# pixels per unit" (each number the shortest decimal that reads back).
mapping_pattern='world origin at screen \(([-0-9.e+]+), ([-0-9.e+]+)\), ([-0-9.e+]+) pixels per unit'
last_mapping() { grep -E '^(Window|View): ' "$out/stdout.txt" | tail -1 | sed -E "s/.*$mapping_pattern.*/\1 \2 \3/"; }
read_mapping() { read -r ox oy ppu < <(last_mapping); }
view_lines() { grep -c '^View: ' "$out/stdout.txt" || true; }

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

# Press at view point (u1, v1), move to the screen pixel (x2, y2) in steps.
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

# Alt+F4, then the exit code in rc ("timeout" if the window stays) and the
# output without its Windows line ends in $out/report.txt.
close_window() {
  xdotool key alt+F4
  for _ in $(seq 1 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  rc=0
  if kill -0 "$wine_pid" 2>/dev/null; then
    rc=timeout
  else
    wait "$wine_pid" || rc=$?
    wine_pid=
  fi
  report="$out/report.txt"
  tr -d '\r' < "$out/stdout.txt" > "$report"
}

# The end of a test: the output and where the screenshots are on failure.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "--- stdout"; cat "$report"; echo "--- stderr"; cat "$out/stderr.txt"
    echo "$failures check(s) failed; screenshots in $out"
    exit 1
  fi
  echo "all checks passed; screenshots in $out"
}
