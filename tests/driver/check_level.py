#!/usr/bin/env python3
"""Checks of the level run (level_runs.sh): level 1 played from the island with its
tutorial step, won, two cards picked, and both items back on the island in one bubble.
The pixels: the tutorial's dim with its two cells cut out and the hand on (5, 6), the seven
card backs, the two turned cards, the bubble at the view centre."""
import sys

from driver_png import count, differing, load, pixel, report
from driver_state import kind as item_kind, load_state

# The kinds a won level offers on its cards: trees, houses and food of unlocked chains, gold,
# the magic ball; the padding copies are drawn from the seeded generator, so which two the
# picks turn up depends on every draw before them.
OFFERED = {5, 6, 7, 9, 10}
CARD_XS = [340 + 100 * k for k in range(7)]  # image columns of the seven cards
CARD_Y = 368
BUBBLE_BOX = (590, 310, 690, 410)  # where the bubble settles, at the view centre


def cell_box(r, c, inset=20):
    """Image box of match cell (r, c) of level 1's board."""
    x, y = 253.8 + 77.25 * c, 51 + 77.25 * r
    return int(x - 38 + inset), int(y - 38 + inset), int(x + 38 - inset), int(y + 38 - inset)


def brightness(shot, box):
    x0, y0, x1, y1 = box
    values = [sum(pixel(shot, x, y)) / 3 for y in range(y0, y1, 2) for x in range(x0, x1, 2)]
    return sum(values) / len(values)


def purple(p):
    return p[2] > 150 and p[0] > 90 and p[1] < 120


def kind(n):
    return item_kind(n)[:3]


def won_level_problems(state_path, settings_txt, log_path):
    """What is wrong with the stored end of a won level 1: one bubble with the two picks,
    top level 2 with stars for level 1, the start, win and bubble lines in the log."""
    problems = []
    bubbles = load_state(state_path)["bubbles"]
    found = [[kind(n) for n in b["contents"]] for b in bubbles]
    print("bubbles: %s" % found)
    if len(found) != 1 or len(found[0]) != 2 or any(t not in OFFERED for t, _, _ in found[0]):
        problems.append("not one bubble holding the two cards picked: %s" % found)
    with open(settings_txt) as f:
        stored = dict(line.split(None, 1) for line in f.read().splitlines())
    if stored.get("toplevel") != "int 2":
        problems.append("the top level is %s, not 2 after the win" % stored.get("toplevel"))
    if not stored.get("star1", "int 0").startswith("int ") or stored["star1"] == "int 0":
        problems.append("level 1 has no stars stored: %s" % stored.get("star1"))
    with open(log_path) as f:
        log = f.read()
    for line in ("sendLevelLog(II)V 1 0", "sendLevelLog(II)V 1 1", "merge scene: 2 picks in a bubble"):
        if line not in log:
            problems.append("the log lacks '%s'" % line)
    return problems


def main(state_path, settings_txt, log_path, tutorial, win, picked, island, back):
    problems = won_level_problems(state_path, settings_txt, log_path)
    shot = load(tutorial)
    lit = min(brightness(shot, cell_box(4, 6)), brightness(shot, cell_box(5, 6)))
    dim = max(brightness(shot, cell_box(r, c)) for r, c in ((4, 4), (5, 8), (6, 6), (3, 6), (7, 2)))
    print("tutorial: cut-out cells %.0f, dimmed cells at most %.0f" % (lit, dim))
    if lit < dim * 1.5:
        problems.append("the tutorial's cells (4, 6) and (5, 6) are not cut out of the dim")
    hand = count(shot, cell_box(5, 6, 8), lambda p: p[0] > 200 and p[1] > 170 and p[2] < 110)
    print("tutorial: %d hand pixels on (5, 6)" % hand)
    if hand < 150:
        problems.append("no hand on (5, 6)")

    backs = [count(load(win), (x - 30, CARD_Y - 40, x + 30, CARD_Y + 40), purple, 3) for x in CARD_XS]
    turned = [count(load(picked), (x - 30, CARD_Y - 40, x + 30, CARD_Y + 40), purple, 3) for x in CARD_XS]
    print("card backs before %s, after the picks %s" % (backs, turned))
    if min(backs) < 150:
        problems.append("the win dialog does not show seven card backs")
    if [k for k, n in enumerate(turned) if n < 30] != [1, 4]:
        problems.append("not exactly the cards 2 and 5 turned over")

    a, b = load(island), load(back)
    changed, samples = differing(a, b, BUBBLE_BOX, 2, 40)
    print("island centre: %d of %d samples changed by the bubble" % (changed, samples))
    if changed < 600:
        problems.append("no bubble drawn at the island's view centre")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:9]))
