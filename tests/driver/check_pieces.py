#!/usr/bin/env python3
"""Checks of the piece shots runs (pieces_shots_runs.sh). Level 28: just before the first
turn its three telephones look alike; 0.75 s later the two that ring, (2, 3) and (2, 6), are
turning on, alike, unlike the silent (4, 4) and unlike themselves before, while the silent
one has not changed. Level 19: the left button group (rows 2 and 3, columns 2 and 3) stands
on the board 0.3 s after swap 14; 1.3 s after it the group's link lines reach out along its
row and column, where no line showed before; after swap 15 the group is gone while the
right group still stands."""
import sys

from driver_png import count, load, pixel, report

# Cell (r, c) of the nine-column board in shot pixels: (253.8 + 77.25 c, 51 + 77.25 r).
RINGING = {"(2, 3)": (486, 205), "(2, 6)": (717, 205)}
SILENT = ("(4, 4)", (563, 360))
LEFT_GROUP = [(408, 205), (486, 205), (408, 283), (486, 283)]
RIGHT_GROUP = [(717, 205), (795, 205), (717, 283), (795, 283)]
# The left group's link lines run between its rows (y 244) and its columns (x 447); these
# stretches lie outside the group, short of the right group's own lines.
LINE_STRETCHES = {"left of the group": (292, 236, 370, 252),
                  "right of the group": (525, 236, 670, 252),
                  "above the group": (436, 12, 458, 166),
                  "below the group": (436, 330, 458, 708)}


def cell_change(a, pa, b, pb):
    """The share of a telephone's cell that differs between two cells of two shots."""
    half, step = 34, 2
    n = total = 0
    for dy in range(-half, half, step):
        for dx in range(-half, half, step):
            pixel_a = pixel(a, pa[0] + dx, pa[1] + dy)
            pixel_b = pixel(b, pb[0] + dx, pb[1] + dy)
            total += 1
            if max(abs(p - q) for p, q in zip(pixel_a, pixel_b)) > 48:
                n += 1
    return n / total


def link_line(p):
    return p[0] > 220 and 110 < p[1] < 165 and 100 < p[2] < 155


def button_base(p):  # the grey plate under a button's cap
    return all(abs(c - g) <= 12 for c, g in zip(p, (109, 118, 128)))


def button_cells(shot, cells):
    return [count(shot, (x - 38, y - 10, x + 38, y + 25), button_base) for x, y in cells]


def check_phones(before, ringing, problems):
    silent_name, silent = SILENT
    for name, p in RINGING.items():
        alike = cell_change(before, p, before, silent)
        print("telephones %s and %s before the first turn: %.2f of the cell differs"
              % (name, silent_name, alike))
        if alike > 0.15:
            problems.append("telephones %s and %s differ before any rings" % (name, silent_name))
    a, b = RINGING.values()
    pair = cell_change(ringing, a, ringing, b)
    print("the two ringing telephones: %.2f of the cell differs" % pair)
    if pair > 0.15:
        problems.append("the two ringing telephones do not look alike")
    for name, p in RINGING.items():
        unlike_silent = cell_change(ringing, p, ringing, silent)
        unlike_before = cell_change(before, p, ringing, p)
        print("ringing %s: %.2f unlike the silent one, %.2f unlike itself before"
              % (name, unlike_silent, unlike_before))
        if unlike_silent < 0.4:
            problems.append("ringing telephone %s looks like the silent one" % name)
        if unlike_before < 0.4:
            problems.append("telephone %s did not change as it began to ring" % name)
    still = cell_change(before, silent, ringing, silent)
    print("silent %s: %.2f unlike itself before" % (silent_name, still))
    if still > 0.15:
        problems.append("the silent telephone %s changed too" % silent_name)


def check_buttons(before, hit, after, problems):
    standing = button_cells(before, LEFT_GROUP)
    print("button plate pixels of the left group 0.3 s after swap 14: %s" % standing)
    if min(standing) < 300:
        problems.append("the left button group is not on the board before it goes off")
    for name, box in LINE_STRETCHES.items():
        a, b = count(before, box, link_line), count(hit, box, link_line)
        print("link line pixels %s: %d before, %d as the group goes off" % (name, a, b))
        if a > 40:
            problems.append("a link line shows %s before the group goes off" % name)
        if b < 200:
            problems.append("no link line reaches out %s as the group goes off" % name)
    gone, kept = button_cells(after, LEFT_GROUP), button_cells(after, RIGHT_GROUP)
    print("button plate pixels after swap 15: left group %s, right group %s" % (gone, kept))
    if max(gone) > 20:
        problems.append("a button of the left group is still on the board after swap 15")
    if min(kept) < 300:
        problems.append("no button of the right group, not hit, shows after swap 15")


def main(log28, log19, phones_before, phones_ringing, buttons_before, buttons_hit, buttons_after):
    problems = []
    for level, path in (("28", log28), ("19", log19)):
        with open(path) as f:
            if "sendLevelLog(II)V %s 0" % level not in f.read():
                problems.append("the log lacks level %s's start" % level)
    check_phones(load(phones_before), load(phones_ringing), problems)
    check_buttons(load(buttons_before), load(buttons_hit), load(buttons_after), problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
