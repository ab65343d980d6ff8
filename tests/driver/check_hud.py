#!/usr/bin/env python3
"""Checks of the HUD run (hud_runs.sh): the bars and the play button cover their edges of
the island, experience icons are in flight after the merge, the experience bar has grown once
they landed and the store holds the merge's experience."""
import sys

from driver_png import load, report, share

# Screen rectangles (x0, y0, x1, y1; y down from the top of the 1280 x 720 shot).
TOP_BAR = (220, 10, 1060, 75)
BOTTOM_BAR = (260, 622, 1020, 712)
PLAY = (1100, 640, 1140, 680)
RIGHT_BAR = (1175, 190, 1250, 240)
FLIGHT = (380, 250, 700, 460)   # between the merged saplings and the top bar
EXP_FILL = (272, 36, 412, 52)   # inside the experience bar
MERGE_EXP = 3                   # two level-1 saplings


def sea(p):
    return p[2] > p[0] + 40


def green(p):
    return p[1] > p[0] + 30 and p[1] > p[2] + 30


def gold(p):
    return p[0] > 200 and p[1] > 170 and p[2] < 90


def filled(p):
    return p[0] > 150 and p[1] > 110 and p[2] < 90


def main(hud, flying, landed, exp):
    problems = []
    a, b, c = load(hud), load(flying), load(landed)
    for name, rect in (("top bar", TOP_BAR), ("bottom bar", BOTTOM_BAR)):
        s = share(a, rect, sea)
        print("%s: %.2f sea" % (name, s))
        if s > 0.05:
            problems.append("the %s does not cover the island's edge (%.2f sea)" % (name, s))
    for name, rect in (("play button", PLAY), ("setting bar", RIGHT_BAR)):
        s = share(a, rect, green)
        print("%s: %.2f green" % (name, s))
        if s < 0.5:
            problems.append("no %s on screen (%.2f green)" % (name, s))
    before, during, after = (share(x, FLIGHT, gold) for x in (a, b, c))
    print("icons: %.3f before, %.3f in flight, %.3f after" % (before, during, after))
    if during < before + 0.01 or during < after + 0.01:
        problems.append("no experience icons in flight")
    f0, f1 = share(a, EXP_FILL, filled, 1), share(c, EXP_FILL, filled, 1)
    print("experience bar: %.2f filled before, %.2f after" % (f0, f1))
    if not f1 > f0:
        problems.append("the experience bar did not grow")
    with open(exp) as f:
        line = f.read().split()
    if line[-1] != str(MERGE_EXP):
        problems.append("the store holds experience %s, not %d" % (line[-1], MERGE_EXP))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
