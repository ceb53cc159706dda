"""The dialog families at the handset's landscape size, 800 x 480: each lies on the screen, fills
its width and shows every label and value whole; no property sheet has a "취소" tab."""
from dialog_families import run_families


def run(s):
    run_families(s, 800, 480)
