"""What the README says about saving holds: an imported HWP document is saved through the save
dialog, which offers the own format only, into the documents folder as a .mlv file holding the
document's text; the HWP file the user opened stays as it was."""
import os
import re
import shutil

from harness import real_data, wait_until

REAL_HWP = real_data("hwp5", "linespacing.hwp")
REFERENCE = real_data("hwp5", "linespacing.hwp5txt.txt")


def squeeze(text):
    return re.sub(r"\s+", "", text)


def run(s):
    if not os.path.exists(REAL_HWP):
        s.fail(f"no {REAL_HWP}")
    source = os.path.join(s.work, "linespacing.hwp")
    shutil.copyfile(REAL_HWP, source)
    source_bytes = open(source, "rb").read()
    docs = s.env["XDG_DOCUMENTS_DIR"]

    s.launch(source)
    s.activate(s.main)
    s.key("Return")                  # view mode → edit mode
    s.key("F2")                      # the menu soft key
    s.key("Up", "Up", "Up", "Up")    # from the end: 종료, 높음, 보통, 다른 이름으로 저장...
    s.key("Return")
    dialog = s.wait_window("파일 저장")
    s.screenshot("save-dialog")
    s.activate(dialog)
    s.key("Return")                  # the proposed name, the own format
    s.wait_gone("파일 저장")
    saved = os.path.join(docs, "linespacing.mlv")
    if not wait_until(20, lambda: os.path.exists(saved)):
        s.fail(f"nothing saved in the documents folder: {os.listdir(docs)}")
    s.settle(1.0)
    written = sorted(os.listdir(docs))
    if written != ["linespacing.mlv"]:
        s.fail(f"the save wrote {written}")
    if open(saved, "rb").read(8) != bytes.fromhex("d0cf11e0a1b11ae1"):
        s.fail("the saved file is not a compound file of the own format")
    text = squeeze(s.document_text(saved))
    expected = squeeze(open(REFERENCE, encoding="utf-8").read())[:40]
    if expected not in text:
        s.fail(f"the saved document lacks the text {expected!r}")
    if open(source, "rb").read() != source_bytes:
        s.fail("the HWP file was changed")
