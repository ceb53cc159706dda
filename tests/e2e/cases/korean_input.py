"""Korean typed through the desktop's input method (ibus with its Hangul engine), as a user types
it: the syllables go into the page, and into the search field of the find dialog, where the
search then finds them. (The dialog's fields took no Korean: the input method's text went to the
field's window messages and never reached the field.) Checked on the dialog's field and on the
saved document."""
from harness import TITLE, dark_pixels, wait_until

FIND = "찾기 / 바꾸기"
SEARCH_FIELD = 1025  # the find dialog's 찾을 문자 field
WORD = "gksrmf"  # 한글 on the two-set keyboard


def boxes(s):
    return [wid for wid, name in s.windows() if name == TITLE and wid != s.main]


def run(s):
    s.start_input_method()
    path = s.make_document("korean.mlv", paragraphs=1, word="start")
    s.env["MELVAR_DEBUG"] = "1"  # the dialog's field is found where its debug print puts it
    s.launch(path)
    s.key("Return")            # view mode -> edit mode
    s.key("ctrl+End")
    s.switch_to_hangul()       # the engine from Latin to Hangul
    s.type(" " + WORD + " ")

    s.key("ctrl+Home")
    s.key("ctrl+f")
    dialog = s.wait_window(FIND)
    field = s.dialog_control(dialog, ident=SEARCH_FIELD)
    empty = dark_pixels(s.screenshot("find-empty"), field)
    s.type(WORD, delay=1.0)
    if dark_pixels(s.screenshot("find-typed"), field) < empty + 20:
        s.fail("the Korean typed into the find dialog's field does not show there")
    s.key("Return")
    if not wait_until(10, lambda: not s.find_window(FIND)):
        s.fail("the find dialog stayed: it took no search text")
    s.settle(1.0)
    if boxes(s):
        s.fail("the Korean typed into the find dialog was not found in the page")

    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window("채별 Adept")  # the save prompt
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = s.document_text(path)
    if "한글" not in text:
        s.fail(f"the Korean typed into the page is not in the saved document: {text!r}")
