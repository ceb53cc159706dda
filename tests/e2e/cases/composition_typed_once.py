"""A syllable still being composed is typed once when the user clicks elsewhere: in the page (the
view finishes the composition) and on the menu soft key (the click moved the keyboard away from
the page). The Hangul engine commits its unfinished syllable again when it is reset or loses the
keyboard, and each of those clicks typed the last syllable twice ("한글글"). Checked on the
saved document; the soft key's menu is checked to open inside the window."""
from harness import wait_until

WORD = "gksrmf"   # 한글 on the two-set keyboard; 글 is still being composed when the click comes
SECOND = "rk"     # 가, composed when the soft key is pressed


def run(s):
    s.start_input_method()
    path = s.make_document("composing.mlv", paragraphs=1, word="start")
    before = "".join(s.document_text(path).split())
    s.launch(path)
    s.activate(s.main)
    s.key("Return", delay=1.0)   # view mode -> edit mode
    s.key("ctrl+End")
    s.switch_to_hangul()        # the engine from Latin to Hangul
    s.type(WORD, delay=1.0)
    wx, wy, ww, wh = s.geometry(s.main)
    # A click in the page far below the text: the caret goes to the end of the text.
    s.click(wx + ww // 2, wy + wh // 2, delay=1.5)
    s.type(SECOND, delay=1.0)
    # The menu soft key, at the right of the bar along the window's foot. Its menu opens inside
    # the window, as on the handset's screen (it opened beside the window, at its right edge);
    # Esc closes it.
    s.click(wx + ww * 3 // 4, wy + wh - 15, delay=1.5)
    shot = s.screenshot("menu")
    beside = shot.crop((wx + ww + 2, max(0, wy + wh - 300), min(shot.width, wx + ww + 160), wy + wh)).convert("L")
    if any(p > 128 for p in beside.getdata()):
        s.fail("the soft key's menu shows beside the window, not inside it")
    s.key("Escape", delay=1.0)

    s.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
    s.wait_window("채별 Adept")  # the save prompt
    s.quiet(["xdotool", "key", "--clearmodifiers", "Return"])
    if not wait_until(30, lambda: not s.running()):
        s.fail(f"the program did not end after saving; windows: {s.window_names()}")
    text = "".join(s.document_text(path).split())
    if text != before + "한글가":
        s.fail(f"the saved text should end in 한글가 after the document's own: {text[len(before) - 8:]!r}")
