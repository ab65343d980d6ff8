#!/usr/bin/env python3
"""Checks of the magic island run (island_magic_runs.sh): the tap on region 93 opened its
dialog, Unlock paid 899 of the 1000 diamonds and stored the island as unlocked (the witch's
region stays 1), and the islet that was drawn under clouds is drawn bare, green land."""
import json
import sys

from driver_png import load, report

REGION = 93
# The islet on screen once the camera has come east (image rows top down).
ISLET = (650, 260, 1130, 450)


def counts(shot):
    """Cloud-white and land-green pixels over the islet."""
    w, h, bpp, rows = shot
    x0, y0, x1, y1 = ISLET
    white = green = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            r, g, b = rows[y][x * bpp:x * bpp + 3]
            if r > 225 and g > 225 and b > 225:
                white += 1
            if g > 150 and r < 170 and b < 100:
                green += 1
    return white, green


def main(log_path, store_path, state_path, fogged, dialog, unlocked):
    problems = []
    with open(log_path) as f:
        log = f.read()
    if "merge scene: magic island %d" % REGION not in log:
        problems.append("the tap opened no dialog for region %d" % REGION)
    with open(store_path) as f:
        store = dict((l.split()[0], l.split()[-1]) for l in f if l.strip())
    if store.get("diamondcount") != "101":
        problems.append("diamonds %s, not 1000 - 899 = 101" % store.get("diamondcount"))
    with open(state_path) as f:
        state = json.load(f)
    if REGION not in state.get("unlocked", []):
        problems.append("region %d is not stored as unlocked: %s" % (REGION, state.get("unlocked")))
    if state.get("region") != 1:
        problems.append("the witch's region moved to %s" % state.get("region"))
    px = {n: counts(load(p)) for n, p in (("fogged", fogged), ("dialog", dialog),
                                          ("unlocked", unlocked))}
    print("islet white / green pixels: %s" % px)
    if px["fogged"][0] < 15000:
        problems.append("the islet was not under clouds before (%d white)" % px["fogged"][0])
    if px["unlocked"][0] > 5000:
        problems.append("clouds are left on the islet (%d white)" % px["unlocked"][0])
    if px["unlocked"][1] < 40000:
        problems.append("no bare land drawn on the islet (%d green)" % px["unlocked"][1])
    if px["dialog"][1] > px["unlocked"][1] // 4:
        problems.append("the dialog's dim mask does not cover the island")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:7]))
