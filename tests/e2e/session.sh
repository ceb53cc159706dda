#!/usr/bin/env bash
# The X session of run_e2e.sh (DISPLAY is Xvfb's).
set -euo pipefail
program=$1 work=$2
export XDG_RUNTIME_DIR=$work/runtime MELVAR_CONFIG_DIR=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$MELVAR_CONFIG_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
python=${MELVAR_PYTHON:-python3}
title="채별 Orbita CE"

wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
# On a loaded machine the server may not take connections yet when the session starts, and a
# program that finds no display ends at once.
wait_for 60 xdotool getdisplaygeometry || { echo "no X display at $DISPLAY"; exit 1; }

"$program" "$work/first.mlv" >"$work/first.log" 2>&1 &
first=$!
trap 'kill $first 2>/dev/null || true' EXIT
# The start-up notice comes first; Enter closes it.
wait_for 120 xdotool search --name "알림" || { echo "no start-up notice"; cat "$work/first.log"; exit 1; }
answer_notice() {
    xdotool search --name "알림" windowactivate --sync key Return || xdotool key Return
}
answer_notice
# Without a window manager an Enter sent before the notice has the keyboard is lost, as a busy
# machine shows: Enter again while the notice stays, as the other end-to-end tests do.
for _ in 1 2 3 4 5; do
    wait_for 10 bash -c '! xdotool search --name "알림"' && break
    answer_notice
done
wait_for 120 xdotool search --onlyvisible --name "$title" || { echo "no main window"; cat "$work/first.log"; exit 1; }
# A window that closes while xdotool looks at it (the load's progress box, a message box) ends
# xdotool with an X error: ask again until one search runs through.
main_windows() {
    local ids
    for _ in $(seq 50); do ids=$(xdotool search --onlyvisible --name "$title" 2>/dev/null) && { echo "$ids"; return 0; }; sleep 0.1; done
    return 1
}
check() {  # check PNG: dark pixels in the page area (the middle of the screen's left part)
    "$python" - "$1" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
w, h = img.size
# The program's window sits at the top left, 480 x 800 pixels. A blank page has no dark pixel
# (its guides are light); the second document's two paragraphs, fitted to the body width beside
# the scroll bar, give about two thousand.
box = img.crop((20, 40, 460, 700))
dark = sum(1 for p in box.getdata() if p < 128)
light = sum(1 for p in box.getdata() if p > 200)
print(f"{sys.argv[1]}: {dark} dark and {light} light pixels in the page area")
# Before the window is painted the screen there is black: the page must be mostly white.
sys.exit(0 if dark > 1000 and light > box.width * box.height // 2 else 1)
PY
}
# The document shows once it is opened and laid out, which takes a busy machine a while.
shows_text() {  # shows_text PNG: takes the screenshot, then checks it
    import -window root "$1" && check "$1"
}
wait_for 60 shows_text "$work/first.png" || { check "$work/first.png"; exit 1; }

# In view mode only Enter acts: it returns to edit mode, where the view-mode strip is gone.
strip() {  # strip PNG: the pixels of the view-mode strip's colour near the window's bottom
    "$python" - "$1" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB").crop((0, 700, 480, 770))
print(sum(1 for p in img.getdata() if p == (64, 96, 160)))
PY
}
[ "$(strip "$work/first.png")" -gt 100 ] || { echo "no view-mode strip in view mode"; exit 1; }
# There is no window manager: the program's window is given the input focus directly.
win=$(main_windows | head -1)
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win" || true
xdotool mousemove 240 300 click 1
sleep 0.5
xdotool key --clearmodifiers a
sleep 1
import -window root "$work/after-letter.png"
[ "$(strip "$work/after-letter.png")" -gt 100 ] || { echo "a letter left view mode"; exit 1; }
xdotool key --clearmodifiers Return
in_edit_mode() { import -window root "$work/edit-mode.png" && [ "$(strip "$work/edit-mode.png")" -lt 10 ]; }
wait_for 30 in_edit_mode || { echo "Enter did not return to edit mode"; exit 1; }
echo "Enter: edit mode"

# A second start hands its file to the first and ends.
timeout 30 "$program" "$work/second.mlv" >"$work/second.log" 2>&1 || { echo "the second start did not end"; exit 1; }
kill -0 $first || { echo "the first program ended"; exit 1; }
count=$(main_windows | wc -l)
[ "$count" -ge 1 ]
changed() {  # changed: the view shows text and differs from the first document's
    shows_text "$work/second.png" && "$python" - "$work/first.png" "$work/second.png" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("L").crop((20, 40, 460, 700)) for p in sys.argv[1:3])
diff = ImageChops.difference(a, b).getbbox()
print("the view changed" if diff else "the view did not change")
sys.exit(0 if diff else 1)
PY
}
wait_for 60 changed || { changed; exit 1; }
kill -0 $first || { echo "the first program ended"; exit 1; }
echo "end-to-end: passed"
