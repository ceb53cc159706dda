"""A damaged HWP file is told, not opened: a real HWP 5.0 file cut at 20,000 bytes given at
start-up, then the same by a second start while a document is shown. Each attempt shows one
plain message and opens nothing; the document on the screen and the files stay as they were."""
import hashlib
import os

from harness import dark_pixels, real_data, wait_until

REAL_HWP = real_data("hwp5", "sample-5017.hwp")
CANNOT_IMPORT = "파일을 읽을 수 없습니다."


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()



def run(s):
    if not os.path.exists(REAL_HWP):
        s.fail(f"no {REAL_HWP}")
    s.env["MELVAR_DEBUG"] = "1"
    cut_hwp = s.damaged_copy(REAL_HWP, "cut.hwp", 20000)
    cut_digest = digest(cut_hwp)

    # At start-up: the message, then the program with its new empty document.
    s.launch(cut_hwp)
    seen = s.expect_one_message(0, CANNOT_IMPORT, "startup-message")
    if not s.running():
        s.fail("the program ended after the message")

    # A document is shown; the damaged file handed over by a second start leaves it on the screen.
    shown = s.make_document("shown.mlv", 30, "shown")
    shown_digest = digest(shown)
    s.second_start(shown)
    if not wait_until(20, lambda: dark_pixels(s.main_shot("shown")) > 3000):
        s.fail("the document handed over is not shown")
    s.settle(1.0)
    page = dark_pixels(s.main_shot("before-damaged"))
    s.second_start(cut_hwp)
    seen = s.expect_one_message(seen, CANNOT_IMPORT, "second-start")
    if abs(dark_pixels(s.main_shot("after")) - page) > page // 20:
        s.fail("the shown document changed after the damaged file")
    if digest(cut_hwp) != cut_digest:
        s.fail("the damaged file was changed")
    if digest(shown) != shown_digest:
        s.fail("the shown document's file was changed")
