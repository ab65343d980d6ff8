"""Drawings of the match-3 pieces, blockers, collectables, goal icons, boosters and effect
frames. Each drawing is made in a 100 x 100 design box centred on (50, 50) and scaled into
its frame, so one drawing serves the board piece, the small goal icon and the piece file's
body. Layers show as drawing (cracks, bands, planks, wire strands, count pips), never a word."""

import math

import art
from art import _shade

CANDY = {"green": ("#3cc453", "leaf"), "blue": ("#2f8cf0", "drop"), "red": ("#ec3b3b", "heart"),
         "yellow": ("#f7c928", "star"), "purple": ("#a45ee0", "gem"),
         "orange": ("#f5892a", "circle")}
RAINBOW = ["#ec3b3b", "#f5892a", "#f7c928", "#3cc453", "#2f8cf0", "#a45ee0"]
GOLD = "#f2c037"
WOOD = "#b7793e"
IRON = "#8f99a3"


def _e(tag, **a):
    """One SVG element; attribute names use _ for - and a trailing _ for reserved words."""
    body = a.pop("body", None)
    attrs = " ".join('%s="%s"' % (k.rstrip("_").replace("_", "-"),
                                  ("%.1f" % v) if isinstance(v, float) else v)
                     for k, v in a.items())
    if body is None:
        return "<%s %s/>" % (tag, attrs)
    return "<%s %s>%s</%s>" % (tag, attrs, body, tag)


def _rect(x, y, w, h, fill, edge=None, sw=3.0, rx=0.0, **kw):
    if edge:
        kw.update(stroke=edge, stroke_width=sw)
    return _e("rect", x=x, y=y, width=w, height=h, rx=rx, fill=fill, **kw)


def _circle(cx, cy, r, fill, edge=None, sw=3.0, **kw):
    if edge:
        kw.update(stroke=edge, stroke_width=sw)
    return _e("circle", cx=cx, cy=cy, r=r, fill=fill, **kw)


def _path(d, fill="none", edge=None, sw=3.0, **kw):
    if edge:
        kw.update(stroke=edge, stroke_width=sw, stroke_linejoin="round", stroke_linecap="round")
    return _e("path", d=d, fill=fill, **kw)


def _poly(points, fill, edge=None, sw=3.0, **kw):
    if edge:
        kw.update(stroke=edge, stroke_width=sw, stroke_linejoin="round")
    return _e("polygon", points=" ".join("%.1f,%.1f" % p for p in points), fill=fill, **kw)


def _shine(x, y, rx, ry, op=0.5):
    return _e("ellipse", cx=x, cy=y, rx=rx, ry=ry, fill="#ffffff", opacity=op)


def pips(n, top=3, y=90.0, colour="#ffffff"):
    """Layers left as filled dots out of the piece's top count, along the bottom edge."""
    out = ""
    x0 = 50 - (top - 1) * 6.5
    for i in range(top):
        on = i < n
        out += _circle(x0 + i * 13, y, 4.6, colour if on else "#000000", "#333333", 1.5,
                       fill_opacity="1" if on else "0.3")
    return out


# --- the drawings (design box 100 x 100) -------------------------------------------------

def d_jar(p):
    c = p.get("colour") or "#e8eef2"
    dark = _shade(c, -0.5)
    out = _path("M30,30 C14,40 14,82 30,90 L70,90 C86,82 86,40 70,30 Z", c, dark, 3.5)
    out += _rect(32, 16, 36, 14, _shade(c, -0.25), dark, 3, rx=4)  # lid
    out += _rect(22, 55, 56, 10, _shade(c, 0.45), dark, 2)  # band
    return out + _shine(36, 45, 6, 10)


def d_cbox(p):
    c = p["colour"]
    dark = _shade(c, -0.55)
    out = _rect(14, 20, 72, 66, _shade(c, 0.25), dark, 3.5, rx=6)
    out += _rect(44, 20, 12, 66, c, dark, 2) + _rect(14, 46, 72, 12, c, dark, 2)  # ribbon
    out += _path("M50,20 C36,4 26,14 44,20 M50,20 C64,4 74,14 56,20", "none", dark, 3)
    return out


def d_book(p):
    c = p["colour"]
    dark = _shade(c, -0.55)
    out = _rect(24, 14, 56, 74, "#fff8e6", dark, 3, rx=3)  # pages
    out += _rect(18, 10, 56, 74, c, dark, 3.5, rx=4)  # cover
    out += _rect(18, 10, 10, 74, _shade(c, -0.3), dark, 2, rx=3)  # spine
    out += _rect(36, 26, 28, 12, _shade(c, 0.55), dark, 1.5, rx=2)
    return out


def d_padlock(p):
    c = p.get("colour", GOLD)
    dark = _shade(c, -0.55)
    out = _path("M32,46 L32,32 C32,10 68,10 68,32 L68,46", "none", "#6d7680", 8)
    out += _path("M32,46 L32,32 C32,10 68,10 68,32 L68,46", "none", "#c9d1d8", 3)
    out += _rect(20, 44, 60, 44, c, dark, 3.5, rx=8)
    out += _circle(50, 62, 6, dark) + _rect(47, 64, 6, 13, dark)  # keyhole
    return out + _shine(32, 54, 5, 7, 0.4)


def d_pencil(p):
    # Design box 50 wide (see ASPECT): a pencil standing up, tip at the top.
    c = p["colour"]
    dark = _shade(c, -0.55)
    out = _rect(13, 28, 24, 58, c, dark, 2.5)
    out += _rect(21, 28, 8, 58, _shade(c, 0.3))
    out += _poly([(13, 28), (25, 4), (37, 28)], "#f3d2a2", "#8d5a3b", 2.5)
    out += _poly([(21, 12), (25, 4), (29, 12)], dark)
    out += _rect(13, 86, 24, 10, "#f48fb1", "#8d5a3b", 2.5, rx=3)
    return out


def d_stone(p):
    out = _poly([(16, 40), (30, 16), (66, 12), (88, 36), (84, 76), (58, 90), (22, 82)],
                "#9ea3a8", "#50565c", 3.5)
    out += _path("M30,16 L42,44 L30,62 M42,44 L70,52 L84,76", "none", "#6b7178", 2.5)
    return out + _shine(40, 28, 8, 4, 0.35)


def d_tile(p):
    out = _rect(10, 10, 80, 80, "#d9b98c", "#7a5a36", 3.5, rx=6)
    for x, y in ((12, 12), (50, 50)):
        out += _rect(x, y, 38, 38, "#c49a66")
    return out + _path("M10,50 L90,50 M50,10 L50,90", "none", "#7a5a36", 2)


def d_ironbox(p):
    out = _rect(10, 12, 80, 76, IRON, "#3f464d", 4, rx=6)
    out += _rect(18, 20, 64, 60, _shade(IRON, 0.2), "#3f464d", 2, rx=3)
    out += _path("M18,20 L82,80 M82,20 L18,80", "none", "#5b646d", 5)
    for x, y in ((16, 18), (84, 18), (16, 82), (84, 82)):
        out += _circle(x, y, 3.5, "#d0d6dc", "#3f464d", 1.5)
    return out


def d_wbox(p):
    """Wooden crate; each layer adds a plank band."""
    n = p.get("layer", 1)
    out = _rect(10, 12, 80, 76, WOOD, "#5d3a1a", 4, rx=5)
    for y in (32, 50, 68):
        out += _path("M12,%d L88,%d" % (y, y), "none", "#8a5a2b", 2)
    if n >= 2:
        out += _path("M14,16 L86,84", "none", "#5d3a1a", 7) + _path("M14,16 L86,84", "none", "#d39a5d", 3)
    if n >= 3:
        out += _path("M86,16 L14,84", "none", "#5d3a1a", 7) + _path("M86,16 L14,84", "none", "#d39a5d", 3)
        for x in (18, 82):
            out += _rect(x - 5, 12, 10, 76, IRON, "#3f464d", 1.5)
    return out + pips(n)


def d_jelly(p):
    n = p.get("layer", 1)
    c = ["#f8a5c8", "#ec6fa6", "#c9407f"][n - 1]
    out = _rect(6, 6, 88, 88, c, _shade(c, -0.4), 3, rx=16, fill_opacity="0.75")
    for i in range(n):  # wobbly bands, one per layer
        y = 30 + i * 18
        out += _path("M14,%d q9,-7 18,0 t18,0 t18,0 t18,0" % y, "none", "#ffffff", 3,
                     opacity="0.7")
    return out + _shine(26, 20, 10, 5) + pips(n)


def _cracks(n):
    d = ["M50,50 L30,22 M50,50 L80,40", "M50,50 L62,84 M50,50 L16,58",
         "M30,22 L18,14 M80,40 L90,26 M62,84 L78,90"]
    return "".join(_path(d[i], "none", "#ffffff", 2.5, opacity="0.9") for i in range(n))


def d_ice(p):
    n = p.get("layer", 1)
    c = ["#cdeefe", "#9fdcfa", "#6cc3ef"][n - 1]
    out = _rect(6, 6, 88, 88, c, "#3c8fbf", 3, rx=10, fill_opacity="0.7")
    for i in range(1, n):  # a frosted rim per extra layer
        out += _rect(6 + 7 * i, 6 + 7 * i, 88 - 14 * i, 88 - 14 * i, "none", "#ffffff", 2.5,
                     rx=8, opacity="0.8")
    out += _poly([(14, 14), (34, 14), (14, 34)], "#ffffff", opacity="0.6")
    return out + _cracks(4 - n) + pips(n)


def d_icecookie(p):
    n = p.get("layer", 1)
    out = _circle(50, 50, 36, "#d9a05b", "#7a4b22", 3.5)
    for x, y in ((38, 38), (62, 44), (46, 64), (60, 28), (30, 56)):
        out += _circle(x, y, 4, "#5d3a1a")
    ice = ["#cdeefe", "#9fdcfa", "#6cc3ef"][n - 1]
    out += _rect(6, 6, 88, 88, ice, "#3c8fbf", 3, rx=12, fill_opacity=str(0.3 + 0.15 * n))
    return out + _cracks(4 - n) + pips(n)


def d_wire(p):
    """Tied: barbed wire across the cell; each layer adds a strand (cross, then level, then
    upright)."""
    n = p.get("layer", 1)
    strands = ["M8,8 L92,92 M92,8 L8,92", "M4,50 L96,50", "M50,4 L50,96"][:n]
    out = ""
    for d in strands:
        out += _path(d, "none", "#3a3f44", 9) + _path(d, "none", "#c3cad0", 4)
    for x, y in ((28, 28), (72, 72), (72, 28), (28, 72)) + (((22, 50), (78, 50)) if n > 1 else ()) \
            + (((50, 22), (50, 78)) if n > 2 else ()):
        out += _path("M%d,%d l10,10 M%d,%d l-10,10" % (x - 5, y - 5, x + 5, y - 5), "none",
                     "#3a3f44", 4)
    return out + pips(n)


def d_compass(p):
    out = _circle(50, 52, 38, GOLD, "#7a5510", 4) + _circle(50, 52, 30, "#fdf6e3", "#7a5510", 2)
    out += _rect(44, 6, 12, 10, GOLD, "#7a5510", 2.5, rx=3)
    out += _poly([(50, 26), (57, 52), (50, 78), (43, 52)], "#ec3b3b", "#7a1010", 2)
    out += _poly([(50, 52), (57, 52), (50, 78), (43, 52)], "#5b646d")
    return out + _circle(50, 52, 3, "#333333")


def d_letter(p):
    n = p.get("layer", 0)
    out = _rect(10, 24, 80, 54, "#fdf2d8", "#8d6e3b", 3.5, rx=4)
    out += _path("M12,26 L50,56 L88,26", "none", "#8d6e3b", 3)
    out += _path("M12,76 L40,50 M88,76 L60,50", "none", "#c9b28a", 2)
    out += _circle(50, 56, 7, "#d84343", "#7a1010", 2)  # wax seal
    if n:  # string ties, one per layer
        for i in range(n):
            x = 26 + i * 24
            out += _path("M%d,22 L%d,80" % (x, x), "none", "#b0413e", 3.5)
        out += pips(n, y=92)
    return out


def d_lava(p):
    out = _path("M8,60 C8,30 30,14 50,20 C70,14 92,30 92,60 C92,84 70,92 50,88 "
                "C30,92 8,84 8,60 Z", "#e8461e", "#7a1a06", 3.5)
    out += _path("M22,58 C30,44 44,64 54,50 C64,38 74,56 80,48", "none", "#ffb02e", 5)
    for x, y, r in ((34, 34, 5), (64, 30, 4), (70, 70, 6), (36, 72, 4)):
        out += _circle(x, y, r, "#ffd166", "#c2410c", 1.5)
    return out


def d_mirror(p):
    out = _e("ellipse", cx=50, cy=48, rx=32, ry=40, fill="#a36a2c", stroke="#5d3a1a",
             stroke_width=3.5)
    out += _e("ellipse", cx=50, cy=48, rx=24, ry=32, fill="#bfe6f5", stroke="#5d3a1a",
              stroke_width=2)
    out += _path("M38,36 L54,22 M38,52 L62,30", "none", "#ffffff", 4, opacity="0.85")
    return out + _rect(42, 86, 16, 8, "#a36a2c", "#5d3a1a", 2, rx=2)


def d_bear(p):
    n = p.get("layer", 0)
    c = "#c58a4a"
    dark = "#5d3a1a"
    out = _circle(26, 26, 12, c, dark, 3) + _circle(74, 26, 12, c, dark, 3)
    out += _circle(26, 26, 6, "#f1c89a") + _circle(74, 26, 6, "#f1c89a")
    out += _circle(50, 54, 34, c, dark, 3.5)
    out += _e("ellipse", cx=50, cy=66, rx=14, ry=10, fill="#f1c89a")
    out += _circle(38, 48, 4.5, "#222222") + _circle(62, 48, 4.5, "#222222")
    out += _e("ellipse", cx=50, cy=62, rx=5, ry=3.5, fill="#222222")
    out += _path("M44,72 Q50,77 56,72", "none", "#222222", 2.5)
    if n:  # bandages still on it, one per layer
        out = out + "".join(_path("M%d,%d l24,-10" % (18 + 22 * i, 60 + (i % 2) * 12), "none",
                                  "#fff8e6", 6) for i in range(n)) + pips(n, y=93)
    return out


def d_key(p):
    out = _circle(30, 50, 18, GOLD, "#7a5510", 4) + _circle(30, 50, 7, "#fff3c4")
    out += _rect(46, 44, 44, 12, GOLD, "#7a5510", 3, rx=3)
    out += _rect(72, 56, 8, 14, GOLD, "#7a5510", 2.5) + _rect(82, 56, 8, 10, GOLD, "#7a5510", 2.5)
    return out


def d_goldbar(p):
    out = _poly([(8, 72), (22, 40), (78, 40), (92, 72)], GOLD, "#7a5510", 3.5)
    out += _poly([(22, 40), (30, 28), (70, 28), (78, 40)], "#ffe08a", "#7a5510", 3)
    return out + _path("M30,56 L70,56", "none", "#fff3c4", 4)


def _arrow(rot, colour="#ffffff", edge="#333333"):
    return _e("g", transform="rotate(%d 50 50)" % rot,
              body=_poly([(50, 82), (22, 52), (40, 52), (40, 18), (60, 18), (60, 52), (78, 52)],
                         colour, edge, 3))


def d_roll(p):
    """Board expansion marker: a rolled-up carpet and the way it unrolls."""
    up = p.get("up", False)
    out = _rect(10, 40, 80, 22, "#d96c4a", "#6b2a14", 3, rx=11)
    out += _circle(20, 51, 9, "#f29a7a", "#6b2a14", 2.5) + _circle(20, 51, 3.5, "#6b2a14")
    return _e("g", transform="translate(0 %d)" % (26 if up else -26), body=out) + \
        _e("g", transform="translate(0 %d) scale(1 0.45) translate(0 %d)"
           % (-4 if up else 50, 0), body=_arrow(180 if up else 0, "#ffe27a", "#6b4a12"))


def d_arrow(p):
    return _arrow(p.get("rot", 0), "#ffffff", "#3a3a3a")


def d_flame(p):
    out = _path("M50,8 C62,30 84,40 80,66 C78,84 64,94 50,94 C36,94 22,84 20,66 "
                "C18,48 34,40 36,24 C44,34 46,40 50,8 Z", "#ff7a1a", "#9a2b00", 3)
    out += _path("M50,44 C58,56 66,62 64,76 C62,86 56,90 50,90 C44,90 38,86 36,76 "
                 "C36,64 46,60 50,44 Z", "#ffd23f")
    return out


def d_crystalball(p):
    out = _circle(50, 44, 34, "#ffe680", "#c98a00", 3, fill_opacity="0.5")
    out += _circle(50, 44, 24, "#fff6b8", opacity="0.9")
    out += _poly([(50, 22), (56, 38), (72, 44), (56, 50), (50, 66), (44, 50), (28, 44), (44, 38)],
                 "#ffffff")
    return out + _rect(28, 76, 44, 14, "#8d5a3b", "#4e2c12", 3, rx=4)


def d_conveyor(p):
    """Belt bed of a conveyor corner: a quarter ring joining the two named edges."""
    corner = p["corner"]
    cx = 0 if "L" in corner else 100
    cy = 0 if "T" in corner else 100
    out = _rect(1, 1, 98, 98, "#5b6470", rx=6, opacity="0.8")
    for r, c in ((82, "#3c434b"), (72, "#7b8590"), (28, "#3c434b"), (18, "#5b6470")):
        out += _circle(cx, cy, r, c)
    for k in range(1, 6):  # belt slats
        a = math.radians(k * 15)
        sx = -1 if cx else 1
        sy = -1 if cy else 1
        out += _path("M%.1f,%.1f L%.1f,%.1f" % (cx + sx * 30 * math.cos(a), cy + sy * 30 * math.sin(a),
                                               cx + sx * 70 * math.cos(a), cy + sy * 70 * math.sin(a)),
                     "none", "#9aa4ae", 3)
    return out


def d_conveyor_turn(p):
    """Chain of a conveyor corner: a curved arrow from one named edge round to the other.
    "up" travels upwards (out through the top of a top corner, in from the bottom of a
    bottom one); "down" the other way."""
    corner, way = p["corner"], p["way"]
    cx = 0 if "L" in corner else 100
    cy = 0 if "T" in corner else 100
    sx = 1 if cx == 0 else -1
    sy = 1 if cy == 0 else -1
    side = (cx + sx * 50, cy)  # on the top/bottom edge
    flank = (cx, cy + sy * 50)  # on the left/right edge
    top_corner = "T" in corner
    start, end = (flank, side) if (way == "up") == top_corner else (side, flank)
    out = _path("M%.1f,%.1f A50,50 0 0 %d %.1f,%.1f" % (start + (
        1 if (sx * sy > 0) == (start == side) else 0,) + end), "none", "#6b4a12", 13)
    out += _path("M%.1f,%.1f A50,50 0 0 %d %.1f,%.1f" % (start + (
        1 if (sx * sy > 0) == (start == side) else 0,) + end), "none", "#ffe27a", 8)
    # Head at the end, its tip on the edge, pointing out of the tile.
    if end == side:
        ex, ey = end[0], end[1] + sy * 20
        head = [(ex - 15, ey), (ex + 15, ey), (ex, end[1] + sy * 2)]
    else:
        ex, ey = end[0] + sx * 20, end[1]
        head = [(ex, ey - 15), (ex, ey + 15), (end[0] + sx * 2, ey)]
    return out + _poly(head, "#ffe27a", "#6b4a12", 3)


def d_candy(p):
    c, shape = p["colour"], p["shape"]
    out = art._candy_shape(shape, 100, 100, c, _shade(c, -0.55), 4)
    out += _shine(40, 33, 10, 6, 0.45)
    mark = p.get("mark")
    if mark == "bomb":
        out += _circle(50, 52, 16, "#2a2a2a", "#ffffff", 3) + _path("M58,40 L66,30", "none",
                                                                       "#ffe27a", 3)
    elif mark == "line":
        for k in (-10, 0, 10):
            out += _rect(22, 50 + k - 2.5, 56, 5, "#ffffff", rx=2.5)
    return out


def d_rainbow(p):
    out = ""
    for i, c in enumerate(RAINBOW):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        out += _path("M50,50 L%.1f,%.1f A40,40 0 0 1 %.1f,%.1f Z"
                     % (50 + 40 * math.cos(a0), 50 + 40 * math.sin(a0),
                        50 + 40 * math.cos(a1), 50 + 40 * math.sin(a1)), c)
    out += _circle(50, 50, 40, "none", "#3a2a4a", 3.5)
    out += _circle(50, 50, 14, "#3a2a4a") + _poly([(50, 40), (53, 47), (60, 50), (53, 53), (50, 60),
                                                   (47, 53), (40, 50), (47, 47)], "#ffffff")
    return out + _shine(36, 32, 9, 5)


def d_drop(p):
    """The ingredient that falls out at the bottom: an acorn (1) or a cherry pair (2)."""
    if p.get("variant", 1) == 1:
        out = _e("ellipse", cx=50, cy=60, rx=26, ry=30, fill="#c98a4b", stroke="#5d3a1a",
                 stroke_width=3.5)
        out += _path("M22,44 C22,22 78,22 78,44 Z", "#8d5a2b", "#5d3a1a", 3.5)
        out += _path("M50,24 L54,10", "none", "#5d3a1a", 4)
        return out + _shine(40, 62, 5, 9, 0.4)
    out = _path("M34,58 C40,30 50,20 62,12 M66,58 C62,34 62,22 62,12", "none", "#3d7a2a", 4)
    out += _circle(34, 66, 18, "#d7263d", "#6b0f1a", 3) + _circle(66, 66, 18, "#d7263d", "#6b0f1a", 3)
    return out + _shine(28, 60, 4, 6) + _shine(60, 60, 4, 6)


def d_fireplace(p):
    out = _rect(10, 20, 80, 72, "#a0522d", "#4e2310", 3.5, rx=4)
    for y in (36, 52, 68):
        out += _path("M12,%d L88,%d" % (y, y), "none", "#6b3318", 2)
    out += _path("M26,92 L26,56 C26,40 74,40 74,56 L74,92 Z", "#2b1a12", "#4e2310", 3)
    out += _e("g", transform="translate(32 52) scale(0.36)", body=d_flame(p))
    return out + _rect(6, 14, 88, 10, "#7a3a1a", "#4e2310", 3, rx=2)


def d_keybag(p):
    out = _path("M24,40 C10,60 14,92 50,92 C86,92 90,60 76,40 Z", "#b98a54", "#5d3a1a", 3.5)
    out += _path("M30,40 C36,30 64,30 70,40", "none", "#5d3a1a", 6)
    out += _path("M38,34 L30,18 M62,34 L70,18", "none", "#5d3a1a", 3)
    return out + _e("g", transform="translate(26 50) scale(0.48)", body=d_key(p))


def d_crown(p):
    out = _poly([(12, 78), (16, 30), (34, 52), (50, 20), (66, 52), (84, 30), (88, 78)], GOLD,
                "#7a5510", 3.5)
    out += _rect(12, 72, 76, 14, "#e0a422", "#7a5510", 3)
    for x, c in ((30, "#ec3b3b"), (50, "#2f8cf0"), (70, "#3cc453")):
        out += _circle(x, 79, 4.5, c, "#333333", 1.5)
    for x, y in ((16, 30), (50, 20), (84, 30)):
        out += _circle(x, y, 5, "#fff3c4", "#7a5510", 2)
    return out


def d_crystal(p):
    c = "#7fd6f5"
    out = _poly([(50, 6), (76, 30), (68, 88), (32, 88), (24, 30)], c, "#1f6f8b", 3.5)
    out += _path("M50,6 L50,88 M24,30 L50,44 L76,30", "none", "#1f6f8b", 2)
    return out + _poly([(30, 32), (46, 40), (40, 70)], "#ffffff", opacity="0.5")


def d_lamp(p):
    out = _poly([(26, 44), (74, 44), (64, 14), (36, 14)], "#ffb347", "#7a3d12", 3.5)
    out += _circle(50, 56, 12, "#fff3a0", "#c98a00", 2.5)
    out += _rect(46, 62, 8, 22, "#8d6e63", "#3e2723", 2)
    return out + _e("ellipse", cx=50, cy=88, rx=22, ry=6, fill="#8d6e63", stroke="#3e2723",
                    stroke_width=2.5)


def d_button(p):
    out = _e("ellipse", cx=50, cy=62, rx=40, ry=22, fill="#6d7680", stroke="#333a40",
             stroke_width=3.5)
    out += _e("ellipse", cx=50, cy=50, rx=30, ry=18, fill="#e53935", stroke="#7f1010",
              stroke_width=3.5)
    return out + _shine(40, 44, 10, 5)


def d_mouse(p):
    c = "#a7a9ac"
    out = _path("M80,68 C96,70 94,88 78,86", "none", "#8a6f70", 3)  # tail
    out += _e("ellipse", cx=52, cy=66, rx=30, ry=20, fill=c, stroke="#4a4c4f", stroke_width=3)
    out += _circle(32, 40, 12, c, "#4a4c4f", 3) + _circle(32, 40, 6, "#f4b6c2")
    out += _circle(22, 60, 16, c, "#4a4c4f", 3)
    out += _circle(16, 56, 3, "#222222") + _circle(8, 64, 3.5, "#f48fb1")
    return out


def d_mousebox(p):
    out = _rect(10, 22, 80, 70, WOOD, "#5d3a1a", 3.5, rx=5)
    out += _circle(50, 62, 14, "#2b1a12")  # the hole
    out += _path("M12,22 L50,8 L88,22", "#d39a5d", "#5d3a1a", 3)
    return out + _e("g", transform="translate(34 44) scale(0.34)", body=d_mouse(p))


def d_telephone(p):
    out = _path("M18,44 C18,30 82,30 82,44 L88,86 L12,86 Z", "#e53935", "#7f1010", 3.5)
    out += _path("M10,34 C10,8 90,8 90,34 L76,38 C72,28 28,28 24,38 Z", "#c62828", "#7f1010", 3)
    out += _circle(50, 64, 14, "#fff3e0", "#7f1010", 2.5)
    for k in range(6):
        a = math.radians(k * 60)
        out += _circle(50 + 9 * math.cos(a), 64 + 9 * math.sin(a), 2.2, "#7f1010")
    return out


def d_pencilbox(p):
    out = ""
    for i, c in enumerate([] if p.get("empty") else RAINBOW[:4]):
        out += _e("g", transform="translate(%d 0) scale(0.9 0.7)" % (14 + i * 14),
                  body=d_pencil({"colour": c}))
    out += _rect(10, 50, 80, 42, "#4a7bd0", "#1e3f7a", 3.5, rx=5)
    return out + _rect(18, 60, 64, 8, "#8fb3f0", rx=4)


def d_watch(p):
    out = _rect(38, 4, 24, 92, "#8d5a3b", "#4e2c12", 3, rx=6)  # strap
    out += _circle(50, 50, 30, "#cfd8dc", "#455a64", 4) + _circle(50, 50, 23, "#ffffff")
    for k in range(12):
        a = math.radians(k * 30)
        out += _circle(50 + 19 * math.cos(a), 50 + 19 * math.sin(a), 1.6, "#455a64")
    return out + _path("M50,50 L50,34 M50,50 L62,56", "none", "#263238", 3.5)


def d_fan(p):
    out = ""
    for k in range(4):
        out += _e("g", transform="rotate(%d 50 50)" % (k * 90 + 20),
                  body=_path("M50,50 C40,30 44,10 58,10 C70,12 66,34 50,50 Z", "#81d4fa",
                             "#0277bd", 3))
    return out + _circle(50, 50, 9, "#ffca28", "#8d6e00", 3)


def d_note(p):
    out = _path("M36,76 L36,22 L76,12 L76,66", "none", "#3a2a4a", 6)
    out += _path("M36,22 L76,12 L76,26 L36,36 Z", "#3a2a4a")
    out += _e("ellipse", cx=28, cy=78, rx=12, ry=9, fill="#a45ee0", stroke="#3a2a4a",
              stroke_width=3)
    return out + _e("ellipse", cx=68, cy=68, rx=12, ry=9, fill="#a45ee0", stroke="#3a2a4a",
                    stroke_width=3)


def d_harp(p):
    """Gramophone: a horn on a box."""
    out = _rect(16, 62, 68, 30, WOOD, "#5d3a1a", 3.5, rx=4)
    out += _path("M50,62 L50,48 L30,18 C48,4 78,10 86,26 Z", GOLD, "#7a5510", 3.5)
    return out + _e("g", transform="translate(58 40) scale(0.3)", body=d_note(p))


def d_fish(p):
    c = "#ff8a3d"
    out = _poly([(78, 50), (96, 32), (96, 68)], c, "#8a3a00", 3)
    out += _e("ellipse", cx=46, cy=50, rx=36, ry=22, fill=c, stroke="#8a3a00", stroke_width=3.5)
    out += _path("M56,30 C62,40 62,60 56,70", "none", "#8a3a00", 2.5)
    return out + _circle(26, 44, 4.5, "#222222") + _shine(40, 38, 10, 4)


def d_fishbox(p):
    big = p.get("big", False)
    out = _rect(8, 26, 84, 66, "#4fa3d9", "#1d5b87", 3.5, rx=6)
    out += _rect(14, 32, 72, 54, "#bfe6f5", "#1d5b87", 2, rx=4, fill_opacity="0.8")
    fish = [(20, 40), (44, 58)] if not big else [(16, 36), (44, 36), (30, 60)]
    for x, y in fish:
        out += _e("g", transform="translate(%d %d) scale(0.34)" % (x, y), body=d_fish(p))
    return out + _rect(4, 18, 92, 12, "#1d5b87", rx=4)


def d_chainlink(p):
    """Three links lying across (design box 100 x 40); the scene turns it for a column."""
    body = ""
    for x in (22, 50, 78):
        ry = 10 if x != 50 else 4
        body += _e("ellipse", cx=x, cy=20, rx=16, ry=ry, fill="none", stroke="#4e5459",
                   stroke_width=8)
        body += _e("ellipse", cx=x, cy=20, rx=16, ry=ry, fill="none", stroke="#c3cad0",
                   stroke_width=3.5)
    return body


def d_chainlock(p):
    """The lock where a chained piece's chains meet (the chains are the file's x and y)."""
    return _e("g", transform="translate(30 30) scale(0.4)", body=d_padlock({"colour": IRON}))


def d_vault(p):
    out = _rect(8, 8, 84, 84, "#6d7680", "#2f353a", 4, rx=8)
    out += _circle(50, 50, 28, "#9aa4ae", "#2f353a", 3.5)
    for k in range(6):
        a = math.radians(k * 60)
        out += _path("M50,50 L%.1f,%.1f" % (50 + 24 * math.cos(a), 50 + 24 * math.sin(a)),
                     "none", "#2f353a", 4)
    out += _circle(50, 50, 7, GOLD, "#7a5510", 2)
    return out + _rect(84, 30, 8, 40, "#3f464d", rx=3)


def d_bigcup(p):
    out = _path("M22,14 L78,14 C78,50 66,62 50,62 C34,62 22,50 22,14 Z", GOLD, "#7a5510", 3.5)
    out += _path("M22,22 C6,22 8,44 26,44 M78,22 C94,22 92,44 74,44", "none", "#7a5510", 4)
    out += _rect(44, 62, 12, 16, GOLD, "#7a5510", 3) + _rect(28, 78, 44, 12, "#e0a422", "#7a5510", 3, rx=3)
    return out + _poly([(50, 24), (54, 34), (64, 34), (56, 40), (59, 50), (50, 44), (41, 50),
                        (44, 40), (36, 34), (46, 34)], "#fff3c4")


def d_bookshelf(p):
    out = _rect(8, 8, 84, 84, WOOD, "#4e2c12", 4, rx=4)
    out += _rect(14, 14, 72, 33, "#4e2c12") + _rect(14, 53, 72, 33, "#4e2c12")
    for shelf, y in enumerate((16, 55)):
        for i in range(0 if p.get("empty") else 5):
            c = RAINBOW[(i + shelf * 2) % 6]
            out += _rect(16 + i * 14, y + (i % 2) * 3, 11, 29 - (i % 2) * 3, c, "#222222", 1.5)
    return out


def d_umbrella(p):
    out = _path("M8,50 C8,12 92,12 92,50 C84,44 76,44 71,50 C64,44 56,44 50,50 "
                "C44,44 36,44 29,50 C24,44 16,44 8,50 Z", "#e53935", "#7f1010", 3.5)
    out += _path("M50,20 C40,30 36,40 36,48 M50,20 C60,30 64,40 64,48", "none", "#7f1010", 2)
    return out + _path("M50,50 L50,84 C50,94 36,94 36,84", "none", "#4e342e", 5)


def d_puzzle(p):
    c = p.get("colour") or RAINBOW[p.get("variant", 0) % 6 * 2 % 6]
    dark = _shade(c, -0.5)
    out = _path("M14,14 L40,14 C36,2 64,2 60,14 L86,14 L86,40 C98,36 98,64 86,60 L86,86 "
                "L60,86 C64,74 36,74 40,86 L14,86 L14,60 C2,64 2,36 14,40 Z", c, dark, 3.5)
    return out + _shine(32, 30, 8, 5)


def d_ground(p):
    n = p.get("layer", 1)
    c = ["#c9a26b", "#a97c46", "#8a5f30", "#6b4720"][n - 1]
    out = _rect(4, 4, 92, 92, c, _shade(c, -0.5), 3, rx=8)
    for i, (x, y) in enumerate(((24, 26), (70, 22), (42, 58), (76, 70), (20, 76), (56, 36))):
        out += _e("ellipse", cx=x, cy=y, rx=6, ry=4, fill=_shade(c, -0.3))
    return out + pips(n, top=4)


def d_gift(p):
    """A start-of-level gift: a present with a star above."""
    out = d_cbox({"colour": "#4aa3df"})
    return out + _poly([(50, 30), (55, 44), (70, 44), (58, 52), (62, 66), (50, 58), (38, 66),
                        (42, 52), (30, 44), (45, 44)], "#ffe066", "#8d6e00", 2)


def d_hammer(p):
    out = _e("g", transform="rotate(-40 50 50)",
             body=_rect(45, 34, 10, 60, "#a36a2c", "#4e2c12", 3, rx=3) +
             _rect(24, 12, 52, 26, "#8f99a3", "#2f353a", 3.5, rx=5))
    return out


def d_cross(p):
    out = _rect(42, 8, 16, 84, "#ffe27a", "#8d6e00", 3, rx=6)
    out += _rect(8, 42, 84, 16, "#ffe27a", "#8d6e00", 3, rx=6)
    return out + _circle(50, 50, 12, "#ffffff", "#8d6e00", 3)


def d_bomb(p):
    out = _circle(46, 56, 32, "#2a2d33", "#000000", 3)
    out += _rect(56, 18, 16, 14, "#6d7680", "#2f353a", 2.5, rx=2, transform="rotate(40 64 25)")
    out += _path("M68,20 C74,10 84,12 86,6", "none", "#8d6e63", 3)
    out += _poly([(86, 2), (89, 8), (96, 8), (90, 12), (92, 18), (86, 14), (80, 18), (82, 12),
                  (76, 8), (83, 8)], "#ffca28")
    return out + _shine(34, 42, 8, 5, 0.35)


def d_rocket(p):
    out = _path("M50,6 C70,20 72,50 66,74 L34,74 C28,50 30,20 50,6 Z", "#eceff1", "#455a64", 3.5)
    out += _circle(50, 38, 9, "#4fc3f7", "#455a64", 3)
    out += _path("M34,60 L18,82 L36,76 Z M66,60 L82,82 L64,76 Z", "#e53935", "#7f1010", 3)
    return out + _path("M40,76 L50,96 L60,76 Z", "#ff9800", "#bf360c", 2.5)


def d_plane(p):
    out = _poly([(8, 54), (92, 20), (56, 88), (46, 62)], "#ffffff", "#37474f", 3.5)
    return out + _path("M92,20 L46,62 L40,80", "none", "#90a4ae", 3)


def d_pin(p):
    out = _path("M50,94 C38,70 18,56 18,36 C18,16 34,6 50,6 C66,6 82,16 82,36 "
                "C82,56 62,70 50,94 Z", "#e53935", "#7f1010", 4)
    return out + _circle(50, 36, 13, "#ffffff", "#7f1010", 3)


def d_warp(p):
    """Portal mouth under (out) or over (in) a cell: a swirl and the way pieces go."""
    way_in = p.get("way") == "in"
    out = _e("ellipse", cx=50, cy=28, rx=46, ry=20, fill="#1e5a66", stroke="#3fb0c0",
             stroke_width=4)
    out += _e("ellipse", cx=50, cy=28, rx=30, ry=12, fill="none", stroke="#8fe3ef",
              stroke_width=3)
    out += _e("ellipse", cx=50, cy=28, rx=14, ry=5, fill="#8fe3ef")
    d = "M40,%d L50,%d L60,%d" % ((16, 6, 16) if not way_in else (6, 16, 6))
    return out + _e("g", transform="translate(0 %d)" % (0 if not way_in else 36),
                    body=_path(d, "none", "#ffffff", 4))


def d_wand(p):
    out = _e("g", transform="rotate(40 50 50)",
             body=_rect(44, 30, 12, 66, "#5d4037", "#2b1a12", 3, rx=4) +
             _rect(44, 30, 12, 10, "#ffffff"))
    return out + _poly([(30, 6), (35, 20), (50, 21), (38, 30), (42, 44), (30, 35), (18, 44),
                        (22, 30), (10, 21), (25, 20)], p.get("colour", "#ba68c8"), "#4a148c", 2.5)


def d_bubble(p):
    c = p.get("colour", "#90caf9")
    out = _circle(50, 50, 40, c, _shade(c, -0.5), 3.5, fill_opacity="0.55")
    return out + _path("M28,40 C30,28 40,20 52,20", "none", "#ffffff", 5) + _circle(70, 70, 5, "#ffffff")


def d_badge(p):
    c = p.get("colour", "#ef5350")
    out = _circle(50, 50, 34, c, _shade(c, -0.5), 4)
    return out + _rect(45, 26, 10, 30, "#ffffff", rx=4) + _circle(50, 70, 6, "#ffffff")


def d_merge(p):
    c = p.get("colour", "#66bb6a")
    dark = _shade(c, -0.5)
    out = _circle(28, 34, 16, c, dark, 3) + _circle(72, 34, 16, c, dark, 3)
    out += _path("M34,48 L48,64 M66,48 L52,64", "none", dark, 5)
    return out + _circle(50, 76, 18, _shade(c, 0.3), dark, 3.5)


DRAW = {k[2:]: v for k, v in sorted(globals().items()) if k.startswith("d_")}

# Design boxes that are not square (width, height), centred on (50, 50).
ASPECT = {"pencil": (50, 100), "warp": (100, 56), "chainlink": (100, 40)}


def drawing(kind, p, w, h, scale=1.0):
    """The kind's drawing fitted to a w x h frame, centred, scale times its full size."""
    aw, ah = ASPECT.get(kind, (100, 100))
    s = min(w / aw, h / ah) * scale
    ox = w / 2 - s * (aw / 2)
    oy = h / 2 - s * (ah / 2)
    return _e("g", transform="translate(%.2f %.2f) scale(%.4f)" % (ox, oy, s), body=DRAW[kind](p))


def t_piece(w, h, p, gid):
    return drawing(p["kind"], p, w, h)


def t_goal(w, h, p, gid):
    """A goal icon: the piece drawn small on the round goal plate."""
    r = min(w, h) / 2 - 2
    plate = ('<defs><radialGradient id="%s" cx="0.5" cy="0.4" r="0.6"><stop offset="0" '
             'stop-color="#fff6de"/><stop offset="1" stop-color="#e9c98f"/></radialGradient>'
             '</defs>' % gid)
    plate += _circle(w / 2, h / 2, r, "url(#%s)" % gid, "#9a6a2f", max(1.5, r / 14))
    return plate + drawing(p["kind"], p, w, h, 0.72)


# --- effect frames ---------------------------------------------------------------------

def t_fx(w, h, p, gid):
    """Effect pieces, white-ish so a node's colour tints them: burst, spark, ring, beam,
    shard, dust and the light ray."""
    kind, c = p["kind"], p.get("colour", "#ffffff")
    cx, cy, r = w / 2, h / 2, min(w, h) / 2
    glow = ('<defs><radialGradient id="%s"><stop offset="0" stop-color="#ffffff"/>'
            '<stop offset="0.35" stop-color="%s" stop-opacity="0.9"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
            % (gid, c, c))
    if kind == "burst":
        pts = []
        for i in range(24):
            a = math.radians(i * 15)
            rr = r * (0.98 if i % 2 == 0 else 0.42 + 0.12 * ((i // 2) % 3))
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        return glow + _poly(pts, "url(#%s)" % gid)
    if kind == "spark":
        return glow + _circle(cx, cy, r * 0.5, "url(#%s)" % gid) + _poly(
            [(cx, 0), (cx + r * 0.14, cy - r * 0.14), (w, cy), (cx + r * 0.14, cy + r * 0.14),
             (cx, h), (cx - r * 0.14, cy + r * 0.14), (0, cy), (cx - r * 0.14, cy - r * 0.14)],
            "#ffffff")
    if kind == "ring":
        return (_circle(cx, cy, r * 0.82, "none", c, r * 0.16, opacity="0.9") +
                _circle(cx, cy, r * 0.82, "none", "#ffffff", r * 0.05))
    if kind == "beam":
        return ('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
                '<stop offset="0" stop-color="%s" stop-opacity="0"/>'
                '<stop offset="0.5" stop-color="#ffffff"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient></defs>'
                % (gid, c, c) + _rect(0, 0, w, h, "url(#%s)" % gid, rx=h / 2))
    if kind == "shard":
        return _poly([(w * 0.5, 0), (w, h * 0.45), (w * 0.6, h), (0, h * 0.7)], c,
                     _shade(c, -0.4), max(1.0, w / 16)) + _poly(
            [(w * 0.5, h * 0.1), (w * 0.8, h * 0.45), (w * 0.45, h * 0.5)], "#ffffff",
            opacity="0.6")
    if kind == "dust":
        out = ""
        for i, (x, y, k) in enumerate(((0.35, 0.55, 0.36), (0.62, 0.42, 0.3), (0.55, 0.68, 0.26),
                                       (0.3, 0.35, 0.2))):
            out += _circle(w * x, h * y, r * k * 1.4, c, opacity="%.2f" % (0.75 - 0.1 * i))
        return out
    if kind == "pip":
        return _circle(cx, cy, r * 0.8, c, "#333333", max(1.0, r / 5)) + _circle(
            cx - r * 0.25, cy - r * 0.25, r * 0.25, "#ffffff", opacity="0.8")
    if kind == "bar":
        return _rect(1.5, 1.5, w - 3, h - 3, c, "#3a2a1a", 2, rx=h / 3) + _path(
            "M%.1f,%.1f L%.1f,%.1f" % (h / 2, h * 0.35, w - h / 2, h * 0.35), "none", "#ffffff",
            1.5, opacity="0.6")
    if kind == "ray":
        return glow + _poly([(cx - r * 0.12, h), (cx - r * 0.5, 0), (cx + r * 0.5, 0),
                             (cx + r * 0.12, h)], "url(#%s)" % gid)
    raise ValueError("unknown effect " + kind)


def _line_arrows():
    return (_poly([(6, 50), (26, 30), (26, 42), (74, 42), (74, 30), (94, 50), (74, 70), (74, 58),
                   (26, 58), (26, 70)], "#ffe27a", "#8d6e00", 3.5))


DRAW["line"] = lambda p: _line_arrows()


def t_face(w, h, p, gid):
    """A friendly face on a transparent ground: two eyes with a glint, cheeks and a smile."""
    ex, ey, r = w * 0.28, h * 0.38, min(w * 0.1, h * 0.2)
    out = ""
    for x in (ex, w - ex):
        out += _e("ellipse", cx=x, cy=ey, rx=r * 0.8, ry=r, fill="#2b1a12")
        out += _circle(x + r * 0.3, ey - r * 0.4, r * 0.3, "#ffffff")
        out += _e("ellipse", cx=x + (-1 if x < w / 2 else 1) * r * 0.6, cy=h * 0.68, rx=r * 0.8,
                  ry=r * 0.45, fill="#ff7b7b", opacity="0.6")
    out += _path("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (w * 0.38, h * 0.62, w / 2, h * 0.95,
                                                     w * 0.62, h * 0.62),
                 "#8a2a1a", "#2b1a12", max(2.0, h / 20))
    return out


art.TEMPLATES.update(piece=t_piece, goal=t_goal, fx=t_fx, face=t_face)
