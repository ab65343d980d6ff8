"""Pixel helpers of the driver checkers: a run's screenshots decoded (rows top down, x0 y0 x1 y1
boxes), their pixels read, counted and compared, and the written shots checked as a series.
Every checker reads its shots through here so a box or a threshold means the same in each."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tools", "content"))
import png2ppm  # noqa: E402


def load(path):
    """The shot as (width, height, bytes per pixel, rows)."""
    with open(path, "rb") as f:
        return png2ppm.decode(f.read())


def pixel(shot, x, y):
    w, h, bpp, rows = shot
    return tuple(rows[y][x * bpp:x * bpp + 3])


def _span(box, shot):
    x0, y0, x1, y1 = box
    return max(0, x0), max(0, y0), min(shot[0], x1), min(shot[1], y1)


def count(shot, box, test, step=1):
    """How many sampled pixels of the box (clipped to the shot) pass test."""
    x0, y0, x1, y1 = _span(box, shot)
    return sum(1 for y in range(y0, y1, step) for x in range(x0, x1, step)
               if test(pixel(shot, x, y)))


def share(shot, box, test, step=2):
    """The share of sampled pixels of the box that pass test."""
    x0, y0, x1, y1 = box
    pts = [(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step)]
    return sum(1 for x, y in pts if test(pixel(shot, x, y))) / len(pts)


def brightness_at(shot, points):
    """The summed RGB at each (x, y) point."""
    return [sum(pixel(shot, x, y)) for x, y in points]


def changed(a, b, box, skip=None):
    """Samples (every second pixel) of the box whose summed RGB difference between two shots
    passes 60, leaving out the 120 x 120 square around skip."""
    x0, y0, x1, y1 = _span(box, a)
    n = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            if skip and abs(x - skip[0]) < 60 and abs(y - skip[1]) < 60:
                continue
            if sum(abs(p - q) for p, q in zip(pixel(a, x, y), pixel(b, x, y))) > 60:
                n += 1
    return n


def differing(a, b, box=None, step=4, limit=48):
    """(samples, of how many) of the box, the whole shot by default, where some channel
    differs by more than limit between two shots."""
    x0, y0, x1, y1 = box if box else (0, 0, a[0], a[1])
    ys, xs = range(y0, y1, step), range(x0, x1, step)
    n = sum(1 for y in ys for x in xs
            if max(abs(p - q) for p, q in zip(pixel(a, x, y), pixel(b, x, y))) > limit)
    return n, len(ys) * len(xs)


def series_problems(shots):
    """Each shot must be written, be a PNG and differ from the one before it."""
    problems = []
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
    return problems


def report(problems):
    """Prints the checker's problems; its exit status, 1 where there are any."""
    for p in problems:
        print("problem: " + p)
    return 1 if problems else 0
