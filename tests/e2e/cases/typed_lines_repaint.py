"""A character typed into the body text repaints the lines it changed and nothing else: after a
run of typing that pushes words down through a paragraph, the window shows exactly what a whole
repaint of it shows (scrolled one step down by the scroll bar and back)."""
from harness import changed_box

TYPED = "pushing words down the paragraph line by line until it grows "


def run(s):
    path = s.make_document("paragraphs.mlv", paragraphs=6, word="layout")
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)  # view mode → edit mode; the caret at the start of page 1
    before = s.main_shot("edit-mode")
    s.type(TYPED, delay=1.5)
    typed = s.main_shot("typed")
    wx, wy, ww, wh = s.geometry(s.main)
    page = (0, 10, ww - 30, wh - 60)  # the page beside the scroll bars
    if not changed_box(before, typed, page):
        s.fail("typing changed nothing on the screen")

    # One step down by the scroll bar's lower arrow and back by its upper one: the view is
    # painted whole at the place it had.
    bar = ww - 7
    s.click(wx + bar, wy + wh - 54, delay=1.0)
    if not changed_box(typed, s.main_shot("scrolled"), page):
        s.fail("the scroll bar's lower arrow did not scroll the view")
    s.click(wx + bar, wy + 6, delay=1.5)
    whole = s.main_shot("repainted")
    diff = changed_box(typed, whole, page)
    # The caret may blink between the two shots: a box no wider than it is no fault.
    if diff and diff[2] - diff[0] > 3:
        s.fail(f"the typed lines show other pixels than a whole repaint gives them: {diff}")
