"""A word found searching upwards ("위") shows selected, as one found downwards does: the window
shows what a whole repaint of it shows (scrolled one step down by the scroll bar and back), the
match highlighted. The upward search lets the view repaint while it looks, before it has found
the word, and the selection it then made was not painted until something else repainted."""
from harness import centre, changed_box, count_colour

FIND = "찾기 / 바꾸기"


def black(p):
    return max(p) < 40


def run(s):
    path = s.make_document("upwards.mlv", paragraphs=2, word="word")
    s.env["MELVAR_DEBUG"] = "1"  # the dialog's controls are found where its debug print puts them
    s.launch(path)
    s.activate(s.main)
    s.key("Return", delay=1.0)  # view mode -> edit mode
    s.key("ctrl+Home")
    s.type("qzx ")
    s.key("ctrl+End", delay=1.0)
    wx, wy, ww, wh = s.geometry(s.main)
    page = (0, 10, ww - 30, wh - 60)  # the page beside the scroll bars
    before = s.main_shot("before")

    s.key("ctrl+f")
    dialog = s.wait_window(FIND)
    s.type("qzx")
    s.click(*centre(s.dialog_control(dialog, text="위")))
    s.key("Return")
    s.wait_gone(FIND)
    s.settle(1.5)
    found = s.main_shot("found")

    # One step down by the scroll bar's lower arrow and back by its upper one: the view is
    # painted whole at the place it had.
    bar = ww - 7
    s.click(wx + bar, wy + wh - 54, delay=1.0)
    s.click(wx + bar, wy + 6, delay=1.5)
    whole = s.main_shot("repainted")
    highlight = count_colour(whole, black, page) - count_colour(before, black, page)
    if highlight < 100:
        s.fail(f"the whole repaint shows no highlighted match ({highlight} more black pixels)")
    diff = changed_box(found, whole, page)
    # The caret may blink between the two shots: a box no wider than it is no fault.
    if diff and diff[2] - diff[0] > 3:
        s.fail(f"the match found shows other pixels than a whole repaint gives it: {diff}")
