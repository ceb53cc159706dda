"""run_case.py CASE WM PROGRAM MAKE_DOCUMENT MLV2TXT WORKDIR: one end-to-end case in a fresh X
server, without a window manager (WM "none", as a kiosk session) or with openbox."""
import importlib.util
import os
import shutil
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402


def main():
    case, wm, program, maker, mlv2txt, work = sys.argv[1:7]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for tool in ("Xvfb", "xdotool", "import", "xprop") + (("openbox",) if wm == "openbox" else ()):
        if not shutil.which(tool):
            print(f"missing {tool} (./do installs it)")
            return 1
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cases", case + ".py")
    loader = importlib.util.spec_from_file_location(case, path)
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    session = harness.Session(program, maker, work, None if wm == "none" else wm, mlv2txt)
    try:
        session.start_display()
        module.run(session)
        print(f"{case} ({wm}): passed")
        return 0
    except Exception as error:  # a failed case: say what and where, keep the work folder
        traceback.print_exc()
        print(f"{case} ({wm}): FAILED: {error}\nwindows: {safe_names(session)}\nwork folder: {work}")
        log = os.path.join(work, "program.log")
        if os.path.exists(log):
            print("--- program output (last lines) ---")
            print("".join(open(log, errors="replace").readlines()[-40:]))
        return 1
    finally:
        session.close()


def safe_names(session):
    try:
        return session.window_names()
    except Exception:
        return "?"


if __name__ == "__main__":
    sys.exit(main())
