"""The save prompt before a changed document closes answers Enter with its default button, "예":
the document is saved and the program ends. Esc is "취소": the prompt goes and the program stays
with its document."""
from harness import wait_until

PROMPT = "채별 Adept"


def run(s):
    path = s.make_document("changed.mlv", paragraphs=1, word="first")
    s.launch(path)
    s.key("Return")            # view mode -> edit mode
    s.key("ctrl+End")
    s.type(" appended")

    # Esc: the prompt closes, nothing is saved, the program goes on.
    s.key("ctrl+q")
    s.wait_window(PROMPT)
    s.key("Escape")
    s.wait_gone(PROMPT)
    if not s.running():
        s.fail("Esc on the save prompt ended the program")
    if "appended" in s.document_text(path):
        s.fail("Esc on the save prompt saved the document")

    # Enter: the default answer, save and end.
    s.key("ctrl+q")
    s.wait_window(PROMPT)
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])  # the program may end at once
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"Enter on the save prompt left the program open; windows: {s.window_names()}")
    text = s.document_text(path)
    if "appended" not in text:
        s.fail(f"Enter on the save prompt did not save the document: {text!r}")
