"""The dialog families at the handset's portrait size, 480 x 800: each lies on the screen, fills
its width and shows every label and value whole; no property sheet has a "취소" tab. (The page
setup's margins showed "5" or nothing and labels were cut: templates were mapped with the system
font's small units and an unsuited font.)"""
from dialog_families import run_families


def run(s):
    run_families(s, 480, 800)
