#!/usr/bin/env python3
"""Checks of the settings run (setting_runs.sh): the bars show around every open dialog, the
settings' title changes with each language, and the Japanese language names are real glyphs:
two names of three characters each would draw alike if the font lacked them (boxes)."""
import sys

from driver_png import load, pixel, report, share

# Screen rectangles (x0, y0, x1, y1; y down from the top of the 1280 x 720 shot).
TOP_BAR = (220, 10, 360, 60)      # the crown end of the top bar, left of every dialog
BOTTOM_BAR = (260, 690, 360, 712)
TITLE = (520, 75, 760, 125)        # the settings' title
PANEL = (600, 380, 680, 400)       # between the settings' buttons


def name_row(i):
    """The language list's name beside box i (1 to 7)."""
    y = 110 + (i - 1) * 78
    return (532, y - 18, 720, y + 18)


def pixels(shot, rect):
    x0, y0, x1, y1 = rect
    return [pixel(shot, x, y) for y in range(y0, y1) for x in range(x0, x1)]


def differ(a, b):
    """The share of pixels that differ clearly between two equal crops."""
    return sum(1 for p, q in zip(a, b) if max(abs(x - y) for x, y in zip(p, q)) > 60) / len(a)


def sea(p):
    return p[2] > p[0] + 40


def ink(p):
    return sum(p) < 330


def cream(p):
    return p[0] > 180 and p[1] > 160 and p[2] > 110


def main(settings_en, list_en, settings_de, list_ja, settings_ja):
    problems = []
    shots = {n: load(n) for n in (settings_en, list_en, settings_de, list_ja, settings_ja)}
    for name, shot in shots.items():
        for bar, rect in (("top", TOP_BAR), ("bottom", BOTTOM_BAR)):
            s = share(shot, rect, sea, 1)
            if s > 0.05:
                problems.append("%s: the %s bar is not on screen (%.2f sea)" % (name, bar, s))
    for name in (settings_en, settings_de, settings_ja):
        if share(shots[name], PANEL, cream, 1) < 0.8:
            problems.append("%s: no settings dialog" % name)
        if share(shots[name], TITLE, ink, 1) < 0.03:
            problems.append("%s: the title is empty" % name)
    titles = [pixels(shots[n], TITLE) for n in (settings_en, settings_de, settings_ja)]
    for (i, j) in ((0, 1), (1, 2), (0, 2)):
        d = differ(titles[i], titles[j])
        print("titles %d and %d differ in %.3f" % (i, j, d))
        if d < 0.02:
            problems.append("the settings' title did not change with the language")
    for i in range(1, 8):
        for name in (list_en, list_ja):
            if share(shots[name], name_row(i), ink, 1) < 0.03:
                problems.append("%s: no name beside box %d" % (name, i))
    en, ja = shots[list_en], shots[list_ja]
    if differ(pixels(en, name_row(2)), pixels(ja, name_row(2))) < 0.02:
        problems.append("the language names are not in Japanese")
    # Japanese, Chinese and Korean: three characters each in Japanese.
    for a, b in ((2, 5), (5, 6), (2, 6)):
        d = differ(pixels(ja, name_row(a)), pixels(ja, name_row(b)))
        print("names %d and %d differ in %.3f" % (a, b, d))
        if d < 0.02:
            problems.append("names %d and %d draw alike: the font lacks their glyphs" % (a, b))
    return report(problems)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
