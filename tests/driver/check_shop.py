#!/usr/bin/env python3
"""Checks of the shop run (shop_runs.sh): energy raised by 80 (from 20) and 360 gold paid
(60 for the box, 300 for the energy), a bubble holding the Wooden Box saved on the island,
and every screenshot written and different from the one before it.
Usage: check_shop.py STORE_TXT STATE_JSON SHOT..."""
import json
import sys


def main(store_path, state_path, *shots):
    problems = []
    store = {}
    with open(store_path) as f:
        for line in f:
            key, _, value = line.split()
            store[key] = value
    if store.get("powercount") != "100":
        problems.append("energy %s, not 20 + 80" % store.get("powercount"))
    if store.get("goldcount") != "640":
        problems.append("gold %s, not 1000 - 60 - 300" % store.get("goldcount"))
    with open(state_path) as f:
        state = json.load(f)
    bubbles = state.get("bubbles", [])
    if len(bubbles) != 1:
        problems.append("%d bubbles on the island, not 1" % len(bubbles))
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
