#!/usr/bin/env python3
"""Checks of the witch runs (island_witch_runs.sh): the three balls are spent, the witch
fled (region 2 unlocked and current, her level 2 with the two points beyond her last taken
from its life of 10) and flies to region 3's centre; the screenshots, both at the camera
the balls brought onto region 2's centre, show region 2 under cloud after the first hit
and clear at the end, with the witch over region 3.
Usage: check_witch.py STATE_JSON MAP_TXT HIT_PNG CLEARED_PNG"""
import json
import sys

from driver_png import count, load
from driver_state import load_state
from make_witch_state import region_centre, cell_pos

BALL = 10
PURPLE = (106, 27, 154)  # the witch's hat


def to_screen(p, camera):
    # Board point to image pixel (rows top down) with the camera's centre at (640, 360).
    return int(p[0] - camera[0] + 640), int(720 - (p[1] - camera[1] + 360))


def cloudy_share(shot, cells, camera):
    w, h, bpp, rows = shot
    seen = cloudy = 0
    for r, c in cells:
        x, y = to_screen(cell_pos(r, c), camera)
        if not (4 <= x < w - 4 and 4 <= y < h - 4):
            continue
        seen += 1
        white = 0
        for dy in range(-3, 4):
            for dx in range(-3, 4):
                p = rows[y + dy][(x + dx) * bpp:(x + dx) * bpp + 3]
                white += min(p) > 185  # the thinned cloud over grass or sea
        cloudy += white >= 25
    return seen, cloudy


def purple_pixels(shot, centre, camera):
    x, y = to_screen(centre, camera)
    return count(shot, (x - 80, y - 110, x + 80, y + 30),
                 lambda p: all(abs(a - b) < 40 for a, b in zip(p, PURPLE)))


def main(state_path, map_path, hit, cleared):
    problems = []
    s = load_state(state_path)
    with open(map_path) as f:
        island = json.load(f)
    balls = [(r, c) for r, row in enumerate(s["items"]) for c, n in enumerate(row) if n & 0xFF == BALL]
    if balls:
        problems.append("balls left on %s" % balls)
    if s["region"] != 2 or 2 not in s["unlocked"]:
        problems.append("region 2 not unlocked: region %s, unlocked %s" % (s["region"], s["unlocked"]))
    if (s["wtlevel"], s["wtlife"]) != (2, 8):
        problems.append("witch level %s life %s, not 2 and 8" % (s["wtlevel"], s["wtlife"]))
    centre2, centre3 = region_centre(island, 2), region_centre(island, 3)
    if abs(s["wtposx"] - centre3[0]) > 1 or abs(s["wtposy"] - centre3[1]) > 1:
        problems.append("witch bound for %s, not region 3's centre %s" % ((s["wtposx"], s["wtposy"]), centre3))
    cells2 = [(r, c) for r, row in enumerate(island["map"]) for c, n in enumerate(row)
              if n & 1 and (n >> 8) & 0xFF == 2]
    a, b = load(hit), load(cleared)
    seen, before = cloudy_share(a, cells2, centre2)
    _, after = cloudy_share(b, cells2, centre2)
    if seen < 20:
        problems.append("only %d of region 2's cells on screen" % seen)
    if before < seen * 0.6:
        problems.append("after the first hit only %d of %d region-2 cells under cloud" % (before, seen))
    if after > seen * 0.1:
        problems.append("at the end %d of %d region-2 cells still under cloud" % (after, seen))
    there, gone = purple_pixels(b, centre3, centre2), purple_pixels(a, centre3, centre2)
    if there < 300 or gone > 50:
        problems.append("the witch over region 3: %d purple pixels at the end, %d before" % (there, gone))
    for p in problems:
        print(p)
    print("region 2 cells under cloud: %d then %d of %d; witch over region 3: %d purple pixels"
          % (before, after, seen, there))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
