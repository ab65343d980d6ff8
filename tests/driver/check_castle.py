#!/usr/bin/env python3
"""Checks of the castle runs (island_castle_runs.sh): the three level-5 houses merged into
chain 1's castle piece, which switched the castle on and opened the castle-completed dialog
over the dimmed island, gone after its button; the two level-4 houses were eaten
for a score of 54, the first star; its bar is drawn filled on the castle in the last
screenshot and not before."""
import sys

from driver_png import brightness_at, count, load, report
from driver_state import kind as item_kind, load_state

HOUSE = 5
# The first star's place on the castle, at the camera centred on its master (rows top down).
STAR_BOX = (580, 380, 625, 420)


def kind(state, r, c):
    return item_kind(state["items"][r][c])


def star_pixels(path):
    return count(load(path), STAR_BOX, lambda p: p[0] > 220 and p[1] > 170 and p[2] < 120)


# Image points (rows top down): island corners outside the dialog, and inside its panel.
OUTSIDE = [(40, 680), (1200, 650)]
PANEL = [(300, 300), (980, 300)]


def brightness(path, points):
    return brightness_at(load(path), points)


def dialog_problems(grey, active, paid):
    problems = []
    out = [brightness(p, OUTSIDE) for p in (grey, active, paid)]
    panel = [brightness(p, PANEL) for p in (active, paid)]
    print("outside before, with and after the dialog: %s; its panel: %s" % (out, panel))
    if any(a * 2 > g for g, a in zip(out[0], out[1])):
        problems.append("the island is not dimmed under the castle-completed dialog")
    if any(p * 2 < g for g, p in zip(out[0], out[2])):
        problems.append("the island stays dimmed after the dialog's button")
    if min(panel[0]) < 550:
        problems.append("no light dialog panel when the castle was switched on")
    return problems


def main(state_path, log_path, grey, active, paid, star):
    problems = dialog_problems(grey, active, paid)
    s = load_state(state_path)
    if kind(s, 34, 9) != (HOUSE, 1, 6, 1):
        problems.append("the castle's master on (34, 9) is %s, not switched on" % (kind(s, 34, 9),))
    for r, c in ((36, 5), (37, 5), (38, 4), (39, 4), (40, 4)):
        if kind(s, r, c)[0] == HOUSE:
            problems.append("a house is left on (%d, %d)" % (r, c))
    if s["cascores"][0] != 54:
        problems.append("the castle's score is %s, not 27 + 27" % s["cascores"][0])
    with open(log_path) as f:
        log = f.read()
    for line in ("merge scene: castle completed 1", "merge scene: castle star 1"):
        if log.count(line) != 1:
            problems.append("%r logged %d times" % (line, log.count(line)))
    before, after = star_pixels(active), star_pixels(star)
    print("star pixels: %d before the feeding, %d after" % (before, after))
    if before > 20:
        problems.append("a star is drawn before the castle earned one")
    if after < 150:
        problems.append("the first star's bar is not drawn filled")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
