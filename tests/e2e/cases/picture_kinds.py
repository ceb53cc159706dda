"""The picture dialog lists every kind of picture the program reads, and each one chosen there
is inserted: BMP, GIF, ICO, JPEG and PNG files of one colour each in the documents folder, each
inserted in turn through 메뉴 → 입력 → 그림... and seen on the page in its colour."""
import os

from PIL import Image

from harness import count_colour

PICTURES = [  # sorted by name, as the dialog lists them
    ("a-blue.bmp", (0, 0, 255)),
    ("b-green.gif", (0, 160, 0)),
    ("c-magenta.ico", (255, 0, 255)),
    ("d-yellow.jpg", (255, 220, 0)),
    ("e-red.png", (255, 0, 0)),
]
NOT_PICTURES = ["notes.txt"]
SIDE = 48


def near(colour, tolerance=40):
    return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p, colour))


def open_picture_dialog(s):
    s.activate(s.main)
    s.key("F2")                      # the menu soft key
    s.key("Down", "Down", "Down")    # 편집, 보기, 입력
    s.key("Right")                   # 입력 opens on 도표...
    s.key("Down", "Return")          # 그림...
    return s.wait_window("열기")


def run(s):
    docs = s.env["XDG_DOCUMENTS_DIR"]
    for name, colour in PICTURES:
        picture = Image.new("RGB", (SIDE, SIDE), colour)
        if name.endswith(".ico"):
            picture.save(os.path.join(docs, name), sizes=[(SIDE, SIDE)], bitmap_format="bmp")
        else:
            picture.save(os.path.join(docs, name))
    for name in NOT_PICTURES:
        open(os.path.join(docs, name), "w").write("not a picture")

    s.launch()
    for row, (name, colour) in enumerate(PICTURES):
        dialog = open_picture_dialog(s)
        s.activate(dialog)
        if row == 0:
            s.screenshot("dialog")
        s.key(*(["Down"] * row + ["Return"]))
        s.wait_gone("열기")
        s.settle(1.0)
        shot = s.main_shot(f"after-{name}")
        if count_colour(shot, near(colour)) < SIDE * SIDE // 8:
            s.fail(f"{name} was not inserted (its colour is not on the page)")
