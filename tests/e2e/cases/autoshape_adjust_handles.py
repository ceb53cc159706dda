"""An autoshape is reshaped by its adjust handle: in a document holding a star, a callout and a
block arrow, a click on a shape's edge selects it, a second click shows its diamonds, and a drag
of a diamond changes the shape. Checked on the saved document (each shape's adjust values and
handle moved as dragged, the callout's frame grown round its new tip) and on the screen (each
shape's own colour shows its new outline)."""
import json
import subprocess

from harness import blobs, bounds, centre, changed_box, count_colour

MAGENTA = lambda p: p[0] > 200 and p[1] < 60 and p[2] > 200  # noqa: E731
CYAN = lambda p: p[0] < 60 and p[1] > 200 and p[2] > 200  # noqa: E731
# The two marker squares of the document (page twips), whose centres give the page's place and
# scale on the screen.
MARKERS = ((MAGENTA, (2360, 7360)), (CYAN, (8960, 8760)))
RED = lambda p: p[0] > 200 and p[1] < 60 and p[2] < 60  # noqa: E731
GREEN = lambda p: p[0] < 60 and p[1] > 150 and p[2] < 60  # noqa: E731
BLUE = lambda p: p[0] < 60 and p[1] < 60 and p[2] > 200  # noqa: E731
STAR, CALLOUT, ARROW = 308, 400, 500
COLOURS = {STAR: RED, CALLOUT: GREEN, ARROW: BLUE}
HEAD = 2  # the block arrow's handle where its head meets its shaft
GRID = 113  # the 2 mm grid a dragged handle snaps to, in twips


def shapes(s, path):
    """The autoshapes of a saved document by type code, as the document maker reads them."""
    out = subprocess.run([s.maker, "--shapes", path], env=s.env, check=True, stdout=subprocess.PIPE,
                         timeout=60).stdout.decode()
    found = {}
    for line in out.splitlines():
        shape = json.loads(line)
        found[shape["code"]] = shape
    return found


def save(s):
    """저장, the eighth entry of the main menu."""
    s.key("F2")
    for _ in range(8):
        s.key("Down", delay=0.1)
    s.key("Return", delay=2.0)


class PageOnScreen:
    """Page twips to screen pixels, from where the two marker squares show."""

    def __init__(self, s, shot, origin):
        seen = []
        for predicate, twips in MARKERS:
            found = [bounds(g) for g in blobs(shot, predicate)]
            found = [b for b in found if b[2] - b[0] >= 10 and b[3] - b[1] >= 10]
            if len(found) != 1 or abs((found[0][2] - found[0][0]) - (found[0][3] - found[0][1])) > 2:
                s.fail(f"the marker square at {twips} twips is not on the screen once and whole: {found}")
            seen.append((centre(found[0]), twips))
        (p0, t0), (p1, t1) = seen
        self.sx = (p1[0] - p0[0]) / (t1[0] - t0[0])
        self.sy = (p1[1] - p0[1]) / (t1[1] - t0[1])
        self.p0, self.t0, self.origin = p0, t0, origin

    def point(self, x, y):
        """The screen point of a page point."""
        return (round(self.origin[0] + self.p0[0] + (x - self.t0[0]) * self.sx),
                round(self.origin[1] + self.p0[1] + (y - self.t0[1]) * self.sy))

    def box(self, frame, grow=0):
        """A frame (page twips) as a box of the main window's shot."""
        (l, t), (r, b) = self.point(frame[0], frame[1]), self.point(frame[2], frame[3])
        return (l - self.origin[0] - grow, t - self.origin[1] - grow, r - self.origin[0] + grow,
                b - self.origin[1] + grow)


def handle_on_page(shape, index=0):
    frame, handles = shape["frame"], shape["handles"]
    return frame[0] + handles[2 * index], frame[1] + handles[2 * index + 1]


def show_diamonds(s, page, shape):
    """Two clicks, a second apart, on the left edge of the shape's frame a quarter of the way down
    (between two of the resize handles the first click shows): the first selects it, the second
    shows its adjust handles."""
    frame = shape["frame"]
    x, y = page.point(frame[0], frame[1] + (frame[3] - frame[1]) // 4)
    s.click(x - 1, y, delay=1.2)
    s.click(x - 1, y, delay=1.2)


def run(s):
    path = s.work + "/adjust.mlv"
    subprocess.run([s.maker, path, "2", "word", "shapes"], env=s.env, check=True, stdout=subprocess.DEVNULL)
    before = shapes(s, path)
    for code in (STAR, CALLOUT, ARROW):
        if code not in before or not before[code]["handles"]:
            s.fail(f"the document has no autoshape {code} with handles: {sorted(before)}")
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)  # view mode -> edit mode
    wx, wy, _, _ = s.geometry(s.main)
    first = s.main_shot("opened")
    page = PageOnScreen(s, first, (wx, wy))
    for code in (STAR, CALLOUT, ARROW):
        box = page.box(before[code]["frame"])
        if count_colour(first, COLOURS[code], box) < 200:
            s.fail(f"autoshape {code} is not where the document puts it: {box}")

    # Where each diamond goes, in page twips: the star's handle down towards its centre (deeper
    # inner corners), the callout's tip out below the left of its box, the block arrow's handle
    # where its head meets its shaft (its third) to the left and up (a longer head on a wider
    # shaft).
    frame = before[STAR]["frame"]
    hx, hy = handle_on_page(before[STAR])
    targets = {STAR: (hx, hy + (frame[3] - frame[1]) // 8)}
    frame = before[CALLOUT]["frame"]
    targets[CALLOUT] = (frame[0] + 300, frame[3] + 700)
    hx, hy = handle_on_page(before[ARROW], HEAD)
    targets[ARROW] = (hx - 300, hy - 200)

    for code in (STAR, CALLOUT, ARROW):
        show_diamonds(s, page, before[code])
        diamonds = s.main_shot(f"diamonds-{code}")
        start = page.point(*handle_on_page(before[code], HEAD if code == ARROW else 0))
        around = (start[0] - wx - 5, start[1] - wy - 5, start[0] - wx + 6, start[1] - wy + 6)
        if not changed_box(first, diamonds, around):
            s.fail(f"no diamond shows at the adjust handle of autoshape {code} after the second click")
        end = page.point(*targets[code])
        s.drag(start[0], start[1], end[0], end[1], delay=1.5)
    shot = s.main_shot("adjusted")
    # A click in the text below the shapes ends the object selection (whose soft-key menu is the
    # object's), so that the menu key opens the main menu.
    s.click(*page.point(5000, 12000), delay=1.0)
    save(s)
    after = shapes(s, path)

    # The saved shapes: each one's diamond stands where it was let go, along the axis its family
    # lets it move (within the grid it snaps to and two pixels of the screen), and the clicks that
    # selected the shapes moved none of them.
    tolerance = GRID + 2 / min(page.sx, page.sy)

    def near(a, b):
        return abs(a[0] - b[0]) <= tolerance and abs(a[1] - b[1]) <= tolerance

    for code in (STAR, CALLOUT, ARROW):
        if code not in after:
            s.fail(f"the saved document lost autoshape {code}: {sorted(after)}")
    star_old, star = before[STAR], after[STAR]
    if star["frame"] != star_old["frame"]:
        s.fail(f"the star's frame moved: {star_old['frame']} -> {star['frame']}")
    x, y = handle_on_page(star)
    if not near((x, y), targets[STAR]):
        s.fail(f"the star's depth was not saved as dragged: its handle at {(x, y)}, wanted {targets[STAR]}")

    callout_old, callout = before[CALLOUT], after[CALLOUT]
    tip = handle_on_page(callout)
    if not near(tip, targets[CALLOUT]):
        s.fail(f"the callout's tip was not saved where it was let go: {tip}, wanted {targets[CALLOUT]}")
    if callout["frame"][3] != tip[1] or callout["frame"][1] != callout_old["frame"][1]:
        s.fail(f"the callout's frame does not reach down to its tip from where its box was: "
               f"{callout_old['frame']} -> {callout['frame']}, tip {tip}")
    if callout["adjust"][0] != callout_old["adjust"][0]:
        s.fail(f"the callout's tip index changed: {callout_old['adjust']} -> {callout['adjust']}")

    arrow_old, arrow = before[ARROW], after[ARROW]
    if arrow["adjust"][:6] == arrow_old["adjust"][:6]:
        s.fail(f"the block arrow's head sizes were saved unchanged: {arrow['adjust']}")
    if not near(handle_on_page(arrow, HEAD), targets[ARROW]):
        s.fail(f"the block arrow's head handle was not saved where it was let go: "
               f"{handle_on_page(arrow, HEAD)}, wanted {targets[ARROW]}")
    for spine in (0, 1):  # the tip and the tail stay where they were on the page
        if handle_on_page(arrow, spine) != handle_on_page(arrow_old, spine):
            s.fail(f"the block arrow's handle {spine} moved: {handle_on_page(arrow_old, spine)} -> "
                   f"{handle_on_page(arrow, spine)}")

    # On the screen: the star's red is thinner (its inner corners went in), the arrow's blue
    # grew with its shaft, and the callout's tip reaches the point where it was let go.
    for code in (STAR, ARROW):
        box = page.box(before[code]["frame"], grow=4)
        was, now = count_colour(first, COLOURS[code], box), count_colour(shot, COLOURS[code], box)
        if abs(now - was) < was * 0.05:
            s.fail(f"autoshape {code} looks as before on the screen: {was} -> {now} pixels of its colour")
    red_before = count_colour(first, RED, page.box(before[STAR]["frame"], grow=4))
    if count_colour(shot, RED, page.box(before[STAR]["frame"], grow=4)) >= red_before:
        s.fail("the star did not get thinner on the screen")
    blue_before = count_colour(first, BLUE, page.box(before[ARROW]["frame"], grow=4))
    if count_colour(shot, BLUE, page.box(before[ARROW]["frame"], grow=4)) <= blue_before:
        s.fail("the block arrow did not grow on the screen")
    tip = page.point(*targets[CALLOUT])
    near = (tip[0] - wx - 6, tip[1] - wy - 6, tip[0] - wx + 7, tip[1] - wy + 7)
    marked = count_colour(shot, lambda p: max(p) < 100 or GREEN(p), near)
    if marked < 3:
        s.fail(f"nothing of the callout shows at its new tip {tip}")
