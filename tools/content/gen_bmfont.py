"""The score font: white stroke glyphs of our own (no font file needed), so the committed
.fnt metrics are fixed numbers and the page is rendered by the art step."""

import manifest as M
import pack

# Glyph outlines in a 24 x 40 box (y down); drawn with a round 7-point stroke.
GLYPHS = {
    "0": "M5,0 H19 Q24,0 24,6 V34 Q24,40 19,40 H5 Q0,40 0,34 V6 Q0,0 5,0 Z",
    "1": "M5,8 L13,1 V40 M5,40 H21",
    "2": "M1,8 Q2,0 12,0 Q23,0 23,10 Q23,18 12,26 L1,40 H24",
    "3": "M1,4 Q4,0 12,0 Q23,0 23,10 Q23,19 12,19 Q24,19 24,30 Q24,40 12,40 Q3,40 0,35",
    "4": "M17,40 V0 L0,28 H24",
    "5": "M22,0 H3 L1,18 Q6,15 12,15 Q24,15 24,27 Q24,40 12,40 Q3,40 0,36",
    "6": "M21,2 Q17,0 12,0 Q0,0 0,22 Q0,40 12,40 Q24,40 24,28 Q24,16 12,16 Q3,16 0,24",
    "7": "M0,0 H24 L8,40",
    "8": "M12,19 Q1,19 1,10 Q1,0 12,0 Q23,0 23,10 Q23,19 12,19 Q0,19 0,30 Q0,40 12,40 "
         "Q24,40 24,30 Q24,19 12,19 Z",
    "9": "M3,38 Q7,40 12,40 Q24,40 24,18 Q24,0 12,0 Q0,0 0,12 Q0,24 12,24 Q21,24 24,16",
    ",": "M6,34 Q8,40 3,46",
    "+": "M12,12 V36 M0,24 H24",
    "x": "M2,14 L22,38 M22,14 L2,38",
}
PAD = 8               # room for the stroke around the 24 x 40 box
CELL = (24 + 2 * PAD, 48 + 2 * PAD)
LINE_HEIGHT, BASE = 60, 50
PAGE = "fnt_common.png"


def glyph_svg(ch):
    """Inner SVG of one glyph cell: a soft dark rim under the white stroke."""
    d = GLYPHS[ch]
    g = '<g transform="translate(%d,%d)">' % (PAD, PAD)
    return (g + '<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.45" '
            'stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            '<path d="%s" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" '
            'stroke-linejoin="round"/></g>' % (d, d))


def layout():
    return pack.shelf_pack([(ch, CELL[0], CELL[1]) for ch in M.BMFONT_CHARS])


def fnt():
    pos, (pw, ph) = layout()
    lines = ['info face="fnt_common" size=48 bold=1 italic=0 charset="" unicode=1 stretchH=100 '
             'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2',
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
             % (LINE_HEIGHT, BASE, pw, ph),
             'page id=0 file="%s"' % PAGE, "chars count=%d" % len(M.BMFONT_CHARS)]
    for ch in sorted(M.BMFONT_CHARS, key=ord):
        x, y = pos[ch]
        adv = 16 if ch == "," else 32
        lines.append("char id=%-4d x=%-4d y=%-4d width=%-4d height=%-4d xoffset=%-3d yoffset=%-3d "
                     "xadvance=%-3d page=0  chnl=15" % (ord(ch), x, y, CELL[0], CELL[1],
                                                       -4 if ch == "," else -4, 2, adv))
    return "\n".join(lines) + "\n"


def generate():
    return {M.BMFONT: fnt()}


def page():
    """(file, (w, h), [(x, y, inner svg, w, h)]) for the art step."""
    pos, size = layout()
    return ("Font/" + PAGE, size, [(pos[ch][0], pos[ch][1], glyph_svg(ch)) for ch in
                                   sorted(M.BMFONT_CHARS, key=ord)])
