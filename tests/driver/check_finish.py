#!/usr/bin/env python3
"""Checks of the finish-now run (island_finish_runs.sh): the house on (36, 8) is built
(its timer past the 60 s build) well before its time, one diamond paid, and both
screenshots written and different.
Usage: check_finish.py STATE_JSON STORE_TXT SHOT..."""
import json
import sys


def kind(n):
    n &= 0xFFFFFFFF
    return n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF, n >> 24


def main(state_path, store_path, *shots):
    problems = []
    with open(state_path) as f:
        s = json.load(f)
    if kind(s["items"][36][8])[:3] != (5, 1, 4) or s["times"][36][8] != 61:
        problems.append("house on (36, 8) not built: %s, timer %s" % (kind(s["items"][36][8]),
                                                                      s["times"][36][8]))
    with open(store_path) as f:
        store = dict(line.split()[::2] for line in f)
    if store.get("diamondcount") != "9":
        problems.append("diamonds %s, not 10 - 1" % store.get("diamondcount"))
    last = None
    for shot in shots:
        try:
            with open(shot, "rb") as f:
                data = f.read()
        except OSError:
            problems.append("no " + shot)
            continue
        if not data.startswith(b"\x89PNG"):
            problems.append(shot + " is not a PNG")
        if data == last:
            problems.append(shot + " shows nothing new")
        last = data
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
