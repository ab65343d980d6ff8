#!/usr/bin/env python3
"""Checks of the first run's offscreen shots (first_run_runs.sh): the story with its button,
a help page over the board, a speech along the foot of the screen, the feeding dialog, and
at the end the play button with three orders in the task bar; and the stored end of the
tutorial with its three orders."""
import sys

from driver_png import load, report, share
from driver_state import read_store

# Screen rectangles (x0, y0, x1, y1; y down from the top of the 1280 x 720 shot).
STORY_BUTTON = (1060, 615, 1200, 665)
STORY_PAGE = (560, 150, 720, 250)
HELP_PAGE = (160, 40, 260, 100)      # the page's panel, beside its texts
HELP_BOARD = (420, 260, 560, 320)    # the island under the page
SPEECH = (100, 640, 700, 680)        # the speech box along the foot
FEED_BUTTON = (915, 575, 960, 630)   # left of its caption
FEED_PANEL = (600, 200, 800, 300)
PLAY = (1100, 640, 1140, 680)
# A plain corner of each order slot on the left, beside its picture and count.
ORDER_SLOTS = [(25, 245, 55, 265), (25, 357, 55, 377), (25, 469, 55, 489)]


def green(p):
    return p[1] > p[0] + 30 and p[1] > p[2] + 30


def light_blue(p):
    return p[2] > 190 and p[1] > 170 and p[2] > p[0] + 20


def beige(p):
    return p[0] > 180 and p[1] > 150 and p[2] > 100 and p[0] > p[2] + 20


def grass(p):
    return p[1] > p[0] + 20 and p[1] > p[2] + 40


def main(settings, story, help_page, speech, feeding, last):
    problems = []
    checks = [
        ("the story's button", story, STORY_BUTTON, green, 0.5),
        ("the story's page", story, STORY_PAGE, light_blue, 0.8),
        ("the help page's panel", help_page, HELP_PAGE, beige, 0.8),
        ("the island under the help page", help_page, HELP_BOARD, grass, 0.5),
        ("the speech box", speech, SPEECH, beige, 0.8),
        ("the feeding dialog's Feed button", feeding, FEED_BUTTON, green, 0.5),
        ("the feeding dialog", feeding, FEED_PANEL, beige, 0.8),
        ("the play button", last, PLAY, green, 0.5),
    ] + [("order slot %d" % (i + 1), last, box, beige, 0.8) for i, box in enumerate(ORDER_SLOTS)]
    shots = {}
    for name, path, box, test, least in checks:
        shot = shots.setdefault(path, load(path))
        s = share(shot, box, test)
        print("%s: %.2f" % (name, s))
        if s < least:
            problems.append("%s is not on %s (%.2f)" % (name, path, s))
    store = read_store(settings)
    if store.get("firsttutorial") != "1":
        problems.append("the end of the tutorial is not stored: %s" % store.get("firsttutorial"))
    orders = [store.get("mergetask%d" % i, "") for i in (1, 2, 3)]
    print("orders: %s" % orders)
    if any(not o or o.startswith("14 ") for o in orders):
        problems.append("not three orders stored: %s" % orders)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
