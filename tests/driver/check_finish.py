#!/usr/bin/env python3
"""Checks of the finish-now run (island_finish_runs.sh): the house on (36, 8) is built
(its timer past the 60 s build) well before its time, one diamond paid, and both
screenshots written and different.
Usage: check_finish.py STATE_JSON STORE_TXT SHOT..."""
import sys

from driver_png import report, series_problems
from driver_state import kind, load_state, read_store


def main(state_path, store_path, *shots):
    problems = []
    s = load_state(state_path)
    if kind(s["items"][36][8])[:3] != (5, 1, 4) or s["times"][36][8] != 61:
        problems.append("house on (36, 8) not built: %s, timer %s" % (kind(s["items"][36][8]),
                                                                      s["times"][36][8]))
    store = read_store(store_path)
    if store.get("diamondcount") != "9":
        problems.append("diamonds %s, not 10 - 1" % store.get("diamondcount"))
    problems += series_problems(shots)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
