"""A real HWP 5.0 file of underline styles, opened as a user opens it: each of its eleven lines is
underlined as the file says. Dashed and dotted underlines are drawn broken, double and triple ones
as two and three lines; not all of them as one thin solid line."""
import os

# The real files lie in shared/data beside the project (or beside the folder of its worktrees).
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
DATA = next((p for p in (os.path.join(ROOT, "..", up, "shared", "data", "hwp5", "underline-styles.hwp")
                         for up in ("", "..")) if os.path.exists(p)), None)


def ink_rows(gray, left, right, top, bottom):
    """Per row from top to bottom: the x values of its dark pixels between left and right."""
    px = gray.load()
    return [[x for x in range(left, right) if px[x, y] < 128] for y in range(top, bottom)]


def bands(rows, gap=2):
    """The runs of rows with ink, a blank row or two inside one (the gaps of a double
    underline) not ending it: [(first, last)] as row indexes."""
    found, start, blank = [], None, 0
    for i, xs in enumerate(rows + [[]] * (gap + 1)):
        if xs:
            if start is None:
                start = i
            blank = 0
        elif start is not None:
            blank += 1
            if blank > gap:
                found.append((start, i - blank))
                start, blank = None, 0
    return found


def coverage(xs, span):
    first, last = span
    inside = [x for x in xs if first <= x <= last]
    return len(inside) / max(1, last - first + 1)


def run(s):
    if not DATA:
        print("skipped: no real HWP 5.0 files beside the project")
        return
    s.launch(DATA)
    shot = s.main_shot("underlines")
    gray = shot.convert("L")
    width, height = gray.size
    # The text stands at the left of the page; the paragraph marks after it are grey.
    rows = ink_rows(gray, 3, min(width, 200), 60, min(height, 700))
    lines = bands(rows)
    if len(lines) < 11:
        s.fail(f"expected the file's eleven underlined lines, found {len(lines)} bands of ink: {lines}")
    lines = lines[:11]

    def row_cov(line, offset_from_bottom):
        first, last = line
        bottom = rows[last]
        span = (min(bottom), max(bottom))
        return coverage(rows[last - offset_from_bottom], span)

    problems = []
    # Solid (line 1): one full row at the bottom.
    if row_cov(lines[0], 0) < 0.95:
        problems.append(f"solid underline broken ({row_cov(lines[0], 0):.2f})")
    # Dashed (2), dotted (3), dash-dot (4), long dash (6): broken bottom rows.
    for index, name, low, high in ((1, "dashed", 0.4, 0.85), (2, "dotted", 0.3, 0.7),
                                   (3, "dash-dot", 0.4, 0.85), (5, "long dashed", 0.55, 0.9)):
        c = row_cov(lines[index], 0)
        if not low <= c <= high:
            problems.append(f"{name} underline covers {c:.2f} of its row, not {low}-{high}")
    # Double (8): two full rows with a gap; triple (11): three.
    for index, name, strokes in ((7, "double", 2), (10, "triple", 3)):
        full = [row_cov(lines[index], 2 * k) for k in range(strokes)]
        gaps = [row_cov(lines[index], 2 * k + 1) for k in range(strokes - 1)]
        if min(full) < 0.95 or max(gaps) > 0.5:
            problems.append(f"{name} underline: rows {full}, gaps {gaps}")
    if problems:
        s.fail("; ".join(problems))
