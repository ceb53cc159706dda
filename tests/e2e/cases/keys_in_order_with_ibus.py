"""Latin keys typed quickly with ibus running reach the page in the order typed, also right after
the find dialog and the new table's dialog close. (Qt's ibus client delivered a key whose
answer from ibus had already come at once, ahead of earlier keys still waiting for theirs: on a
busy machine " one two" came out as " o tnewo".) The machine is kept busy while the keys are
typed, as the fault showed only then. Checked on the saved document."""
import multiprocessing
import os

from harness import wait_until

PROMPT = "채별 Adept"
FIND = "찾기 / 바꾸기"
TABLE = "새 도표 만들기"
WORDS = " one two three four five six seven eight nine ten"
ROUNDS = 4


def spin(seconds):
    import time
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pass


def type_busy(s, text):
    """Types text quickly while every processor is kept busy."""
    spinners = [multiprocessing.Process(target=spin, args=(3.0,)) for _ in range(os.cpu_count() or 2)]
    for p in spinners:
        p.start()
    s.quiet(["xdotool", "type", "--clearmodifiers", "--delay", "12", text])
    for p in spinners:
        p.join()
    s.settle(0.5)


def run(s):
    s.start_input_method()
    path = s.make_document("typed.mlv", paragraphs=1, word="start")
    s.launch(path)
    s.key("Return")            # view mode -> edit mode
    s.key("ctrl+End")
    for round in range(ROUNDS):
        s.key("ctrl+f")
        s.wait_window(FIND)
        s.key("Escape")
        s.wait_gone(FIND)
        type_busy(s, WORDS)
        s.key("F2")            # the main menu: 입력, 도표...
        s.key("Down", "Down", "Down", "Right")
        s.key("Return")
        if not wait_until(30, lambda: s.find_window(TABLE)):
            s.fail(f"round {round}: the new table's dialog did not open")
        s.settle(0.5)
        s.key("Escape")
        s.wait_gone(TABLE)
        type_busy(s, WORDS)
    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window(PROMPT)
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = s.document_text(path).rstrip()
    expected = WORDS * (2 * ROUNDS)
    if not text.endswith(expected):
        s.fail(f"keys came out of order: {text[-len(expected):]!r}")
