#!/usr/bin/env python3
"""Checks of the rewards run (rewards_runs.sh): the free spin's won slot carries its sign, its
prize is in the store with day 1's gold and the book's 10, and the sign-in's and the book's
claim buttons are gone once pressed."""
import sys

from driver_png import load, report, share

START_GOLD = 120
DAY_ONE_GOLD = 50
BOOK_GOLD = 10
LOTTERY_GOLD = {2: 150, 3: 200}  # the wheel's coin slots; the others pay items or energy
# Centres of the wheel's slots on screen (y down), in slot order.
SLOTS = [(340, 162), (540, 162), (740, 162), (940, 162),
         (940, 352), (740, 352), (540, 352), (340, 352)]
SIGN_IN_CLAIM = (830, 222, 910, 238)   # day 1's claim button
BOOK_CLAIM = (540, 234, 600, 246)      # the first animal's first key


def green(p):
    """The buttons' and the won sign's bright green (not the dark "Completed" text)."""
    return p[1] > 150 and p[1] > p[0] + 30 and p[1] > p[2] + 30


def main(store, lottery_open, lottery, signin_open, signin, book, book_claimed):
    problems = []
    values = {}
    with open(store) as f:
        for line in f:
            parts = line.split()  # "KEY TYPE VALUE", or "KEY missing" for a key never stored
            values[parts[0]] = int(parts[2]) if len(parts) == 3 else 0
    won = [i for i in range(8) if values.get("lotterylastelected%d" % i)]
    print("slots won:", won)
    if len(won) != 1:
        problems.append("one free spin should win one slot, not %s" % won)
    else:
        # What each slot gained between the opened wheel and the spin's end.
        before, after = load(lottery_open), load(lottery)
        rects = [(x - 50, y - 50, x + 50, y + 50) for x, y in SLOTS]
        ticks = [share(after, r, green) - share(before, r, green) for r in rects]
        print("green gained by slot:", " ".join("%.2f" % t for t in ticks))
        gain = ticks[won[0]]
        if gain < 0.02 or any(t >= gain / 2 for i, t in enumerate(ticks) if i != won[0]):
            problems.append("the won slot %d does not stand out with its sign" % won[0])
        gold = START_GOLD + LOTTERY_GOLD.get(won[0], 0) + DAY_ONE_GOLD + BOOK_GOLD
        print("gold: %d, expected %d" % (values["goldcount"], gold))
        if values["goldcount"] != gold:
            problems.append("gold %d, expected %d" % (values["goldcount"], gold))
    if values.get("cursignday") != 1:
        problems.append("day 1 not signed")
    for name, before, after, rect in (("sign-in claim", signin_open, signin, SIGN_IN_CLAIM),
                                      ("book claim", book, book_claimed, BOOK_CLAIM)):
        a, b = share(load(before), rect, green), share(load(after), rect, green)
        print("%s: %.2f green before, %.2f after" % (name, a, b))
        if a < 0.5 or b > a / 3:
            problems.append("the %s button did not show and then go" % name)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
