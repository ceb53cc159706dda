"""A damaged Word file is told, not opened: a Word 97 file written by LibreOffice, cut at 20,000
bytes, handed over by a second start while a document is shown. One plain message, nothing
opens, and the document on the screen and both files stay as they were."""
import hashlib
import os
import subprocess

from harness import dark_pixels, wait_until

CANNOT_IMPORT = "파일을 읽을 수 없습니다."


def digest(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()


def word_file(s):
    """A Word 97 file written by LibreOffice from a few lines of text."""
    text = os.path.join(s.work, "letter.txt")
    with open(text, "w", encoding="utf-8") as f:
        for i in range(300):
            f.write(f"편지의 {i}번째 줄입니다. A line of the letter, long enough to fill pages.\n")
    subprocess.run(["soffice", "--headless", f"-env:UserInstallation=file://{s.work}/lo-profile",
                    "--convert-to", "doc:MS Word 97", "--outdir", s.work, text],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return os.path.join(s.work, "letter.doc")



def run(s):
    s.env["MELVAR_DEBUG"] = "1"
    whole = word_file(s)
    if os.path.getsize(whole) <= 20000:
        s.fail("the Word file is too small to cut")
    cut_doc = s.damaged_copy(whole, "cut.doc", 20000)
    cut_digest = digest(cut_doc)
    shown = s.make_document("shown.mlv", 30, "shown")
    shown_digest = digest(shown)

    s.launch(shown)
    if not wait_until(20, lambda: dark_pixels(s.main_shot("shown")) > 3000):
        s.fail("the document is not shown")
    s.settle(1.0)
    page = dark_pixels(s.main_shot("before-damaged"))
    s.second_start(cut_doc)
    s.expect_one_message(0, CANNOT_IMPORT, "second-start")
    if abs(dark_pixels(s.main_shot("after")) - page) > page // 20:
        s.fail("the shown document changed after the damaged file")
    if digest(cut_doc) != cut_digest:
        s.fail("the damaged file was changed")
    if digest(shown) != shown_digest:
        s.fail("the shown document's file was changed")
