"""HWP 5.0 table captions as a user sees them: a caption the file puts at the left of its table
stands at the table's left, clear of it, with both of its lines; the text after the table
stays below both. (All captions used to be drawn below their tables.)"""
import os
import subprocess

from harness import dark_lines


def dark_columns(gray, x0, x1, y0, y1):
    """The x values in x0..x1 whose column holds a dark pixel between y0 and y1."""
    px = gray.load()
    return [x for x in range(x0, x1) if any(px[x, y] < 100 for y in range(y0, y1))]


def ink_rows(gray, x0, x1, y0, y1):
    px = gray.load()
    return [y for y in range(y0, y1) if any(px[x, y] < 128 for x in range(x0, x1))]


def run(s):
    maker = os.path.join(os.path.dirname(s.maker), "e2e_make_hwp5")
    path = os.path.join(s.work, "captions.hwp")
    subprocess.run([maker, path, "captions"], check=True)
    s.launch(path)
    shot = s.main_shot("left-caption")
    gray = shot.convert("L")
    width, height = gray.size
    # The table: its borders are the long dark vertical lines of the page (the scroll bar and
    # the window's edges are not dark).
    lines = [l for l in dark_lines(gray, 40, vertical=True) if l[0] < width - 40]
    if len(lines) < 3:
        s.fail(f"no table of three vertical borders seen: {lines}")
    left, top, bottom = lines[0]
    # The caption's two lines of text stand left of the table, within its height.
    caption = ink_rows(gray, 4, left - 4, top, bottom)
    if not caption:
        s.fail(f"no caption left of the table (its left border at x={left}, rows {top}-{bottom})")
    bands = sum(1 for i, y in enumerate(caption) if i == 0 or y - caption[i - 1] > 2)
    if bands < 2:
        s.fail(f"the caption's two lines are not seen apart left of the table: rows {caption}")
    # Nothing of the caption under the table: between the table's bottom and the next text line
    # the rows under the table hold no ink.
    right = max(l[0] for l in lines)
    under = ink_rows(gray, left + 2, right - 2, bottom + 2, bottom + 12)
    if under and under[0] <= bottom + 4:
        s.fail(f"ink right under the table at rows {under}")
