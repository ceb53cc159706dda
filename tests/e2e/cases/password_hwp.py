"""An HWP 5.0 file with a password is refused, and the user is told so: a copy of a real file
whose file header says it has a password, given at start-up and again by a second start while a
document is shown. One message each time; nothing opens; the shown document and the file stay."""
import hashlib
import os
import shutil

from harness import dark_pixels, real_data, wait_until

REAL_HWP = real_data("hwp5", "linespacing.hwp")
HAS_PASSWORD = "문서가 암호화되어 있거나 암호가 설정되어 읽을 수 없습니다."
SIGNATURE = b"HWP Document File"
FLAGS_AT = 36        # the file header's flags, after the signature and the version
PASSWORD_BIT = 0x02


def with_password(s):
    """The real file with the password bit set in its file header (a small stream kept whole in
    the compound file's mini stream, so its bytes stand in the file as they are)."""
    data = bytearray(open(REAL_HWP, "rb").read())
    at = data.find(SIGNATURE + b"\0")
    if at < 0:
        s.fail("no file header found in the real file")
    while at >= 0:  # a stale copy of the header may stand beside the stream's own bytes
        data[at + FLAGS_AT] |= PASSWORD_BIT
        at = data.find(SIGNATURE + b"\0", at + 1)
    path = os.path.join(s.work, "locked.hwp")
    open(path, "wb").write(bytes(data))
    return path



def run(s):
    if not os.path.exists(REAL_HWP):
        s.fail(f"no {REAL_HWP}")
    s.env["MELVAR_DEBUG"] = "1"
    locked = with_password(s)
    locked_bytes = open(locked, "rb").read()

    s.launch(locked)
    seen = s.expect_one_message(0, HAS_PASSWORD, "startup-message")

    shown = s.make_document("shown.mlv", 30, "shown")
    s.second_start(shown)
    if not wait_until(20, lambda: dark_pixels(s.main_shot("shown")) > 3000):
        s.fail("the document handed over is not shown")
    s.settle(1.0)
    page = dark_pixels(s.main_shot("before"))
    s.second_start(locked)
    seen = s.expect_one_message(seen, HAS_PASSWORD, "second-start-message")
    if abs(dark_pixels(s.main_shot("after")) - page) > page // 20:
        s.fail("the shown document changed after the locked file")
    if open(locked, "rb").read() != locked_bytes:
        s.fail("the locked file was changed")
