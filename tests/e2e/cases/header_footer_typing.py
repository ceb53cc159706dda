"""Headers are typed into: 쪽 → 머리말/꼬리말 → 전체 쪽 → 확인 puts the caret into the header of
the current page; what is typed shows in the header band, a click in the body leaves it and a
click on the header's text enters it again. The same command once more gives every page the
current page's header with its text; saved, every page's header holds the text, and the reopened
document shows it."""
import subprocess

from harness import button_mark, centre, changed_box, dark_pixels, first_dark_row, mark_is_set

SHEET = "머리말/꼬리말"
ALL_PAGES = "전체 쪽"
HEADER = "Kop1"


def page_menu_item(s, downs):
    """The main menu (soft key F2), its popup 쪽 (the fifth entry), then the item DOWNS below."""
    s.key("F2")
    for _ in range(5):
        s.key("Down", delay=0.1)
    s.key("Right")
    for _ in range(downs):
        s.key("Down", delay=0.1)
    s.key("Return", delay=1.0)


def save(s):
    """저장, the eighth entry of the main menu."""
    s.key("F2")
    for _ in range(8):
        s.key("Down", delay=0.1)
    s.key("Return", delay=2.0)


def apply_header_to_every_page(s):
    """쪽 → 머리말/꼬리말, 전체 쪽, 확인."""
    page_menu_item(s, 8)  # 머리말/꼬리말
    sheet = s.wait_window(SHEET)
    x, y, w, h = s.geometry(sheet)
    # The sheet's 전체 쪽 radio, pressed on its mark where the dialog laid it out, and its 확인
    # soft key, the left half of the bar at the bottom.
    radio = s.dialog_control(sheet, text=ALL_PAGES)
    mark = button_mark(s.screenshot("sheet-opened"), radio)
    if not mark:
        s.fail(f"the {ALL_PAGES} radio shows no mark in {radio}")
    s.click(*centre(mark))
    if not mark_is_set(s.screenshot("sheet"), mark):
        s.fail(f"{ALL_PAGES} is not chosen after a click on its mark at {mark}")
    s.click(x + w // 4, y + h - 15)
    s.wait_gone(SHEET)
    # Without a window manager the keyboard does not come back to the program when the sheet
    # closes (mended elsewhere); the main window is given it directly, since a click on the page
    # would move the caret.
    s.activate(s.main)
    s.settle(2.0)  # the view repaints where the sheet was


def run(s):
    path = s.work + "/headers.mlv"
    pages = int(subprocess.run([s.maker, path, "40", "layout"], env=s.env, check=True,
                               stdout=subprocess.PIPE).stdout.decode().split()[0])
    if pages < 2:
        s.fail(f"the document should fill more than one page, it has {pages}")
    s.env["MELVAR_DEBUG"] = "1"  # the sheet's controls are found where its debug print puts them
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)  # view mode → edit mode; the caret at the start of page 1

    apply_header_to_every_page(s)

    before = s.main_shot("header-made")
    wx, wy, ww, wh = s.geometry(s.main)
    page = (0, 10, ww - 30, wh - 60)  # the page beside the scroll bars, below the window's edge
    body_top = first_dark_row(before, page)
    if body_top is None:
        s.fail("no body text on the screen")
    s.type(HEADER, delay=1.5)
    typed = s.main_shot("header-typed")
    header = changed_box(before, typed, page)
    if not header:
        s.fail("typing after the sheet's OK changed nothing on the screen")
    if header[3] > body_top:
        s.fail(f"the typed text is not above the body text (rows {header[1]}-{header[3]}, body from {body_top})")

    # A click in the body leaves the header; typing goes into the body text.
    s.click(wx + header[0] + 4, wy + body_top + 4)
    before = s.main_shot("body-clicked")
    s.type("Body1", delay=1.5)
    body = changed_box(before, s.main_shot("body-typed"), page)
    if not body or body[1] < header[3]:
        s.fail(f"typing after a click in the body did not go into the body: {body}")

    # A click on the header's text enters the header again.
    s.click(wx + header[2] - 2, wy + (header[1] + header[3]) // 2)
    before = s.main_shot("header-clicked")
    s.type("X", delay=1.5)
    again = changed_box(before, s.main_shot("header-typed-again"), page)
    if not again or again[3] > body_top or again[1] > header[3]:
        s.fail(f"typing after a click on the header did not go into the header: {again}")

    # Every page takes the current page's header with its text.
    apply_header_to_every_page(s)
    save(s)
    text = s.document_text(path)
    if text.count(HEADER + "X") != pages:
        s.fail(f"the saved document holds the header text {text.count(HEADER + 'X')} times, not on each "
               f"of its {pages} pages")
    if "Body1" not in text:
        s.fail("the body text typed after leaving the header is not in the saved document")

    # Reopened, the header shows where it was typed.
    s.quit()
    s.launch(path)
    s.activate(s.main)  # the keyboard in the main window, however slowly the window manager gives it
    s.key("Return", delay=1.0)
    shot = s.main_shot("reopened")
    if dark_pixels(shot, (header[0], header[1], header[2] + 12, header[3]), threshold=160) < 15:
        s.fail("the reopened document shows no header text")
