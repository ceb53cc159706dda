"""A context menu opens at the pointer: a right click on the page shows the menu with its
top-left corner where the pointer is, not at an edge of the window (it opened at the window's
bottom-right corner wherever the click was)."""
from harness import wait_until


def visible_windows(s):
    """Every visible window with a class (menus have no title), by id."""
    return set(s.output(["xdotool", "search", "--onlyvisible", "--class", "."]).split())


def run(s):
    s.launch()  # a new document, in edit mode
    s.type("context menu", delay=0.8)
    x, y, w, h = s.geometry(s.main)
    for fx, fy in ((0.3, 0.25), (0.5, 0.5)):
        px, py = x + int(w * fx), y + int(h * fy)
        before = visible_windows(s)
        s.click(px, py, button=3, delay=1.0)
        new = wait_until(10, lambda: visible_windows(s) - before)
        if not new:
            s.fail(f"no menu opened after a right click at ({px}, {py})")
        s.screenshot(f"menu-{int(fx * 100)}-{int(fy * 100)}")
        places = [s.geometry(wid.decode()) for wid in new]
        menu = max(places, key=lambda g: g[2] * g[3])
        if abs(menu[0] - px) > 12 or abs(menu[1] - py) > 12:
            s.fail(f"the menu opened at ({menu[0]}, {menu[1]}), {menu[2]} x {menu[3]}, "
                   f"not at the pointer ({px}, {py})")
        s.key("Escape", delay=0.8)
        if not wait_until(10, lambda: not (visible_windows(s) & new)):
            s.fail("Esc did not close the menu")
