"""A Korean name typed through the desktop's input method (ibus with its Hangul engine) into the
save dialog's name field names the saved file as typed. (Each syllable the engine committed was
typed twice: "미주" saved as "미미주주.mlv".)"""
import os

from harness import wait_until

NAME = "alwn"  # 미주 on the two-set keyboard


def run(s):
    s.start_input_method()
    docs = s.env["XDG_DOCUMENTS_DIR"]
    s.launch()                       # a new document, in edit mode
    s.activate(s.main)
    s.type("text")
    s.key("F2")                      # the menu soft key
    s.key("Up", "Up", "Up", "Up")    # from the end: 종료, 높음, 보통, 다른 이름으로 저장...
    s.key("Return")
    dialog = s.wait_window("파일 저장")
    s.activate(dialog)
    s.switch_to_hangul()
    s.type(NAME, delay=1.0)          # replaces the proposed name, which the field shows selected
    s.screenshot("name-typed")
    s.key("Return")
    s.wait_gone("파일 저장")
    if not wait_until(20, lambda: os.listdir(docs)):
        s.fail("nothing saved in the documents folder")
    s.settle(1.0)
    written = sorted(os.listdir(docs))
    if written != ["미주.mlv"]:
        s.fail(f"the save wrote {written}, not ['미주.mlv']")
    s.quit()
