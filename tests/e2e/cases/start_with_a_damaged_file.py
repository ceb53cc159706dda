"""A start with a file that cannot be read (a cut document named on the command line, as a
double-click on a damaged file starts the program): one plain message, and then the empty
document exactly as a start without a file shows it. Before, the document made before the window
had its size stayed, laid out for another: its page ran past both sides of the window."""
from harness import changed_box, dark_pixels, wait_until

CANNOT_READ = "파일을 읽을 수 없습니다."


def empty_page_shot(s, name):
    if not wait_until(20, lambda: dark_pixels(s.main_shot(name)) > 300):
        s.fail("no page is shown")
    s.settle(1.0)
    return s.main_shot(name)


def run(s):
    s.env["MELVAR_DEBUG"] = "1"
    shown = s.make_document("whole.mlv", 30, "whole")
    cut = s.damaged_copy(shown, "cut.mlv", len(open(shown, "rb").read()) // 2)

    s.launch()
    plain = empty_page_shot(s, "without-a-file")
    s.quit()

    s.launch(cut)
    s.expect_one_message(0, CANNOT_READ, "cut-document")
    after = empty_page_shot(s, "after-the-message")
    if plain.size != after.size:
        s.fail(f"the window is {after.size}, not {plain.size} as a start without a file")
    # The caret may blink between the shots: a few pixels at the text's start, nothing more.
    changed = changed_box(plain, after)
    if changed and (changed[2] - changed[0] > 6 or changed[3] - changed[1] > 40):
        s.fail(f"the empty document is shown otherwise than a start without a file shows it: {changed} differs")
