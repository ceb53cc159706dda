"""Hangul typed while a shape is selected (no caret in the text) goes nowhere, as a letter typed
there does: it does not compose on unseen and go in where the next click puts the caret ("한글"
typed over the shape came out as "글가" after the click and "rk"). Checked on the saved document."""
import subprocess

from harness import blobs, bounds, centre, wait_until

MAGENTA = lambda p: p[0] > 200 and p[1] < 60 and p[2] > 200  # noqa: E731
OVER_THE_SHAPE = "gksrmf"  # 한글 on the two-set keyboard
AFTER_THE_CLICK = "rk"     # 가


def run(s):
    s.start_input_method()
    path = s.work + "/nocaret.mlv"
    subprocess.run([s.maker, path, "1", "start", "shapes"], env=s.env, check=True, stdout=subprocess.DEVNULL)
    before = "".join(s.document_text(path).split())
    s.launch(path)
    s.activate(s.main)
    s.key("Return", delay=1.0)  # view mode -> edit mode
    s.switch_to_hangul()
    wx, wy, ww, wh = s.geometry(s.main)
    found = [bounds(g) for g in blobs(s.main_shot("opened"), MAGENTA)]
    found = [b for b in found if b[2] - b[0] >= 10 and b[3] - b[1] >= 10]
    if len(found) != 1:
        s.fail(f"the magenta square is not on the screen once: {found}")
    x, y = centre(found[0])
    s.click(wx + x, wy + y, delay=1.5)  # selects the square; the caret leaves the text
    s.type(OVER_THE_SHAPE, delay=1.0)
    s.screenshot("typed-over-the-shape")
    # A click in the page below the shapes: the caret goes to the end of the text.
    s.click(wx + ww // 2, wy + wh - 90, delay=1.5)
    s.type(AFTER_THE_CLICK, delay=1.0)
    s.screenshot("typed-after-the-click")

    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window("채별 Adept")  # the save prompt
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = "".join(s.document_text(path).split())
    if text != before + "가":
        s.fail(f"the saved text should be the document's own and 가: {text[len(before) - 8:]!r}")
