#!/usr/bin/env python3
"""Checks of the lost-level run (lose_runs.sh): the 500 diamonds spent on the one continue and
level 30 still the top level; the log's level start, loss, the island's curtain opening
after it and a second start from the island's Play, in that order. Given the screenshots
(image rows top down): the out-of-moves dialog over the board, gone once continued, open
again when the five moves are used, the loss dialog after its close, and the island again,
looking as it did before the level."""
import sys

from driver_png import differing, load, report
from driver_state import read_store

CONTINUE = (660, 448, 880, 532)  # image box of the out-of-moves dialog's continue button
PANEL = (360, 130, 920, 590)  # the dialogs' panel
REPLAY = (530, 478, 750, 562)  # the loss dialog's replay button
SCREEN = (0, 0, 1280, 720)


def changed(a, b, box, step=4):
    """(samples of box differing by more than 40 in a channel, of how many)."""
    return differing(a, b, box, step, 40)


def check_log(log, problems):
    events = ("sendLevelLog(II)V 30 0", "sendLevelLog(II)V 30 2", "merge scene: curtain open",
              "sendLevelLog(II)V 30 0")
    at = 0
    for line in events:
        found = log.find(line, at)
        if found < 0:
            problems.append("the log lacks '%s' after the events before it" % line)
            return
        at = found + len(line)
    for line in ("sendLevelLog(II)V 30 1", "shop on its diamond tab"):
        if line in log:
            problems.append("the log has '%s'" % line)


def check_shots(names, problems):
    home, level, out, continued, out2, lose, island = (load(n + ".png") for n in names)
    checks = (
        ("the continue button over the board", changed(level, out, CONTINUE), 0.5, None),
        ("the dialog gone once continued", changed(out, continued, PANEL), 0.5, None),
        ("the continue button over the board again", changed(continued, out2, CONTINUE), 0.5, None),
        ("the loss dialog's replay button after the close", changed(out2, lose, REPLAY), 0.3, None),
        ("the level screen unlike the island", changed(home, level, SCREEN, 8), 0.5, None),
        ("the island as before the level", changed(home, island, SCREEN, 8), None, 0.15),
    )
    for what, (n, total), least, most in checks:
        share = n / total
        ok = (least is None or share >= least) and (most is None or share <= most)
        print("%s: %d of %d samples changed%s" % (what, n, total, "" if ok else " PROBLEM"))
        if not ok:
            problems.append(what)


def main(settings_txt, log_path, *shots):
    problems = []
    stored = read_store(settings_txt)
    print("stored: %s" % stored)
    if stored.get("diamondcount") != "0":
        problems.append("the 500 diamonds are not spent on the continue: %s" % stored.get("diamondcount"))
    if stored.get("toplevel") != "30":
        problems.append("the top level moved from 30: %s" % stored.get("toplevel"))
    with open(log_path) as f:
        check_log(f.read(), problems)
    if shots:
        check_shots(shots, problems)
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
