"""The right message when a start hands over a file: the document already shown gets the answer
that it is open already, and a cut document the plain message that it cannot be read, with no
raw bytes of the file shown as text. One message each; the shown document stays."""
import os

from harness import dark_pixels, wait_until

CANNOT_READ = "파일을 읽을 수 없습니다."



def run(s):
    s.env["MELVAR_DEBUG"] = "1"
    shown = s.make_document("shown.mlv", 30, "shown")
    shown_bytes = open(shown, "rb").read()
    cut = s.damaged_copy(shown, "cut.mlv", len(shown_bytes) // 2)

    s.launch(shown)
    if not wait_until(20, lambda: dark_pixels(s.main_shot("shown")) > 3000):
        s.fail("the document is not shown")
    page = dark_pixels(s.main_shot("before"))

    s.second_start(shown)
    seen = s.expect_one_message(0, f"'{shown}'(은)는 이미 열려 있는 문서입니다.", "already-open")
    s.second_start(cut)
    seen = s.expect_one_message(seen, CANNOT_READ, "cut-document")
    if abs(dark_pixels(s.main_shot("after")) - page) > page // 20:
        s.fail("the shown document changed")
    if open(shown, "rb").read() != shown_bytes:
        s.fail("the shown document's file was changed")
