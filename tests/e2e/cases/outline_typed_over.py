"""Korean typed through the input method over a block that starts at a numbered paragraph and
takes its number: the numbered paragraphs after it count on without it (1, none, 2, 3), after the
typing and again after it is undone and redone. (Before, they kept the numbers they had with it,
1, none, 3, 4, where Delete on the same block numbered them again.) Checked on the saved text."""
import re

from harness import TITLE, wait_until

WORD = "gksrmf"  # 한글 on the two-set keyboard


def run(s):
    s.start_input_method()
    path = s.make_document("outline.mlv", paragraphs=1, word="end")
    s.launch(path)
    s.key("Return")            # view mode -> edit mode
    s.key("ctrl+Home")
    for word in ("alpha", "bravo", "charlie", "delta"):
        s.type(word, delay=0.2)
        s.key("Return")
    # The four short paragraphs numbered, the document's own one after them not.
    s.key("ctrl+Home", "shift+Down", "shift+Down", "shift+Down", "shift+End")
    # 메뉴 -> 서식 -> 개요 입력 (the second item from the submenu's end)
    s.key("F2", delay=0.8)
    s.key("Down", "Down", "Down", "Down", "Right", delay=0.8)
    s.key("Up", "Up", "Return", delay=1.5)
    s.key("ctrl+Home", "Down", "Home")
    # The second paragraph's number, its space and the first letter of its text.
    s.key(*["shift+Right"] * 3)
    s.switch_to_hangul()
    s.type(WORD, delay=1.0)
    s.key("Hangul")
    s.key("ctrl+z", delay=1.0)  # the typing
    s.key("ctrl+z", delay=1.0)  # the block
    s.key("ctrl+y", delay=1.0)
    s.key("ctrl+y", delay=1.0)
    s.screenshot("redone")

    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window("채별 Adept")  # the save prompt
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    lines = [l.strip() for l in s.document_text(path).splitlines() if l.strip()]
    numbers = [m.group(1) if (m := re.match(r"(\d+)\.", l)) else None for l in lines]
    if len(lines) < 4 or "한글" not in lines[1]:
        s.fail(f"the Korean did not take the second paragraph's number: {lines!r}")
    if numbers[:4] != ["1", None, "2", "3"]:
        s.fail(f"the numbered paragraphs after the typed-over number do not count on without it: {lines!r}")
