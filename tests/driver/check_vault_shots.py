#!/usr/bin/env python3
"""Checks of the vault shots run (vault_shots_runs.sh): level 22 started; the first swap takes
bars off both vaults (fewer gold pixels on their bars once it is over) and 0.6 s after it gold
bars cross the strip left of the board on their way to the target bar, where no gold shows
before the swap or once they have landed."""
import sys

from driver_png import count, load, report

VAULT_BARS = {"left": (412, 240, 484, 282), "right": (643, 240, 715, 282)}  # bars under the doors
FLIGHT = (240, 160, 292, 240)  # between the board's left edge and the left panel


def gold(p):
    return p[0] > 200 and p[1] > 150 and p[2] < 90


def main(log_path, before_png, flying_png, after_png):
    problems = []
    with open(log_path) as f:
        if "sendLevelLog(II)V 22 0" not in f.read():
            problems.append("the log lacks level 22's start")
    before, flying, after = load(before_png), load(flying_png), load(after_png)
    for name, box in VAULT_BARS.items():
        a, b = count(before, box, gold), count(after, box, gold)
        print("%s vault: %d gold bar pixels before the swap, %d after" % (name, a, b))
        if a < 300 or b > a * 0.8:
            problems.append("the %s vault lost no bars to the swap" % name)
    strip = [count(s, FLIGHT, gold) for s in (before, flying, after)]
    print("gold pixels left of the board before, during and after the flight: %s" % strip)
    if strip[1] < 200:
        problems.append("no gold bar flies to the target bar after the swap")
    if strip[0] > 20 or strip[2] > 20:
        problems.append("gold shows left of the board with nothing in flight")
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
