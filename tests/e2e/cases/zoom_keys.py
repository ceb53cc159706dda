"""A new document shows its page's body across the whole window, and in edit mode the zoom keys
of the main window's table zoom: Ctrl+F2 and Shift with the keypad plus in, Ctrl+F3 and Shift
with the keypad minus out. Checked on the width of a typed word on the screen."""
from harness import dark_pixels  # noqa: F401  (the harness's image helpers)

WORD = "MMMMMMMMMM"


def ink_box(image):
    """The box (left, top, right, bottom) of the dark pixels of the page area, or None."""
    w, h = image.size
    # Leave out the window's edges: its frame, the scroll bars and the soft keys below.
    gray = image.crop((8, 8, w - 24, h - 80)).convert("L")
    mask = gray.point(lambda p: 255 if p < 100 else 0)
    box = mask.getbbox()
    return (box[0] + 8, box[1] + 8, box[2] + 8, box[3] + 8) if box else None


def word_width(s, name):
    box = ink_box(s.main_shot(name))
    if not box:
        s.fail(f"{name}: no text seen on the page")
    return box, box[2] - box[0]


def run(s):
    s.launch()  # a new document, in edit mode
    s.type(WORD)
    box, first = word_width(s, "new-document")
    shot_width = s.geometry(s.main)[2]
    # The page's body fills the window's width: the text starts at its left edge, not behind a
    # margin of the page shown at 100 %.
    if box[0] > shot_width // 10:
        s.fail(f"the body does not start at the window's left edge: text at x={box[0]}")

    steps = [("ctrl+F2", "in"), ("ctrl+F3", "out"), ("shift+KP_Add", "in"), ("shift+KP_Subtract", "out")]
    width = first
    for key, way in steps:
        s.key(key, delay=1.0)
        _, now = word_width(s, key.replace("+", "-"))
        grew = now > width * 1.08
        shrank = now < width * 0.92
        if (way == "in" and not grew) or (way == "out" and not shrank):
            s.fail(f"{key} did not zoom {way}: the word was {width} pixels wide, now {now}")
        width = now
