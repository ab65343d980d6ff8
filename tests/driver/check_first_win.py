#!/usr/bin/env python3
"""Checks of the first run to a won level (first_win_runs.sh). "runs WORK": in each of the
seven headless runs the tutorial ended, level 1 was won and both picks are in one bubble on
the island, the run read its captions from its own language's table, and every language
drew the same random numbers. "shots WORK LANGUAGE": the offscreen run in that language
read its table and drew text in its captions (the story, a speech, the level's message and
the win dialog's title)."""
import os
import re
import sys

from check_first_run import beige
from check_level import won_level_problems
from driver_png import count, load, report, share
from driver_state import read_store

TABLES = ["en", "jp", "de", "fr", "cn", "ko", "es"]  # merge/texts/*.xml by cur_lang_index
TUTORIAL_END = "merge scene: the first-run tutorial has ended"
LOADED = re.compile(r'Localization: language (\d+), (\d+) texts from "([^"]*)"')
DRAWS = re.compile(r"pellowick: next draws (\w+ \w+)")

# Caption boxes (x0, y0, x1, y1; y down) holding a line of text on a beige panel.
CAPTIONS = [
    ("the story's caption", "story.png", (120, 600, 1000, 680)),
    ("the alpaca's speech", "speech.png", (200, 570, 1000, 630)),
    ("the level's goal message", "message.png", (300, 590, 1040, 630)),
    ("the win dialog's title and score", "win.png", (500, 130, 760, 235)),
]


def text_ink(p):
    """The brown of the captions' letters, far darker than the panels behind them."""
    return sum(p) < 420 and p[0] > p[2] + 15


def language_problems(log, store, lang):
    problems = []
    loaded = LOADED.findall(log)
    print("language %d: tables read %s, cur_lang_index %s" % (lang, loaded, store.get("cur_lang_index")))
    want = "merge/texts/%s.xml" % TABLES[lang]
    if not loaded or any(int(i) != lang or f != want or int(n) < 100 for i, n, f in loaded):
        problems.append("language %d did not read its texts from %s: %s" % (lang, want, loaded))
    if store.get("cur_lang_index") != str(lang):
        problems.append("language %d: the stored language is %s" % (lang, store.get("cur_lang_index")))
    return problems


def run_problems(work, lang):
    with open(os.path.join(work, "lang%d.log" % lang)) as f:
        log = f.read()
    stored = os.path.join(work, "stored%d.txt" % lang)
    store = read_store(stored)
    problems = language_problems(log, store, lang)
    if TUTORIAL_END not in log:
        problems.append("language %d: the tutorial did not end" % lang)
    if store.get("firsttutorial") != "1":
        problems.append("language %d: the end of the tutorial is not stored" % lang)
    problems += ["language %d: %s" % (lang, p) for p in
                 won_level_problems(os.path.join(work, "data%d" % lang, "state.json"), stored,
                                    os.path.join(work, "lang%d.log" % lang))]
    draws = DRAWS.findall(log)
    return problems, draws[-1] if draws else None


def runs(work):
    problems, draws = [], []
    for lang in range(len(TABLES)):
        found, last = run_problems(work, lang)
        problems += found
        draws.append(last)
    print("next draws at the end: %s" % draws)
    if None in draws or len(set(draws)) != 1:
        problems.append("the languages did not draw the same random numbers: %s" % draws)
    return report(problems)


def shots(work, lang):
    lang = int(lang)
    with open(os.path.join(work, "lang%d.log" % lang)) as f:
        log = f.read()
    problems = language_problems(log, read_store(os.path.join(work, "stored%d.txt" % lang)), lang)
    for name, path, box in CAPTIONS:
        shot = load(os.path.join(work, path))
        panel, ink = share(shot, box, beige), count(shot, box, text_ink, 2)
        print("%s: panel %.2f, %d text samples" % (name, panel, ink))
        if panel < 0.6:
            problems.append("%s's panel is not on %s (%.2f)" % (name, path, panel))
        elif ink < 150:
            problems.append("no text drawn in %s (%d samples)" % (name, ink))
    return report(problems)


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else ""
    if mode == "runs" and len(sys.argv) == 3:
        sys.exit(runs(sys.argv[2]))
    if mode == "shots" and len(sys.argv) == 4:
        sys.exit(shots(sys.argv[2], sys.argv[3]))
    sys.exit("usage: check_first_win.py runs WORK | shots WORK LANGUAGE")
