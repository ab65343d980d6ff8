#!/usr/bin/env python3
"""Checks of the Rainbow run (rainbow_runs.sh): level 41 started from the island, the
striped red swapped onto the Rainbow; mid-beam and after, the board differs from before."""
import sys

from driver_png import count, differing, load, report

BOARD = (186, 20, 1094, 700)  # image box of level 41's twelve-column board


def main(log_path, before, beam, after):
    problems = []
    with open(log_path) as f:
        log = f.read()
    if "sendLevelLog(II)V 41 0" not in log:
        problems.append("the log lacks level 41's start")
    a, m, z = load(before), load(beam), load(after)
    white = [count(s, BOARD, lambda p: min(p) > 235, 4) for s in (a, m)]
    print("near-white board samples before %d, mid-beam %d" % tuple(white))
    if white[1] < 4 * white[0] + 500:
        problems.append("no beam drawn across the board mid-beam")
    for name, shot, least in (("mid-beam", m, 0.2), ("after", z, 0.4)):
        n, total = differing(a, shot, BOARD, 4, 40)
        print("%s: %d of %d board samples changed" % (name, n, total))
        if n < least * total:
            problems.append("the board %s differs from before the swap in only %d samples" % (name, n))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
