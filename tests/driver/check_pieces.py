#!/usr/bin/env python3
"""Checks of the piece shots runs (pieces_shots_runs.sh). Level 28: of its three telephones
the first turn leaves (4, 4) ringing under seed 28; in two shots 0.1 s apart it has shaken
from one side to the other and looks unlike the two silent ones, (2, 3) and (2, 6), which
look alike and keep still. Level 19: the left button group (rows 2 and 3, columns 2 and 3) stands
on the board 0.3 s after swap 14; 1.3 s after it the group's link lines reach out along its
row and column, where no line showed before; after swap 15 the group is gone while the
right group still stands."""
import sys

from driver_png import count, load, pixel, report

# Cell (r, c) of the nine-column board in shot pixels: (253.8 + 77.25 c, 51 + 77.25 r).
RINGING = ("(4, 4)", (563, 360))
SILENT = {"(2, 3)": (486, 205), "(2, 6)": (717, 205)}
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


def check_phones(first, second, problems):
    ringing_name, ringing = RINGING
    a, b = SILENT.values()
    for n, shot in enumerate((first, second), 1):
        pair = cell_change(shot, a, shot, b)
        print("shot %d: the two silent telephones: %.2f of the cell differs" % (n, pair))
        if pair > 0.15:
            problems.append("the silent telephones do not look alike in shot %d" % n)
    for name, p in SILENT.items():
        unlike = max(cell_change(shot, ringing, shot, p) for shot in (first, second))
        moved = cell_change(first, p, second, p)
        print("silent %s: %.2f unlike the ringing one, %.2f moved between the shots"
              % (name, unlike, moved))
        if unlike < 0.25:
            problems.append("the ringing telephone looks like the silent %s" % name)
        if moved > 0.1:
            problems.append("the silent telephone %s moved" % name)
    shaken = cell_change(first, ringing, second, ringing)
    print("ringing %s: %.2f moved between the shots" % (ringing_name, shaken))
    if shaken < 0.25:
        problems.append("the ringing telephone %s does not shake" % ringing_name)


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


def main(log28, log19, phones_first, phones_second, buttons_before, buttons_hit, buttons_after):
    problems = []
    for level, path in (("28", log28), ("19", log19)):
        with open(path) as f:
            if "sendLevelLog(II)V %s 0" % level not in f.read():
                problems.append("the log lacks level %s's start" % level)
    check_phones(load(phones_first), load(phones_second), problems)
    check_buttons(load(buttons_before), load(buttons_hit), load(buttons_after), problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
