"""A shape takes its fill: Ctrl+2, a rectangle dragged, right-click → 도형 속성 지정 → 면 색상 blue
→ 확인 paints the rectangle blue inside its outline; one undo takes the fill back and redo gives it
again; a click in the text then ends the object selection and typing goes into the text; the fill
is saved and shows in the reopened document."""
from harness import blobs, bounds, centre, count_colour, dark_pixels, first_dark_row

SHEET = "도형 속성 지정"
FILL_COLOUR = 589  # the line and fill page's fill colour picker


def blue(p):
    return p[2] > 200 and p[0] < 60 and p[1] < 60


def save(s):
    """저장, the eighth entry of the main menu."""
    s.key("F2")
    for _ in range(8):
        s.key("Down", delay=0.1)
    s.key("Return", delay=2.0)


def blue_share(shot, box):
    inner = (box[0] + 4, box[1] + 4, box[2] - 4, box[3] - 4)
    return count_colour(shot, blue, inner) / ((inner[2] - inner[0]) * (inner[3] - inner[1]))


def run(s):
    path = s.make_document("shape.mlv", 2, "word")
    s.env["MELVAR_DEBUG"] = "1"  # the sheet's controls are found where its debug print puts them
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)  # view mode → edit mode
    wx, wy, ww, wh = s.geometry(s.main)
    rect = (150, 300, 330, 450)  # in the main window, below the two paragraphs
    s.key("ctrl+2")
    s.drag(wx + rect[0], wy + rect[1], wx + rect[2], wy + rect[3])
    drawn = s.main_shot("drawn")
    if dark_pixels(drawn, (rect[0] - 4, rect[1] - 4, rect[2] + 4, rect[1] + 5)) < 50:
        s.fail("no rectangle was drawn")

    # The object's context menu: 잘라내기, 복사, 지우기, 도형 속성 지정...
    s.click(wx + (rect[0] + rect[2]) // 2, wy + (rect[1] + rect[3]) // 2, button=3, delay=1.0)
    for _ in range(4):
        s.key("Down", delay=0.1)
    s.key("Return", delay=1.0)
    sheet = s.wait_window(SHEET)
    x, y, w, h = s.geometry(sheet)
    # The fill colour picker of the line and fill page, where the page laid it out.
    picker = s.dialog_control(sheet, ident=FILL_COLOUR)
    s.click(*centre(picker), delay=1.0)
    palette = s.screenshot("palette")
    swatches = [bounds(g) for g in blobs(palette, lambda p: p == (0, 0, 255), (x, y, x + w, y + h))]
    swatches = [b for b in swatches if b[2] - b[0] >= 8 and b[3] - b[1] >= 8]
    if not swatches:
        s.fail(f"no blue in the fill colour palette (a click on the picker at {picker} opened none)")
    s.click(*centre(swatches[0]), delay=1.0)
    face = s.screenshot("chosen")
    if count_colour(face, blue, picker) < 100:
        s.fail("the fill colour picker does not show the blue chosen")
    s.click(x + w // 4, y + h - 15)
    s.wait_gone(SHEET)
    s.settle(2.0)  # the view repaints where the sheet was

    filled = s.main_shot("filled")
    if blue_share(filled, rect) < 0.9:
        s.fail(f"the rectangle is not filled blue: {blue_share(filled, rect):.0%} of it")
    if dark_pixels(filled, (rect[0] + 10, rect[3] - 4, rect[2] - 10, rect[3] + 5)) < 50:
        s.fail("the rectangle lost its outline")

    # Without a window manager the keyboard does not come back to the program when the sheet
    # closes (mended elsewhere); the main window is given it directly.
    s.activate(s.main)
    s.key("ctrl+z", delay=1.0)
    undone = s.main_shot("undone")
    if blue_share(undone, rect) > 0.05:
        s.fail("one undo did not take the fill back")
    if dark_pixels(undone, (rect[0] + 10, rect[3] - 4, rect[2] - 10, rect[3] + 5)) < 50:
        s.fail("the undo took the rectangle away with its fill")
    s.key("ctrl+y", delay=1.0)
    if blue_share(s.main_shot("redone"), rect) < 0.9:
        s.fail("redo did not give the fill back")

    # A click in the text ends the object selection: the handle at the rectangle's top-left
    # corner goes, and what is typed goes into the text.
    corner = (rect[0] - 4, rect[1] - 4, rect[0] + 4, rect[1] + 1)  # above the outline's top edge
    if dark_pixels(s.main_shot("selected"), corner, threshold=100) < 2:
        s.fail("no selection handle at the rectangle's corner")
    text_top = first_dark_row(drawn, (20, 10, ww - 30, rect[1] - 10))
    if text_top is None:
        s.fail("no text on the screen above the rectangle")
    s.click(wx + 100, wy + text_top + 4, delay=1.0)  # on the first line of the text
    s.type("Q", delay=1.5)
    typed = s.main_shot("typed")
    if dark_pixels(typed, corner, threshold=100) > 0:
        s.fail("the rectangle stays selected after a click in the text")
    if blue_share(typed, rect) < 0.9:
        s.fail("the fill went away after a click in the text")

    save(s)
    if "Q" not in s.document_text(path):
        s.fail("the letter typed in the text is not in the saved document")
    s.quit()
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)
    if blue_share(s.main_shot("reopened"), rect) < 0.9:
        s.fail("the reopened document does not show the rectangle's fill")
