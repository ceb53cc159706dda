"""Each family of dialogs opened as a user opens it, at one handset size: the dialog lies on the
handset's screen, fills its width, cuts no label or value (the dialog layer's debug print names
every control whose text it could not show whole, and "none" when there is none), and a property
sheet has a tab for each of its pages but none named "취소" (the Cancel soft key is that one).
A screenshot of each dialog stays in the work folder."""
import os

from harness import TITLE, NOTICE, CaseFailed, dark_pixels, wait_until

LAYOUT = "dialog layout: ["
SHEET = "property sheet: ["

# (name, keys that open it, the title of its window). The main menu is the soft key F2; its
# popups 편집, 보기, 입력, 서식 and 쪽 are the first five entries, and keyboard moves skip the
# items a new one-page document disables (쪽 붙이기 with nothing copied).
PAGE = ["F2"] + ["Down"] * 5 + ["Right"]
FORMAT = ["F2"] + ["Down"] * 4 + ["Right"]
INSERT = ["F2"] + ["Down"] * 3 + ["Right"]
VIEW = ["F2"] + ["Down"] * 2 + ["Right"]
FAMILIES = [
    ("page-setup", PAGE + ["Down"] * 6, "용지/단/구역 설정"),
    ("columns", PAGE + ["Down"] * 7, "용지/단/구역 설정"),
    ("header-footer", PAGE + ["Down"] * 8, "머리말/꼬리말"),
    ("page-number", PAGE + ["Down"] * 9, "쪽 번호"),
    ("note-settings", PAGE + ["Down"] * 10, "각주/미주"),
    ("go-to-page", PAGE, "쪽 이동"),
    ("add-pages", PAGE + ["Down"] * 3, "쪽 추가"),
    ("font", FORMAT, "서체 지정"),
    ("char-width", FORMAT + ["Down"] * 3, "장/평체 지정"),
    ("char-spacing", FORMAT + ["Down"] * 4, "글자 사이 지정"),
    ("paragraph", FORMAT + ["Down"] * 5, "단락"),
    ("line-spacing", FORMAT + ["Down"] * 6, "줄 사이 간격 지정"),
    ("new-table", INSERT, "새 도표 만들기"),
    ("bookmark", INSERT + ["Down"] * 6, "책갈피"),
    ("zoom", VIEW + ["Down"] * 6, "사용자 정의 보기 배율"),
    ("find", ["ctrl+f"], "찾기 / 바꾸기"),
]


def use_handset(s, width, height):
    """The handset's screen size, as its settings file gives it, and the debug print."""
    config = s.env["MELVAR_CONFIG_DIR"]
    with open(os.path.join(config, "settings.txt"), "w", encoding="utf-8") as out:
        out.write("[HKEY_CURRENT_USER\\Software\\Melvar\\Handset]\n")
        out.write(f'"Width"=dword:{width}\n"Height"=dword:{height}\n')
    s.env["MELVAR_DEBUG"] = "1"


def log_lines(s):
    path = os.path.join(s.work, "program.log")
    if not os.path.exists(path):
        return []
    return [line.rstrip("\n") for line in open(path, encoding="utf-8", errors="replace")]


def new_window(s, before):
    for wid, title in s.windows():
        if wid not in before and title not in (TITLE, NOTICE):
            return wid, title
    return None


def open_family(s, name, keys, title, width, height):
    """Opens one dialog, checks it, and closes it with Esc; returns its screenshot."""
    s.activate(s.main)
    before = {wid for wid, _ in s.windows()}
    seen = len(log_lines(s))
    for key in keys:
        s.key(key, delay=0.15)
    s.key("Return", delay=1.0) if keys[-1] != "ctrl+f" else s.settle(1.0)
    found = wait_until(20, lambda: new_window(s, before))
    if not found:
        s.fail(f"{name}: no dialog opened; windows: {s.window_names()}")
    wid, shown = found
    if title not in shown:
        s.fail(f"{name}: the window {shown!r} opened, not {title!r}")
    s.settle(1.0)
    x, y, w, h = s.geometry(wid)
    shot = s.screenshot(name).crop((x, y, x + w, y + h))
    if w > width or h > height:
        s.fail(f"{name}: the dialog is {w} x {h}, larger than the screen of {width} x {height}")
    if dark_pixels(shot, (w // 2, 0, w, h - 40)) < 50:
        s.fail(f"{name}: the right half of the dialog is empty (the template does not fill the screen)")
    lines = log_lines(s)[seen:]
    layouts = [line for line in lines if line.startswith(LAYOUT)]
    if not layouts:
        s.fail(f"{name}: the dialog reported no layout; output: {lines[-10:]}")
    cut = [line for line in layouts if not line.endswith("cut: none")]
    if cut:
        s.fail(f"{name}: texts are cut: {cut}")
    for line in lines:
        if line.startswith(SHEET) and "취소" in line.partition("tabs:")[2]:
            s.fail(f"{name}: a tab stands for the Cancel soft key: {line}")
    s.activate(wid)
    s.key("Escape", delay=1.0)
    if not wait_until(10, lambda: wid not in {w for w, _ in s.windows()}):
        s.fail(f"{name}: Esc did not close the dialog")
    s.settle(0.5)
    return shot


def run_families(s, width, height):
    use_handset(s, width, height)
    s.launch()  # a new document, in edit mode
    _, _, w, h = s.geometry(s.main)
    if (w, h) != (width, height):
        s.fail(f"the main window is {w} x {h}, not the handset's {width} x {height}")
    s.type("dialogs", delay=0.5)
    failures = []
    for name, keys, title in FAMILIES:
        try:
            open_family(s, name, keys, title, width, height)
        except CaseFailed as failure:  # the others are still tried; whatever is open is closed
            failures.append(str(failure))
            for _ in range(3):
                if not [t for _, t in s.windows() if t not in (TITLE, NOTICE)]:
                    break
                s.key("Escape", delay=0.8)
    if failures:
        s.fail("; ".join(failures))
