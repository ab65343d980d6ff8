"""Contact sheets: one picture per sprite sheet with every frame at its own size (large ones
shrunk to fit a cell) and its name under it, so a person can look at a whole sheet at once.
Written beside the built content, not into it: the game never loads them."""

import os
from xml.sax.saxutils import escape

import art
import manifest as M

CELL = 150      # the widest a frame is shown
CAPTION = 26    # room under a frame for its name
COLUMNS = 10


def name_of(sheet):
    return os.path.basename(sheet.plist)[:-len(".plist")] + ".png"


def sheet_svg(sheet):
    frames = sorted(sheet.frames)
    cols = min(COLUMNS, len(frames))
    rows = (len(frames) + cols - 1) // cols
    cw, ch = CELL + 10, CELL + CAPTION + 10
    w, h = cols * cw, rows * ch + 30
    parts = ['<rect width="%d" height="%d" fill="#7d8a96"/>' % (w, h),
             art._text(8, 15, sheet.plist, 14, fill="#ffffff", anchor="start")]
    for i, (name, pic) in enumerate(frames):
        x0, y0 = (i % cols) * cw + 5, (i // cols) * ch + 30
        s = min(1.0, CELL / max(pic["w"], pic["h"]))
        fw, fh = pic["w"] * s, pic["h"] * s
        fx, fy = x0 + (CELL - fw) / 2, y0 + (CELL - fh) / 2
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="#94a1ad"/>'
                     % (x0, y0, CELL, CELL))
        parts.append('<svg x="%.1f" y="%.1f" width="%.1f" height="%.1f" viewBox="0 0 %d %d">%s'
                     '</svg>' % (fx, fy, fw, fh, pic["w"], pic["h"], art.body(pic, "c%d" % i)))
        label = os.path.basename(name)[:-len(".png")]
        size = min(11.0, CELL * 1.1 / (0.62 * max(len(label), 1)))
        parts.append('<text x="%.1f" y="%.1f" font-family="%s" font-size="%.1f" fill="#ffffff" '
                     'text-anchor="middle">%s</text>'
                     % (x0 + CELL / 2, y0 + CELL + 16, art.FONT, size, escape(label)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '%s</svg>\n' % (w, h, w, h, "".join(parts)))


def jobs():
    """[(file name, SVG text)], one per sheet."""
    return sorted((name_of(s), sheet_svg(s)) for s in M.SHEETS)
