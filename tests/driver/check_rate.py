#!/usr/bin/env python3
"""Checks of the rate prompt run (rate_prompt_runs.sh): the prompt opened only on the return
from the quit level, not on the launch's entry; mid-slide its panel stands well below where it rests, the island shows undimmed
above it both times, and Rate stored the rating and the prompt's level, asked the host for
the store page and added 1000 gold to the 5 held."""
import sys

from driver_png import load, report

REST_TOP = 163  # the panel's top edge at rest, image rows top down
SKY = (300, 110, 1000, 130)  # island above the panel


def panel_top(shot):
    """The first row of the panel's brown border down the middle column, with the panel's
    cream below it (brown land on the island is not the panel)."""
    w, h, bpp, rows = shot
    for y in range(100, h - 40):
        r, g, b = rows[y][640 * bpp:640 * bpp + 3]
        if 100 < r < 140 and 60 < g < 90 and 20 < b < 50:
            r, g, b = rows[y + 40][640 * bpp:640 * bpp + 3]
            if r > 200 and g > 190 and 150 < b < r - 30:
                return y
    return None


def brightness(shot):
    w, h, bpp, rows = shot
    x0, y0, x1, y1 = SKY
    total = n = 0
    for y in range(y0, y1):
        for x in range(x0, x1, 2):
            total += sum(rows[y][x * bpp:x * bpp + 3])
            n += 1
    return total / n


def main(log_path, store_path, sliding, rest):
    problems = []
    with open(log_path) as f:
        log = f.read()
    for line in ("merge scene: rate prompt", "CPController.rateApp()V"):
        if line not in log:
            problems.append("no %r in the log" % line)
    opened = log.split("merge scene: curtain open")
    if len(opened) != 3 or "rate prompt" in opened[1] or "rate prompt" not in opened[2]:
        problems.append("the prompt did not open exactly on the return from the level")
    with open(store_path) as f:
        store = dict((l.split()[0], l.split()[-1]) for l in f if l.strip())
    want = {"goldcount": "1005", "rateok": "1", "lastratelevelid": "20"}
    for k, v in want.items():
        if store.get(k) != v:
            problems.append("%s is %s, not %s" % (k, store.get(k), v))
    shots = {"sliding": load(sliding), "rest": load(rest)}
    tops = {n: panel_top(s) for n, s in shots.items()}
    light = {n: brightness(s) for n, s in shots.items()}
    print("panel tops %s, island brightness above %s" % (tops, light))
    if tops["rest"] is None or abs(tops["rest"] - REST_TOP) > 6:
        problems.append("the prompt does not rest at row %d" % REST_TOP)
    if tops["sliding"] is None or not REST_TOP + 80 < tops["sliding"] < 700:
        problems.append("mid-slide the panel is not on its way up from below")
    if min(light.values()) < 250 or abs(light["sliding"] - light["rest"]) > 40:
        problems.append("the island above the prompt is dimmed or changed")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
