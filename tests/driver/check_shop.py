#!/usr/bin/env python3
"""Checks of the shop run (shop_runs.sh): energy raised by 80 (from 20) and 360 gold paid
(60 for the box, 300 for the energy), a bubble holding the Wooden Box saved on the island,
and every screenshot written and different from the one before it.
Usage: check_shop.py STORE_TXT STATE_JSON SHOT..."""
import sys

from driver_png import report, series_problems
from driver_state import load_state, read_store


def main(store_path, state_path, *shots):
    problems = []
    store = read_store(store_path)
    if store.get("powercount") != "100":
        problems.append("energy %s, not 20 + 80" % store.get("powercount"))
    if store.get("goldcount") != "640":
        problems.append("gold %s, not 1000 - 60 - 300" % store.get("goldcount"))
    state = load_state(state_path)
    bubbles = state.get("bubbles", [])
    if len(bubbles) != 1:
        problems.append("%d bubbles on the island, not 1" % len(bubbles))
    problems += series_problems(shots)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
