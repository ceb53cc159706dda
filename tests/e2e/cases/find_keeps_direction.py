"""The find dialog keeps the direction the user has: with "전체" (the direction a first dialog
shows) a search from the end of the text wraps to its start, and it does so again in the next
dialog, which opens with the same direction."""
from harness import TITLE, wait_until

FIND = "찾기 / 바꾸기"


def boxes(s):
    """The message boxes up: windows with the program's title besides the main window."""
    return [wid for wid, name in s.windows() if name == TITLE and wid != s.main]


def find_from_the_end(s, text=None):
    s.key("ctrl+End")
    s.key("ctrl+f")
    s.wait_window(FIND)
    if text:
        s.type(text)
    s.key("Return")
    s.wait_gone(FIND)
    s.settle(1.0)
    if boxes(s):
        s.fail("the search from the end did not wrap to the start: the not-found box showed")


def run(s):
    path = s.make_document("find.mlv", paragraphs=2, word="word")
    s.launch(path)
    s.key("Return")  # view mode -> edit mode
    s.key("ctrl+Home")
    s.type("qzx ")
    find_from_the_end(s, "qzx")
    # The next dialog shows the same search text and the same direction.
    find_from_the_end(s)
    # A text that is not there: the box says so, and Enter closes it.
    s.key("ctrl+f")
    s.wait_window(FIND)
    s.type("nowhere")
    s.key("Return")
    if not wait_until(10, lambda: boxes(s)):
        s.fail("no not-found box for a text that is not there")
    s.key("Return")
    if not wait_until(10, lambda: not boxes(s)):
        s.fail("Enter did not close the not-found box")
