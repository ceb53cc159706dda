"""Tab and Shift+Tab move the keyboard from field to field in a dialog, the field reached with
its text selected, as the platform's dialogs do: in the new table's dialog "2", Tab, "3",
Shift+Tab, "4", Enter makes a table of four rows and three columns. (Tab did nothing: every key
went into the first field.)"""
from harness import dark_lines

TABLE_DIALOG = "새 도표 만들기"


def separate(values, gap=3):
    """The values with their near neighbours folded into one (a line two pixels wide is one)."""
    values = sorted(set(values))
    return [v for i, v in enumerate(values) if i == 0 or v - values[i - 1] > gap]


def run(s):
    s.launch()  # a new document, in edit mode
    s.key("F2")
    s.key("Down", "Down", "Down", "Right")  # 입력 → 도표...
    s.key("Return")
    s.wait_window(TABLE_DIALOG)
    s.type("2")
    s.key("Tab")
    s.type("3")
    s.key("shift+Tab")
    s.type("4")
    s.key("Return")
    s.wait_gone(TABLE_DIALOG)
    s.settle(1.0)
    gray = s.main_shot("table").convert("L")
    width, height = gray.size
    upper = height // 2  # the table stands at the top of the page, the soft keys far below
    rows = separate(y for y, left, right in dark_lines(gray, 100, vertical=False) if 10 < y < upper)
    columns = separate(x for x, top, bottom in dark_lines(gray, 30, vertical=True)
                       if top < upper and x < width - 16)  # the scroll bar left out
    if (len(rows), len(columns)) != (5, 4):
        s.fail(f"the table has {len(rows) - 1} rows and {len(columns) - 1} columns, not 4 and 3 "
               f"(borders at y={rows}, x={columns})")
