"""The end-to-end harness: the built program in its own X server (Xvfb), with or without a window
manager (openbox), driven with xdotool as a user drives it, checked on screenshots, on the window
list and on the files it saves.

A case is a file tests/e2e/cases/NAME.py with a function run(s) taking a Session; run_case.py
starts the session, calls it and ends everything it started, whatever happens. A case fails by
raising (s.fail or an assertion); its screenshots and the program's output stay in the work folder.
"""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image

TITLE = "채별 Orbita CE"
NOTICE = "알림"
BOX_TRACE = "message box: "  # the program's debug print of each box it shows
CONTROL_TRACE = "dialog control: "  # and of each dialog control's place when it is laid out


class CaseFailed(Exception):
    pass


def real_data(*parts):
    """A file of the real data beside the project (../shared/data, which a worktree of the
    project finds at /work/shared/data), read in place and never copied into the project."""
    project = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for base in (os.path.join(project, "..", "shared", "data"), "/work/shared/data"):
        if os.path.isdir(base):
            return os.path.normpath(os.path.join(base, *parts))
    return os.path.join(project, "..", "shared", "data", *parts)


def wait_until(seconds, probe, step=0.1):
    """Calls probe until it returns something true, for at most SECONDS; returns that or None."""
    end = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


class Session:
    def __init__(self, program, maker, work, wm, mlv2txt=None, screen="1280x1024x24"):
        self.program, self.maker, self.work, self.wm = program, maker, work, wm
        self.mlv2txt = mlv2txt
        self.screen = screen
        self.procs = []
        self.ibus_cache = None
        self.app = None
        self.shots = 0
        self.env = dict(os.environ)
        self.env.update({
            "XDG_RUNTIME_DIR": os.path.join(work, "runtime"),
            "MELVAR_CONFIG_DIR": os.path.join(work, "config"),
            "XDG_DOCUMENTS_DIR": os.path.join(work, "documents"),
            "HOME": os.path.join(work, "home"),
            "QT_QPA_PLATFORM": "xcb",
        })
        for key in ("XDG_RUNTIME_DIR", "MELVAR_CONFIG_DIR", "XDG_DOCUMENTS_DIR", "HOME"):
            os.makedirs(self.env[key], exist_ok=True)
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)

    # --- the X server and the desktop -------------------------------------------------------
    def start_display(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(self.work, "xvfb.log"), "w"))
        os.close(write_fd)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise CaseFailed("Xvfb did not start")
                number += chunk
        self.env["DISPLAY"] = ":" + number.decode().strip()
        if self.wm == "openbox":
            self.spawn(["openbox", "--sm-disable"], "openbox.log")
            if not wait_until(20, lambda: self.quiet(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])
                              and b"window id" in self.output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"])):
                raise CaseFailed("openbox did not start")

    def start_input_method(self):
        """The desktop's input method, ibus with its Hangul engine, for the program started
        next: it is asked for through QT_IM_MODULE as a desktop session asks for it. The engine
        starts in Latin mode; the Hangul key switches."""
        for tool in ("ibus-daemon", "ibus"):
            if not shutil.which(tool):
                raise CaseFailed(f"missing {tool} (./do installs ibus and ibus-hangul)")
        # The daemon ends when its parent does: it stays the child of this session. Its bus is a
        # socket named after its cache folder, and a socket's name holds at most 107 bytes: under
        # a deep build folder the program's input context could not reach the bus, and the keys
        # went past ibus. The cache is a short folder of its own.
        self.ibus_cache = tempfile.mkdtemp(prefix="ibus-")
        self.ibus = self.spawn(["ibus-daemon", "--xim", "--replace", "--panel=disable",
                                "--config=/usr/libexec/ibus-memconf"], "ibus.log",
                               env=dict(self.env, XDG_CACHE_HOME=self.ibus_cache))
        if not wait_until(30, lambda: self.quiet(["ibus", "engine", "hangul"]), step=0.5):
            raise CaseFailed("ibus did not take its Hangul engine")
        self.env["QT_IM_MODULE"] = "ibus"
        self.idle_input_context = self.input_context()

    def ibus_call(self, path, method, *args):
        """A call to the session's ibus daemon over its own bus; its reply as text ('' if none)."""
        address = self.output(["ibus", "address"]).decode(errors="replace").strip()
        if not address:
            return ""
        return self.output(["gdbus", "call", "--address", address, "--dest", "org.freedesktop.IBus",
                            "--object-path", path, "--method", method, *args]).decode(errors="replace")

    def input_context(self):
        """The input context ibus sends keys to now (an object path), or None."""
        reply = self.ibus_call("/org/freedesktop/IBus", "org.freedesktop.DBus.Properties.Get",
                               "org.freedesktop.IBus", "CurrentInputContext")
        start = reply.find("'")
        return reply[start + 1:reply.find("'", start + 1)] if start >= 0 else None

    def hangul_engine_running(self):
        """Whether this session's ibus daemon has started its Hangul engine's process."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)
                    name = fields[0].split("(", 1)[1]
                    parent = int(fields[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            if parent == self.ibus.pid and name.startswith("ibus-engine-han"):
                return True
        return False

    def program_has_input_context(self):
        return self.input_context() not in (None, self.idle_input_context)

    def switch_to_hangul(self):
        """Presses the Hangul key once the program's own input context has the keyboard and its
        engine is running. Before that, a busy machine sends the key past ibus straight to the
        program, which ignores it, and what is typed next stays Latin."""
        if not wait_until(60, self.hangul_engine_running, step=0.2):
            raise CaseFailed("ibus never started its Hangul engine")
        if not wait_until(60, self.program_has_input_context, step=0.2):
            raise CaseFailed("the program's input context never took the keyboard from ibus")
        self.settle(0.3)
        self.key("Hangul")

    def spawn(self, argv, log, env=None):
        proc = subprocess.Popen(argv, env=env or self.env, stdout=open(os.path.join(self.work, log), "a"),
                                stderr=subprocess.STDOUT, start_new_session=True)
        self.procs.append(proc)
        return proc

    def quiet(self, argv):
        return subprocess.run(argv, env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def output(self, argv, timeout=30):
        return subprocess.run(argv, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=timeout).stdout

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM) if proc is not self.procs[0] else proc.terminate()
                except (ProcessLookupError, PermissionError):
                    proc.terminate()
        for proc in self.procs:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        if self.ibus_cache:
            shutil.rmtree(self.ibus_cache, ignore_errors=True)

    # --- documents ---------------------------------------------------------------------------
    def make_document(self, name, paragraphs=2, word="word"):
        """A document of the project's own format, written by the program's own code."""
        path = os.path.join(self.work, name)
        subprocess.run([self.maker, path, str(paragraphs), word], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)
        return path

    def document_text(self, path):
        """The text of a saved document as the document-to-text library reads it."""
        if not self.mlv2txt:
            raise CaseFailed("no document-to-text library given")
        out = path + ".txt"
        if os.path.exists(out):
            os.remove(out)
        # The library is called in a process of its own: a library built with the address
        # sanitizer needs its runtime loaded first, which this interpreter did not do.
        env = dict(os.environ)
        runtime = sanitizer_runtime(self.mlv2txt)
        if runtime:
            env["LD_PRELOAD"] = runtime
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        result = subprocess.run([sys.executable, os.path.abspath(__file__), "--convert", self.mlv2txt, path, out],
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        if result.returncode != 0 or not os.path.exists(out):
            raise CaseFailed(f"mlv2txt could not read {path}: {result.stdout.decode(errors='replace').strip()}")
        data = open(out, "rb").read()
        for codec in ("utf-16", "utf-8", "cp949"):
            try:
                return data.decode(codec)
            except UnicodeDecodeError:
                pass
        return data.decode("latin-1")

    def damaged_copy(self, source, name, size):
        """A copy of SOURCE cut after SIZE bytes, in the work folder (the real file stays as it is)."""
        path = os.path.join(self.work, name)
        with open(source, "rb") as whole:
            data = whole.read(size)
        with open(path, "wb") as cut:
            cut.write(data)
        return path

    # --- the program -------------------------------------------------------------------------
    def launch(self, *args, notice=True, wait_main=True):
        """Starts the program as a user would; answers the start-up notice; waits for its window."""
        self.app = self.spawn([self.program, *args], "program.log")
        if notice:
            win = wait_until(120, lambda: self.find_window(NOTICE))
            if not win:
                self.fail("no start-up notice")
            self.activate(win)
            self.key("Return")
            if not wait_until(10, lambda: not self.find_window(NOTICE)):
                self.key("Return")
        if wait_main:
            self.main = wait_until(120, lambda: self.largest_titled_window() or not self.running())
            if not self.running():
                self.fail(f"the program ended (exit code {self.app.returncode}) before its main window showed")
            if not self.main:
                self.keep_window_tree("no-main-window")
                self.fail("no main window")
            self.settle(2.0)
        return self.app

    def quit(self, seconds=20):
        """Ctrl+Q as a user ends the program, for a document with nothing left to save; waits
        until the program has ended."""
        self.quiet(["xdotool", "key", "--clearmodifiers", "ctrl+q"])
        if wait_until(seconds, lambda: not self.running()) is None:
            self.fail(f"the program did not end after Ctrl+Q; windows: {self.window_names()}")

    def keep_window_tree(self, name):
        """The X server's whole window tree and a shot of the screen, kept for a failure that
        the window list alone does not explain."""
        with open(os.path.join(self.work, name + ".tree"), "wb") as out:
            out.write(self.output(["xwininfo", "-root", "-tree"]))
        try:
            self.screenshot(name)
        except subprocess.CalledProcessError:
            pass

    def second_start(self, *args, timeout=30):
        """Starts the program again (the hand-over to the running one); returns its exit code."""
        log = open(os.path.join(self.work, "second.log"), "a")
        return subprocess.run([self.program, *args], env=self.env, stdout=log, stderr=subprocess.STDOUT,
                              timeout=timeout).returncode

    def message_boxes(self):
        """The texts of the message boxes the program has shown so far, the start-up notice left
        out, in order, as its debug print reports them (a case that reads them sets MELVAR_DEBUG
        before it launches)."""
        texts = []
        for log in ("program.log",):
            path = os.path.join(self.work, log)
            if not os.path.exists(path):
                continue
            for line in open(path, encoding="utf-8", errors="replace"):
                if not line.startswith(BOX_TRACE + "["):
                    continue
                caption, _, text = line[len(BOX_TRACE) + 1:].rstrip("\n").partition("] ")
                if caption != NOTICE:
                    texts.append(text.replace("\\n", "\n"))
        return texts

    def wait_message_box(self, seen=0, seconds=30):
        """Waits until the program shows a message box beyond the SEEN first ones; returns the
        text of that box and the id of its window."""
        if not wait_until(seconds, lambda: len(self.message_boxes()) > seen):
            self.fail(f"no message box was shown; windows: {self.window_names()}")
        text = self.message_boxes()[seen]
        box = wait_until(10, self.message_box_window)
        if not box:
            self.fail(f"the message box {text!r} has no window; windows: {self.window_names()}")
        self.settle(0.5)
        return text, box

    def message_box_window(self):
        """The window of a message box: titled like the main window but smaller (the main window
        is found again from the same list, since it may have been mapped after the box)."""
        titled = [wid for wid, title in self.windows() if title == TITLE]
        if len(titled) >= 2:
            def area(wid):
                _, _, w, h = self.geometry(wid)
                return w * h
            titled.sort(key=area)
            self.main = titled[-1]
            return titled[0]
        main = getattr(self, "main", None)
        return titled[0] if titled and titled[0] != main else None

    def dialog_control(self, window, text=None, ident=None, seconds=10):
        """The box (left, top, right, bottom) on the screen of a control of the dialog WINDOW,
        found by its text or its id as the program's debug print placed it when it laid the
        dialog out (a case that uses it sets MELVAR_DEBUG before it launches). Of the controls
        with that text or id the last laid out is taken: the dialog open now."""
        def place():
            path = os.path.join(self.work, "program.log")
            found = None
            for line in open(path, encoding="utf-8", errors="replace") if os.path.exists(path) else ():
                if not line.startswith(CONTROL_TRACE + "["):
                    continue
                _, _, rest = line.rstrip("\n").partition("] ")
                number, at, size, *shown = rest.split(" ", 3)
                if (ident is None or int(number) == ident) and (text is None or shown[:1] == [text]):
                    x, y = (int(v) for v in at.split(","))
                    w, h = (int(v) for v in size.split("x"))
                    found = (x, y, x + w, y + h)
            return found
        box = wait_until(seconds, place)
        if not box:
            self.fail(f"the debug print places no dialog control {text or ident!r}")
        wx, wy, _, _ = self.geometry(window)
        return box[0] + wx, box[1] + wy, box[2] + wx, box[3] + wy

    def answer_message_box(self, box, key="Return"):
        self.activate(box)
        self.key(key)
        if not wait_until(10, lambda: self.message_box_window() != box):
            self.fail("the message box stayed after it was answered")
        self.settle(0.5)

    def running(self):
        return self.app is not None and self.app.poll() is None

    def settle(self, seconds=0.6):
        """Lets the program take in what was sent and repaint."""
        time.sleep(seconds)
        if self.app is not None and self.app.poll() is not None:
            self.fail(f"the program ended (exit code {self.app.returncode})")

    # --- windows -----------------------------------------------------------------------------
    def windows(self):
        """The visible top-level windows with a name: [(id, name)]."""
        ids = self.output(["xdotool", "search", "--onlyvisible", "--name", "."]).split()
        result = []
        for wid in ids:
            name = self.output(["xdotool", "getwindowname", wid]).decode("utf-8", "replace").strip()
            if name:
                result.append((wid.decode(), name))
        return result

    def find_window(self, name):
        for wid, title in self.windows():
            if title == name or (name != TITLE and name in title):
                return wid
        return None

    def largest_titled_window(self):
        """The main window: of the windows with the program's title (its message boxes have it
        too) the largest."""
        titled = [wid for wid, title in self.windows() if title == TITLE]
        if not titled:
            return None
        def area(wid):
            _, _, w, h = self.geometry(wid)
            return w * h
        return max(titled, key=area)

    def window_names(self):
        return [name for _, name in self.windows()]

    def activate(self, wid):
        if self.wm:
            self.quiet(["xdotool", "windowactivate", "--sync", wid])
        else:
            self.quiet(["xdotool", "windowfocus", "--sync", wid])

    def geometry(self, wid):
        """(x, y, width, height) of a window on the screen, as xwininfo measures it (under a
        window manager xdotool gives a window's place inside its frame instead)."""
        values = {}
        for line in self.output(["xwininfo", "-id", wid]).decode(errors="replace").splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def wait_window(self, name, seconds=20):
        wid = wait_until(seconds, lambda: self.find_window(name))
        if not wid:
            self.fail(f"no window named {name!r}; windows: {self.window_names()}")
        self.settle(0.5)
        return wid

    def wait_gone(self, name, seconds=10):
        if not wait_until(seconds, lambda: not self.find_window(name)):
            self.fail(f"the window {name!r} stayed; windows: {self.window_names()}")
        self.settle(0.4)

    # --- input -------------------------------------------------------------------------------
    # Keys go to whichever window has the keyboard, as a user's keys do: nothing here moves the
    # focus behind the program's back (a case that needs it says so with activate).
    def key(self, *keys, delay=0.3):
        self.quiet(["xdotool", "key", "--clearmodifiers", *keys])
        self.settle(delay)

    def type(self, text, delay=0.5):
        self.quiet(["xdotool", "type", "--clearmodifiers", "--delay", "40", text])
        self.settle(delay)

    def click(self, x, y, button=1, double=False, delay=0.5):
        argv = ["xdotool", "mousemove", "--sync", str(x), str(y), "click"]
        if double:
            argv += ["--repeat", "2", "--delay", "80"]
        self.quiet(argv + [str(button)])
        self.settle(delay)

    def drag(self, x0, y0, x1, y1, delay=0.5):
        self.quiet(["xdotool", "mousemove", "--sync", str(x0), str(y0), "mousedown", "1"])
        time.sleep(0.15)
        steps = 8
        for i in range(1, steps + 1):
            self.quiet(["xdotool", "mousemove", "--sync", str(x0 + (x1 - x0) * i // steps),
                        str(y0 + (y1 - y0) * i // steps)])
            time.sleep(0.03)
        self.quiet(["xdotool", "mouseup", "1"])
        self.settle(delay)

    # --- what is seen ------------------------------------------------------------------------
    def screenshot(self, name=None, window=None):
        """The screen (or one window of it) as a PIL image, kept in the work folder."""
        self.shots += 1
        path = os.path.join(self.work, f"{self.shots:02d}-{name or 'shot'}.png")
        subprocess.run(["import", "-window", window or "root", path], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return Image.open(path).convert("RGB")

    def main_shot(self, name=None):
        """The main window alone, cropped out of the screen."""
        x, y, w, h = self.geometry(self.main)
        return self.screenshot(name).crop((x, y, x + w, y + h))

    def expect_one_message(self, seen, expected, name):
        """Waits for the message box after the SEEN ones, checks its text, answers it and checks
        that no second one follows; returns the count of boxes seen."""
        text, box = self.wait_message_box(seen)
        self.screenshot(name)
        if text != expected:
            self.fail(f"the message reads {text!r}, not {expected!r}")
        self.answer_message_box(box)
        self.settle(1.5)
        if len(self.message_boxes()) != seen + 1:
            self.fail(f"more than one message: {self.message_boxes()[seen:]}")
        return seen + 1

    def fail(self, message):
        raise CaseFailed(message)


def dark_pixels(image, box=None, threshold=128):
    """How many pixels of the image (or of BOX in it) are darker than THRESHOLD."""
    gray = (image.crop(box) if box else image).convert("L")
    return sum(1 for p in gray.getdata() if p < threshold)


def count_colour(image, predicate, box=None):
    part = image.crop(box) if box else image
    return sum(1 for p in part.getdata() if predicate(p))


def changed_box(before, after, box=None, threshold=40):
    """The bounding box of the pixels that differ between two shots (in BOX), or None."""
    from PIL import ImageChops
    a, b = (before.crop(box), after.crop(box)) if box else (before, after)
    mask = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > threshold else 0)
    found = mask.getbbox()
    if found and box:
        found = (found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1])
    return found


def blobs(image, predicate, box=None):
    """The 8-connected groups of pixels for which predicate(rgb) holds, as lists of (x, y) in the
    image's coordinates."""
    x0, y0 = (box[0], box[1]) if box else (0, 0)
    part = image.crop(box) if box else image
    w, h = part.size
    data = part.load()
    seen = bytearray(w * h)
    groups = []
    for y in range(h):
        for x in range(w):
            if seen[y * w + x] or not predicate(data[x, y]):
                continue
            seen[y * w + x] = 1
            stack, group = [(x, y)], []
            while stack:
                px, py = stack.pop()
                group.append((px + x0, py + y0))
                for ny in (py - 1, py, py + 1):
                    for nx in (px - 1, px, px + 1):
                        if 0 <= nx < w and 0 <= ny < h and not seen[ny * w + nx] and predicate(data[nx, ny]):
                            seen[ny * w + nx] = 1
                            stack.append((nx, ny))
            groups.append(group)
    return groups


def bounds(group):
    xs = [p[0] for p in group]
    ys = [p[1] for p in group]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1



def dark_lines(gray, min_length, vertical, threshold=100):
    """The dark runs at least min_length pixels long, along columns (vertical) or rows: as
    (x, top, bottom) or (y, left, right)."""
    px = gray.load()
    width, height = gray.size
    across, along = (width, height) if vertical else (height, width)
    found = []
    for a in range(across):
        run = 0
        for b in range(along + 1):
            if b < along and (px[a, b] if vertical else px[b, a]) < threshold:
                run += 1
                continue
            if run >= min_length:
                found.append((a, b - run, b - 1))
            run = 0
    return found

def centre(box):
    return (box[0] + box[2]) // 2, (box[1] + box[3]) // 2


def button_mark(image, box, least=8):
    """The box of a check box's or radio button's mark: at the left of the control's BOX, the
    first columns in which something is drawn (a grey at least LEAST from the background's, as
    the box's top-left corner shows it), up to the gap before its text; or None."""
    gray = image.convert("L")
    background = gray.getpixel((box[0], box[1]))

    def drawn_at(x, y):
        return abs(gray.getpixel((x, y)) - background) >= least
    left = right = None
    for x in range(box[0], box[2]):
        drawn = any(drawn_at(x, y) for y in range(box[1], box[3]))
        if drawn and left is None:
            left = x
        elif not drawn and left is not None:
            right = x
            break
    if left is None or right is None:
        return None
    rows = [y for y in range(box[1], box[3]) if any(drawn_at(x, y) for x in range(left, right))]
    return left, rows[0], right, rows[-1] + 1


def mark_is_set(image, mark, least=8):
    """Whether a radio button's or check box's MARK shows it chosen: dark at its centre."""
    cx, cy = centre(mark)
    return dark_pixels(image, (cx - 2, cy - 2, cx + 3, cy + 3)) >= least


def first_dark_row(image, box, least=3):
    """The first row of BOX with at least LEAST dark pixels (text), in image coordinates; or None."""
    gray = image.convert("L")
    for y in range(box[1], box[3]):
        if sum(1 for x in range(box[0], box[2]) if gray.getpixel((x, y)) < 128) >= least:
            return y
    return None


def sanitizer_runtime(library):
    """The address sanitizer's runtime the library was linked with, or None."""
    try:
        listing = subprocess.run(["ldd", library], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                 timeout=30).stdout.decode(errors="replace")
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in listing.splitlines():
        name, _, rest = line.strip().partition(" => ")
        if name.startswith("libasan.so"):
            return rest.split(" (")[0].strip() or None
    return None


def convert(library, path, out):
    """mxConvertText(identifier, option, document, output) of the library; its result code."""
    lib = ctypes.CDLL(library)

    def u16(s):
        return ctypes.create_string_buffer((s + "\0").encode("utf-16-le"))
    return lib.mxConvertText(u16(""), u16(""), u16(path), u16(out))


if __name__ == "__main__" and len(sys.argv) == 5 and sys.argv[1] == "--convert":
    code = convert(*sys.argv[2:5])
    if code != 1:
        print(f"result {code}")
    sys.exit(0 if code == 1 else 1)
