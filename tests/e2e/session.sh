#!/usr/bin/env bash
# The X session of run_e2e.sh (DISPLAY is Xvfb's).
set -euo pipefail
program=$1 work=$2
export XDG_RUNTIME_DIR=$work/runtime MELVAR_CONFIG_DIR=$work/config QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$MELVAR_CONFIG_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
python=${MELVAR_PYTHON:-python3}
title="채별 Orbita CE"

"$program" "$work/first.mlv" >"$work/first.log" 2>&1 &
first=$!
trap 'kill $first 2>/dev/null || true' EXIT

wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
    local limit=$1; shift
    for _ in $(seq $((limit * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
# The start-up notice comes first; Enter closes it.
wait_for 60 xdotool search --name "알림" || { echo "no start-up notice"; cat "$work/first.log"; exit 1; }
xdotool search --name "알림" windowactivate --sync key Return || xdotool key Return
wait_for 60 xdotool search --onlyvisible --name "$title" || { echo "no main window"; cat "$work/first.log"; exit 1; }
sleep 3
import -window root "$work/first.png"

check() {  # check PNG: dark pixels in the page area (the middle of the screen's left part)
    "$python" - "$1" <<'PY'
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("L")
w, h = img.size
# The program's window sits at the top left, 480 x 800 pixels.
box = img.crop((20, 40, 460, 700))
dark = sum(1 for p in box.getdata() if p < 128)
print(f"{sys.argv[1]}: {dark} dark pixels in the page area")
sys.exit(0 if dark > 2000 else 1)
PY
}
check "$work/first.png"

# A second start hands its file to the first and ends.
timeout 30 "$program" "$work/second.mlv" >"$work/second.log" 2>&1 || { echo "the second start did not end"; exit 1; }
sleep 3
import -window root "$work/second.png"
check "$work/second.png"
kill -0 $first || { echo "the first program ended"; exit 1; }
count=$(xdotool search --onlyvisible --name "$title" | wc -l)
[ "$count" -ge 1 ]
"$python" - "$work/first.png" "$work/second.png" <<'PY'
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("L").crop((20, 40, 460, 700)) for p in sys.argv[1:3])
diff = ImageChops.difference(a, b).getbbox()
print("the view changed" if diff else "the view did not change")
sys.exit(0 if diff else 1)
PY
echo "end-to-end: passed"
