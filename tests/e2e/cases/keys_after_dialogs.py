"""What is typed after a dialog, a message box or a menu closes goes into the document, with a
window manager or without one: the keyboard returns to the page each time, and when the main
window is activated again. Checked on the saved document."""
from harness import TITLE, wait_until

PROMPT = "채별 Adept"
FIND = "찾기 / 바꾸기"


def root_window(s):
    return s.output(["xdotool", "search", "--maxdepth", "0", "--name", ""]).split()[0].decode()


def run(s):
    path = s.make_document("typed.mlv", paragraphs=1, word="start")
    s.launch(path)
    s.key("Return")            # view mode -> edit mode
    s.key("ctrl+End")
    s.type(" a")

    # The modeless find dialog, closed with Esc.
    s.key("ctrl+f")
    s.wait_window(FIND)
    s.key("Escape")
    s.wait_gone(FIND)
    s.type("b")

    # The find dialog again, with a search that fails: the message box closes with Enter, and
    # the dialog has closed itself.
    s.key("ctrl+f")
    s.wait_window(FIND)
    s.type("zzqq")
    s.key("Return")
    if not wait_until(10, lambda: len([n for n in s.window_names() if n == TITLE]) > 1):
        s.fail("no not-found box")
    s.key("Return")
    s.wait_gone(FIND)
    s.type("c")

    # The main menu (right soft key), closed with Esc.
    s.key("F2")
    s.key("Escape")
    s.type("d")

    # A modal dialog: the new table's, from the main menu (입력, 도표...), closed with Esc.
    s.key("F2")
    s.key("Down", "Down", "Down", "Right")
    s.key("Return")
    s.wait_window("새 도표 만들기")
    s.key("Escape")
    s.settle(1.0)
    s.type("e")

    # The main window loses the keyboard to the desktop and is activated again.
    s.quiet(["xdotool", "windowfocus", "--sync", root_window(s)])
    s.settle(0.3)
    s.activate(s.main)
    s.settle(0.5)
    s.type("f")

    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window(PROMPT)
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = s.document_text(path)
    # The failed search leaves the caret at the start of the text, where it began its second
    # pass: what follows is typed there.
    if not (text.startswith("cdef") and text.rstrip().endswith(" ab")):
        s.fail(f"keys typed after the dialogs were lost: {text!r}")
