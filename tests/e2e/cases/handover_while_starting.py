"""Second starts a user makes while the program is still coming up and from a shell in another
folder: a file handed over while the start-up notice shows opens once the notice is answered (it
was lost, and the program showed its new empty document), and a file named relative to the
second start's folder opens (the running program looked for it in its own folder and showed
"파일을 열 수 없습니다.")."""
import os
import subprocess

from harness import NOTICE, changed_box, dark_pixels, wait_until

CANNOT_OPEN = "파일을 열 수 없습니다."


def shows_text(s, least=3000):
    return wait_until(30, lambda: dark_pixels(s.main_shot("text")) > least)


def run(s):
    s.env["MELVAR_DEBUG"] = "1"
    handed = s.make_document("handed.mlv", 30, "handed")
    folder = os.path.join(s.work, "elsewhere")
    os.makedirs(folder)
    relative = s.make_document(os.path.join("elsewhere", "relative.mlv"), 30, "relative")

    # The program starts without a file; its notice waits for an answer.
    s.launch(notice=False, wait_main=False)
    notice = wait_until(120, lambda: s.find_window(NOTICE))
    if not notice:
        s.fail("no start-up notice")
    if s.second_start(handed) != 0:
        s.fail("the second start during the notice did not end cleanly")
    s.activate(notice)
    s.key("Return")
    if not wait_until(10, lambda: not s.find_window(NOTICE)):
        s.key("Return")
    s.main = wait_until(120, s.largest_titled_window)
    if not s.main:
        s.fail("no main window")
    if not shows_text(s):
        s.fail(f"the file handed over during the notice is not shown; boxes: {s.message_boxes()}")

    # From a shell in another folder, by the name the file has there.
    before = s.main_shot("handed")
    log = open(os.path.join(s.work, "second.log"), "a")
    subprocess.run([s.program, os.path.basename(relative)], cwd=folder, env=s.env, stdout=log,
                   stderr=subprocess.STDOUT, timeout=30, check=True)

    def relative_shown():
        if CANNOT_OPEN in s.message_boxes():
            s.fail("the running program could not open the file named relative to the second start")
        now = s.main_shot("relative")
        return changed_box(before, now) and dark_pixels(now) > 3000
    if not wait_until(30, relative_shown):
        s.fail(f"the relative file is not shown; boxes: {s.message_boxes()}")
