"""Ctrl+End after an edit on a long document: one press puts the caret at the end of the text and
the view shows it there, with the vertical scroll bar's thumb at the bottom; Page Up and Page
Down walk from there and back, and Ctrl+Home returns to the first page. The document has more
than 500 pages (a jump to a place not laid out stops laying out at the last page), its body pages
after the first three are read after the first paint, and the lines of its pages after the first
wait for layout as an import leaves them, laid out as they are shown."""
import os
import subprocess

from harness import changed_box, wait_until

PARAGRAPHS = 5600  # about 510 pages
TYPED_AT_END = "QX"


def bar_thumb(s, shot):
    """The vertical scroll bar's thumb in the shot of the main window as (top, bottom, trough
    top, trough bottom) in pixels, or None when no bar with a thumb shows."""
    w, h = shot.size
    x = w - 7
    top, bottom = 14, h - 62
    gray = shot.convert("L")
    column = [gray.getpixel((x, y)) for y in range(top, bottom)]
    trough = max(set(column), key=column.count)
    light = [i for i, v in enumerate(column) if v > trough + 8]
    if column.count(trough) < len(column) // 2 or not light:
        return None
    return top + light[0], top + light[-1], top, bottom


def page_area(s):
    _, _, ww, wh = s.geometry(s.main)
    return (0, 10, ww - 30, wh - 46)  # above the horizontal bar and the soft keys


def settled_shot(s, name, before, seconds=120):
    """The main window once it has moved away from BEFORE and stays as it is (the caret may
    blink), however long the layout of a busy machine's sanitizer build takes; None when it
    never moved."""
    def more_than_a_caret(diff):
        return diff and diff[2] - diff[0] > 3

    def moved_and_still():
        first = s.main_shot(name)
        if not more_than_a_caret(changed_box(before, first, page_area(s))):
            return None
        s.settle(1.0)
        again = s.main_shot(name)
        return None if more_than_a_caret(changed_box(first, again, page_area(s))) else again
    return wait_until(seconds, moved_and_still, step=0.5)


def expect_caret_shown(s, name, before):
    """Typing at the caret changes only the caret's line and what follows it in its paragraph:
    had the caret stood outside the window, the view would have scrolled to it."""
    s.type(TYPED_AT_END)
    after = settled_shot(s, name, before)
    if not after:
        s.fail(f"{name}: typing at the caret changed nothing in the window")
    diff = changed_box(before, after, page_area(s))
    if diff[3] - diff[1] > 80:
        s.fail(f"{name}: typing moved the view (changed {diff}): the caret was not in the window")
    return after


def run(s):
    path = os.path.join(s.work, "long.mlv")
    subprocess.run([s.maker, path, str(PARAGRAPHS), "layout", "waiting"], env=s.env, check=True,
                   stdout=subprocess.DEVNULL)
    s.launch(path)
    s.activate(s.main)
    s.key("Return", delay=1.0)  # view mode -> edit mode, the caret at the start of page 1
    s.type("zz", delay=2.0)
    typed = s.main_shot("typed")
    start_thumb = bar_thumb(s, typed)
    if not start_thumb:
        s.fail("no vertical scroll bar on the first page")

    s.key("ctrl+End")
    end = settled_shot(s, "ctrl-end", typed)
    if not end:
        s.fail("Ctrl+End did not move the view")
    thumb = bar_thumb(s, end)
    if not thumb:
        s.fail("the vertical scroll bar is gone after Ctrl+End")
    if thumb[3] - thumb[1] > 6:
        s.fail(f"after Ctrl+End the scroll bar's thumb is not at its end: {thumb}")
    end = expect_caret_shown(s, "typed-at-end", end)

    # Page Up three times and Page Down as often: each press moves the view, the thumb goes up
    # and comes back to the end.
    shot, last = end, thumb
    for n in range(3):
        s.key("Prior")
        now = settled_shot(s, f"page-up-{n + 1}", shot)
        if not now:
            s.fail(f"Page Up {n + 1} did not move the view")
        bar = bar_thumb(s, now)
        if not bar or bar[0] > last[0]:
            s.fail(f"Page Up {n + 1}: the scroll bar's thumb went from {last} to {bar}")
        shot, last = now, bar
    for n in range(3):
        s.key("Next")
        now = settled_shot(s, f"page-down-{n + 1}", shot)
        if not now:
            s.fail(f"Page Down {n + 1} did not move the view")
        bar = bar_thumb(s, now)
        if not bar or bar[0] < last[0]:
            s.fail(f"Page Down {n + 1}: the scroll bar's thumb went from {last} to {bar}")
        shot, last = now, bar
    if last[3] - last[1] > 6:
        s.fail(f"Page Down back to the end left the thumb at {last}")

    s.key("ctrl+Home")
    home = settled_shot(s, "ctrl-home", shot)
    if not home:
        s.fail("Ctrl+Home did not move the view")
    thumb = bar_thumb(s, home)
    if not thumb or thumb[0] > start_thumb[0] + 2:
        s.fail(f"after Ctrl+Home the scroll bar's thumb is at {thumb}, not at the top {start_thumb}")
    expect_caret_shown(s, "typed-at-start", home)

    # The text saved ends with what was typed at its end.
    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window("채별 Adept")
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(120, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = s.document_text(path).rstrip()
    if not text.endswith(TYPED_AT_END):
        s.fail(f"the text does not end with what was typed after Ctrl+End: ...{text[-60:]!r}")
    if not text.startswith(TYPED_AT_END + "zz"):
        s.fail(f"the text does not start with what was typed after Ctrl+Home: {text[:60]!r}")
