#!/usr/bin/env bash
# The window's document, kept and opened again as a person does it, under a
# private Xvfb display with real X input:
#  1. two skeletons, Ctrl+S through the Save As dialog (the title loses its
#     star), a third, Alt+F4 answered No: exit code 0, three skeletons
#     printed, the file holds the two saved ones and passes the validator;
#  2. a new window opens that file with Ctrl+O: the view framed round it,
#     both skeletons drawn where they were made, the title names the file, a file that is no document
#     is refused with a message box and changes nothing, and Alt+F4 asks
#     nothing: the printed tree is the saved one, bone for bone;
#  3. File > Export through the menu's keys: the picture, a GLB (which the
#     validator reads) and a BVH; then Alt+F4 answered Cancel keeps the
#     window, and Yes asks for a path and saves there;
#  4. a window started on that GLB with --open names it in its title, frames
#     it, and
#     Ctrl+S saves it back there as GLB, asking nothing; the validator
#     passes it, and it opens again with both skeletons; a BVH export of
#     its two skeletons asks before replacing the second one's file;
#  5. files named on the command line that cannot be written: closing says
#     why and asks the question, Yes saves elsewhere, and the run ends with
#     exit code 1 (the files it was asked for are not there);
#  6. a picture alone (--svg) is not the document: two drags, Alt+F4 asks
#     the question (Cancel keeps the window); while a third drag is held,
#     Ctrl+Z waits for its end, and Ctrl+Q ends it first, building nothing,
#     and the question follows.
#
# Usage: document_test.sh <workbench.exe> <output-dir>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
. "$here/window-driver.sh" "$@"

# The bone lines of a printed document ("  name (id N) ..."), first N of them.
bone_lines() { sed -n '/^Skeleton: /,$p' "$out/$1.txt" | grep -E '^ +[^ ]' | head -n "$2"; }
first_hip() { near "$joint" -7 1.2 "$1"; }
both_hips() { near "$joint" -7 1.2 "$1" && near "$joint" 4 3.2 "$1"; }

# 1: make two, save, make a third, close without saving it.
start_window make
[ "$(window_title)" = "Untitled - Tarsiven workbench" ] && pass "a new window is Untitled, unchanged" \
  || fail "title at start: $(window_title)"
drag -10 6 -4 -6     # hip at (-7, 1.2)
drag 1 8 7 -4        # hip at (4, 3.2)
[ "$(window_title)" = "Untitled* - Tarsiven workbench" ] && pass "after two drags the title has a star" \
  || fail "title after two drags: $(window_title)"
xdotool key ctrl+s
answer_file_dialog "Save As" "$out/saved.gltf"
wait_for_line '^Status: Saved .*saved\.gltf \(2 skeletons\)$' && pass "Ctrl+S saved two skeletons" || fail "no 'Saved' line"
[ "$(window_title)" = "saved.gltf - Tarsiven workbench" ] && pass "the title names the saved file, no star" \
  || fail "title after saving: $(window_title)"
drag -2 -4 2 -12     # hip at (0, -6.8)
[ "$(window_title)" = "saved.gltf* - Tarsiven workbench" ] && pass "a change after saving brings the star back" \
  || fail "title after the third drag: $(window_title)"
finish_window n
[ "$(hips_in make | grep -c .)" -eq 3 ] && pass "answered No: the printed document holds three skeletons" \
  || fail "roots after session 1: $(hips_in make)"
grep -q '"name":"Skeleton 2"' "$out/saved.gltf" && ! grep -q '"name":"Skeleton 3"' "$out/saved.gltf" \
  && pass "the saved file holds the two skeletons made before Ctrl+S" || fail "saved.gltf does not hold two skeletons"
check_with_validator "$out/saved.gltf" "the saved file"

# 2: open it again in a new window.
printf 'not a glTF document' > "$out/not-a-document.gltf"
start_window open
xdotool key ctrl+o
question_showing && fail "Ctrl+O on an unchanged document asked a question"
answer_file_dialog "Open" "$out/saved.gltf"
wait_for_line '^Status: Opened .*saved\.gltf \(2 skeletons\)$' && pass "Ctrl+O opened two skeletons" || fail "no 'Opened' line"
[ "$(window_title)" = "saved.gltf - Tarsiven workbench" ] && pass "the title names the opened file, no star" \
  || fail "title after opening: $(window_title)"
# Open frames the document, as Home does: the view moves once.
await_view_lines 1
[ "$(view_lines)" -eq 1 ] && pass "Open framed the view: $(last_mapping)" || fail "Open did not frame the view"
settle opened both_hips && pass "both skeletons drawn where they were made: hips at (-7, 1.2) and (4, 3.2)" \
  || fail "opened skeletons not drawn where they were made"
# Until the user moves the view, every view type shows the document framed.
xdotool key 2
await_view_lines 2
[ "$(view_lines)" -eq 2 ] && pass "the left view frames the opened document too" || fail "the left view was not framed"
xdotool key 0
await_view_lines 3
settle front-again both_hips && pass "back in the front view, both skeletons framed as before" \
  || fail "back in the front view the skeletons are not where they were"
xdotool key ctrl+o
answer_file_dialog "Open" "$out/not-a-document.gltf"
if question_appears; then
  pass "a file that is no document gets a message box"
  answer_question Return
else
  fail "no message box for a file that is no document"
fi
grep -q "^workbench: cannot open '.*not-a-document\.gltf': " "$out/open.stderr" \
  && pass "the refusal names the file on stderr" || fail "stderr after the refusal: $(cat "$out/open.stderr")"
settle refused both_hips && pass "after the refusal both skeletons are still drawn" || fail "the refusal changed the view"
[ "$(window_title)" = "saved.gltf - Tarsiven workbench" ] && pass "after the refusal the document is still saved.gltf" \
  || fail "title after the refusal: $(window_title)"
finish_window
grep -q '^Window closed: 2 skeletons, 0 undo steps, 0 redo steps$' "$out/open.txt" \
  && pass "nothing asked on closing; two skeletons, an empty undo history" \
  || fail "after session 2: $(grep '^Window closed' "$out/open.txt" || echo nothing)"
if [ "$(bone_lines open 1000 | wc -l)" -eq 42 ] && diff <(bone_lines make 42) <(bone_lines open 1000) >/dev/null; then
  pass "the opened tree is the saved one: 42 bones with their names, ids and worlds"
else
  fail "the opened tree differs from the saved one"; diff <(bone_lines make 42) <(bone_lines open 1000) || true
fi

# 3: the exports, then the question's Cancel and Yes.
start_window keep
drag -10 6 -4 -6
choose_export() {  # key title file: File > Export > the kind, and the file in its dialog
  xdotool key alt+f; sleep 0.4; xdotool key e; sleep 0.4; xdotool key "$1"; sleep 0.4
  answer_file_dialog "$2" "$out/$3"
}
export_through_menu() {  # key title file
  choose_export "$1" "$2" "$3"
  wait_for_line "^Status: Exported .*$3 \\(1 skeleton\\)\$" && [ -s "$out/$3" ] && pass "File > Export > $2 wrote $3" \
    || fail "File > Export > $2: no $3"
}
export_through_menu p "Export Picture" exported.svg
export_through_menu g "Export GLB" exported.glb
export_through_menu b "Export BVH" exported.bvh
grep -q '^ROOT hip' "$out/exported.bvh" 2>/dev/null && pass "the exported BVH starts at the hip" || fail "the exported BVH has no hip"
check_with_validator "$out/exported.glb" "the exported GLB"
press_close
answer_question Escape
kill -0 "$wine_pid" 2>/dev/null && pass "Cancel keeps the window open" || fail "Cancel closed the window"
settle kept first_hip && pass "after Cancel the skeleton is still there" || fail "after Cancel the skeleton is gone"
press_close
answer_question y
answer_file_dialog "Save As" "$out/kept.gltf"
await_exit 0
grep -q '"name":"Skeleton 1"' "$out/kept.gltf" 2>/dev/null && pass "Yes wrote the document to the path given" \
  || fail "no kept.gltf"

# 4: a GLB opened from the command line is saved back as GLB.
start_window glb --open "Z:$out/exported.glb"
[ "$(window_title)" = "exported.glb - Tarsiven workbench" ] && pass "--open names the file in the title" \
  || fail "title after --open: $(window_title)"
# --open framed the view round the skeleton at x -10 to -4 (its hands reach
# -11.2 and -2.8): a second one goes beside it, in sight.
drag -14 5 -12 -3
xdotool key ctrl+s
question_showing && fail "Ctrl+S on an opened file asked something"
wait_for_line '^Status: Saved .*exported\.glb \(2 skeletons\)$' && [ "$(head -c 4 "$out/exported.glb")" = glTF ] \
  && pass "Ctrl+S saved the opened GLB back as GLB: its skeleton and the new one" || fail "the opened GLB was not saved back as GLB"
# A BVH export of two skeletons also writes numbered-2.bvh: the dialog asks
# about the file chosen, the window about the numbered one.
printf 'keep me' > "$out/numbered-2.bvh"
choose_export b "Export BVH" numbered.bvh
question_appears && pass "Export BVH asks before replacing numbered-2.bvh" || fail "no question about numbered-2.bvh"
shot numbered-question
answer_question n
[ "$(cat "$out/numbered-2.bvh")" = "keep me" ] && [ ! -e "$out/numbered.bvh" ] \
  && pass "No keeps numbered-2.bvh and writes nothing" || fail "No did not keep numbered-2.bvh alone"
choose_export b "Export BVH" numbered.bvh
answer_question y
wait_for_line '^Status: Exported .*numbered\.bvh \(2 skeletons\)$' && grep -q '^ROOT hip' "$out/numbered-2.bvh" \
  && pass "Yes writes both skeletons' files" || fail "Yes did not write numbered.bvh and numbered-2.bvh"
shot glb
finish_window
check_with_validator "$out/exported.glb" "the GLB saved back"
start_window glb-again --open "Z:$out/exported.glb"
finish_window
grep -q '^Window closed: 2 skeletons, 0 undo steps, 0 redo steps$' "$out/glb-again.txt" \
  && pass "the GLB saved back opens again with both skeletons" \
  || fail "reopening the GLB saved back: $(grep '^Window closed' "$out/glb-again.txt" || echo nothing)"

# 5: a file named on the command line that cannot be written loses nothing.
start_window unwritable --gltf "Z:$out/no-such-folder/skeletons.gltf"
drag -10 6 -4 -6
press_close
if question_appears; then
  pass "a file on the command line that cannot be written gets a message box on closing"
  shot unwritable-box
  answer_question Return
else
  fail "no message box when the command line's file cannot be written"
fi
grep -q "^workbench: cannot write the glTF file '.*no-such-folder.*skeletons\.gltf'" "$out/unwritable.stderr" \
  && pass "stderr names the file that could not be written" || fail "stderr: $(cat "$out/unwritable.stderr")"
answer_question y
answer_file_dialog "Save As" "$out/rescued.gltf"
await_exit 1
grep -q '"name":"Skeleton 1"' "$out/rescued.gltf" 2>/dev/null && pass "Yes saved the skeleton elsewhere" \
  || fail "no rescued.gltf"

# 6: the picture written on closing does not save the document.
start_window picture --svg "Z:$out/picture.svg"
drag -10 6 -4 -6
drag 1 8 7 -4
press_close
if question_appears; then
  pass "--svg alone: Alt+F4 after two drags asks the question"
  shot picture-question
  answer_question Escape
else
  fail "--svg alone: Alt+F4 closed without the question"
fi
kill -0 "$wine_pid" 2>/dev/null && pass "Cancel keeps the window open" || fail "Cancel closed the window"
press_and_drag -2 -4 "$(px 2)" "$(py -12)"
settle picture-held disc_shown || fail "no disc while the third drag is held"
xdotool key ctrl+z
wait_for_line '^Status: Finish the drag first$' 3 && pass "Ctrl+Z during a drag waits for its end" \
  || fail "Ctrl+Z during a drag: no 'Finish the drag first'"
xdotool key ctrl+q
if question_appears; then
  pass "Ctrl+Q during a drag asks the question"
  wait_for_line '^Status: Drag cancelled: the window is closing; nothing was built$' \
    && pass "the drag ended first, building nothing" || fail "Ctrl+Q did not end the drag"
  settle quit-question no_disc && pass "no disc behind the question" \
    || fail "the disc stays behind the question ($(red_in_view quit-question) red pixels)"
  release  # the button comes up while the question shows
  answer_question n
else
  fail "Ctrl+Q during a drag: no question"
  release
fi
await_exit 0
grep -q '^Window closed: 2 skeletons, 2 undo steps, 0 redo steps$' "$out/picture.txt" \
  && pass "two skeletons: the held drag made none" \
  || fail "after Ctrl+Q: $(grep '^Window closed' "$out/picture.txt" || echo nothing)"
grep -q '42 bones in 2 skeletons;' "$out/picture.svg" 2>/dev/null && pass "the picture was written, both skeletons in it" \
  || fail "no picture of two skeletons"

end_test
