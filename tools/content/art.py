"""Parametric SVG templates. svg(pic) turns an art description of the manifest ({"template", "w",
"h", parameters}) into an SVG document; body(pic) gives the inner drawing alone so a sheet
can place many frames in one document. Templates are Python rather than .svg files because
most of them compute geometry (star points, pips, beam lengths) from their parameters."""

import math
from xml.sax.saxutils import escape

FONT = "DejaVu Sans"


def _shade(hex_colour, f):
    """Lighter (f > 0) or darker (f < 0) version of a colour."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return "#%02x%02x%02x" % (r, g, b)


def _text(x, y, s, size, fill="#ffffff", stroke=None, anchor="middle", weight="bold"):
    st = ' stroke="%s" stroke-width="%.1f" paint-order="stroke"' % (stroke, size / 7) if stroke else ""
    return ('<text x="%.1f" y="%.1f" font-family="%s" font-weight="%s" font-size="%.1f" '
            'fill="%s" text-anchor="%s" dominant-baseline="central"%s>%s</text>'
            % (x, y, FONT, weight, size, fill, anchor, st, escape(s)))


def _fit_text(w, h, s, frac=0.8):
    """A font size that fits s in a w x h box."""
    n = max(len(s), 1)
    return max(6.0, min(h * 0.42, w * frac / (0.62 * n)))


def _grad(gid, c):
    return ('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
            '</linearGradient></defs>' % (gid, _shade(c, 0.35), _shade(c, -0.25)))


def _star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


# --- templates: each returns the inner SVG of a w x h picture ---------------------------

def t_blank(w, h, p, gid):
    return ""


def t_placeholder(w, h, p, gid):
    c = p.get("colour", "#8a7fd6")
    text = p.get("text", "?")
    if p.get("shape") == "round":
        body = '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%s)" stroke="%s" stroke-width="%.1f"/>' % (
            w / 2, h / 2, min(w, h) / 2 - 2, gid, _shade(c, -0.5), max(1.5, min(w, h) / 30))
    else:
        body = ('<rect x="2" y="2" width="%.1f" height="%.1f" rx="%.1f" fill="url(#%s)" '
                'stroke="%s" stroke-width="%.1f"/>' % (w - 4, h - 4, min(w, h) / 6, gid,
                                                       _shade(c, -0.5), max(1.5, min(w, h) / 30)))
    size = _fit_text(w, h, text, 0.78)
    return _grad(gid, c) + body + _text(w / 2, h / 2, text, size, stroke=_shade(c, -0.6))


def _candy_shape(shape, w, h, fill, edge, sw):
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.42
    if shape == "leaf":
        return ('<path d="M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" '
                'fill="%s" stroke="%s" stroke-width="%.1f"/>'
                % (cx - r, cy + r, cx - r, cy - r * 0.6, cx + r * 0.2, cy - r, cx + r, cy - r,
                   cx + r, cy - r * 0.2, cx + r * 0.6, cy + r, cx - r, cy + r, fill, edge, sw) +
                '<path d="M%.1f,%.1f L%.1f,%.1f" stroke="%s" stroke-width="%.1f" stroke-linecap="round"/>'
                % (cx - r * 0.8, cy + r * 0.8, cx + r * 0.5, cy - r * 0.5, edge, sw * 0.8))
    if shape == "drop":
        return ('<path d="M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f A%.1f,%.1f 0 1 1 %.1f,%.1f '
                'C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                % (cx, cy - r, cx + r * 0.3, cy - r * 0.5, cx + r * 0.75, cy - r * 0.05,
                   cx + r * 0.75, cy + r * 0.3, r * 0.75, r * 0.7, cx - r * 0.75, cy + r * 0.3,
                   cx - r * 0.75, cy - r * 0.05, cx - r * 0.3, cy - r * 0.5, cx, cy - r,
                   fill, edge, sw))
    if shape == "heart":
        return ('<path d="M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f '
                'C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" fill="%s" '
                'stroke="%s" stroke-width="%.1f"/>'
                % (cx, cy + r, cx - r * 1.3, cy + r * 0.1, cx - r * 0.9, cy - r * 1.1, cx, cy - r * 0.45,
                   cx + r * 0.9, cy - r * 1.1, cx + r * 1.3, cy + r * 0.1, cx, cy + r,
                   cx, cy + r, cx, cy + r, cx, cy + r, cx, cy + r, cx, cy + r, cx, cy + r,
                   fill, edge, sw))
    if shape == "star":
        return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (
            _star_points(cx, cy + r * 0.08, r * 1.08, r * 0.5), fill, edge, sw)
    if shape == "gem":
        pts = [(cx - r, cy - r * 0.35), (cx - r * 0.5, cy - r * 0.85), (cx + r * 0.5, cy - r * 0.85),
               (cx + r, cy - r * 0.35), (cx, cy + r)]
        return ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>'
                % (" ".join("%.1f,%.1f" % q for q in pts), fill, edge, sw) +
                '<polyline points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                % (cx - r, cy - r * 0.35, cx, cy + r, cx + r, cy - r * 0.35, edge, sw * 0.6))
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
        cx, cy, r, fill, edge, sw)


def t_candy(w, h, p, gid):
    c = p["colour"]
    sw = max(2.0, w / 22)
    out = _grad(gid, c) + _candy_shape(p["shape"], w, h, "url(#%s)" % gid, _shade(c, -0.55), sw)
    # A highlight so the piece reads as glossy.
    out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" opacity="0.45"/>' % (
        w * 0.4, h * 0.33, w * 0.1, h * 0.06)
    mark = p.get("mark")
    if mark == "bomb":
        out += ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#2a2a2a" stroke="#ffffff" stroke-width="2"/>'
                % (w / 2, h / 2, w * 0.16))
    elif mark == "plane":
        out += ('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#ffffff" '
                'stroke="#333333" stroke-width="1.5"/>'
                % (w * 0.3, h * 0.55, w * 0.72, h * 0.38, w * 0.5, h * 0.68, w * 0.46, h * 0.56))
    elif mark == "seed":  # a seed with its first two leaves
        out += ('<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#8d5a2b" stroke="#ffffff" '
                'stroke-width="2"/><path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f q%.1f,%.1f %.1f,%.1f Z '
                'M%.1f,%.1f q%.1f,%.1f %.1f,%.1f q%.1f,%.1f %.1f,%.1f Z" fill="#7be07b" '
                'stroke="#ffffff" stroke-width="1.5"/>'
                % (w / 2, h * 0.58, w * 0.11, h * 0.14, w / 2, h * 0.45, -w * 0.02, -h * 0.14,
                   -w * 0.16, -h * 0.14, w * 0.02, h * 0.12, w * 0.16, h * 0.14, w / 2, h * 0.45,
                   w * 0.02, -h * 0.14, w * 0.16, -h * 0.14, -w * 0.02, h * 0.12, -w * 0.16,
                   h * 0.14))
    elif mark == "timer":  # a stopwatch face; the piece's count is written over it
        cx, cy, r = w / 2, h * 0.55, w * 0.21
        out += ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="1.5" fill="#2a2a2a"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="#2a2a2a" '
                'stroke-width="3"/><path d="M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f" fill="none" '
                'stroke="#d32f2f" stroke-width="2.5" stroke-linecap="round"/>'
                % (cx - w * 0.05, cy - r - h * 0.09, w * 0.1, h * 0.08, cx, cy, r,
                   cx, cy - r * 0.7, cx, cy, cx + r * 0.55, cy + r * 0.2))
    elif mark in ("hori", "vert"):
        for k in (-1, 0, 1):
            if mark == "hori":
                out += '<rect x="%.1f" y="%.1f" width="%.1f" height="3" fill="#ffffff"/>' % (
                    w * 0.22, h / 2 + k * 8 - 1.5, w * 0.56)
            else:
                out += '<rect x="%.1f" y="%.1f" width="3" height="%.1f" fill="#ffffff"/>' % (
                    w / 2 + k * 8 - 1.5, h * 0.22, h * 0.56)
    return out


def t_arrow(w, h, p, gid):
    rot = {"right": 0, "down": 90, "left": 180, "up": 270}[p["dir"]]
    bg = ('<rect x="1" y="1" width="%.1f" height="%.1f" rx="6" fill="#5b6470" opacity="0.8"/>'
          % (w - 2, h - 2)) if p.get("belt") else ""
    return bg + ('<g transform="rotate(%d %.1f %.1f)"><polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f '
                 '%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#ffe27a" stroke="#6b4a12" '
                 'stroke-width="2"/></g>'
                 % (rot, w / 2, h / 2, w * 0.15, h * 0.4, w * 0.55, h * 0.4, w * 0.55, h * 0.22,
                    w * 0.88, h * 0.5, w * 0.55, h * 0.78, w * 0.55, h * 0.6, w * 0.15, h * 0.6))


def t_cell(w, h, p, gid):
    return '<rect x="0" y="0" width="%d" height="%d" fill="%s" opacity="0.85"/>' % (w, h, p["colour"])


BORDER_FILL = "#202c5a"
BORDER_RIM = "#f4e3b2"
BORDER_RIM_WIDTH = 4


def t_border(w, h, p, gid):
    """One piece of the board outline, at the size the outline layout draws it: the board's
    backdrop with a light rim along its open sides. Corners are drawn for the top-left and
    mirrored into place."""
    part, t = p["part"], BORDER_RIM_WIDTH
    fill, rim = BORDER_FILL, BORDER_RIM
    edges = {5: "", 8: "top", 2: "bottom", 4: "left", 6: "right"}
    if part in edges:
        side = edges[part]
        band = {"top": (0, 0, w, t), "bottom": (0, h - t, w, t), "left": (0, 0, t, h),
                "right": (w - t, 0, t, h)}.get(side)
        out = '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, fill)
        if band:
            out += '<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (band + (rim,))
        return out
    # Which way the top-left drawing is mirrored: outer corners 7 9 3 1, inner ones 17 19 13 11,
    # the two cross corners 21 and 22.
    flips = {7: (0, 0), 9: (1, 0), 3: (1, 1), 1: (0, 1), 17: (0, 0), 19: (1, 0), 13: (1, 1), 11: (0, 1),
             21: (0, 0), 22: (1, 0)}
    fx, fy = flips[part]
    if part < 10:  # outer curve: open above and to the side
        r = 10
        body = ('<path d="M0,%d A%d,%d 0 0 1 %d,0 L%d,0 L%d,%d L0,%d Z" fill="%s"/>'
                '<path d="M%g,%d L%g,%d A%g,%g 0 0 1 %d,%g L%d,%g" fill="none" stroke="%s" '
                'stroke-width="%d"/>'
                % (r, r, r, r, w, w, h, h, fill, t / 2, h, t / 2, r, r - t / 2, r - t / 2, r, t / 2, w,
                   t / 2, rim, t))
    elif part < 20:
        # Inner curve: the outline turns round the missing diagonal neighbour. The piece reaches
        # into both side neighbours, so its rims meet theirs: the side neighbour's top rim runs
        # 10 to 14 from the top, the upper neighbour's side rim 17 to 21 from the left.
        r = 10
        body = ('<path d="M0,%d L7,%d A%d,%d 0 0 0 17,0 L%d,0 L%d,%d L0,%d Z" fill="%s"/>'
                '<path d="M0,%g L7,%g A%g,%g 0 0 0 %g,0" fill="none" stroke="%s" stroke-width="%d"/>'
                % (r, r, r, r, w, w, h, h, fill, r + t / 2, r + t / 2, r + t / 2, r + t / 2, 17 + t / 2,
                   rim, t))
    else:  # cross: only the diagonal neighbour exists; both sides are open
        body = ('<rect x="0" y="0" width="%d" height="%d" fill="%s"/>'
                '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>'
                '<rect x="0" y="0" width="%d" height="%d" fill="%s"/>' % (w, h, fill, w, t, rim, t, h, rim))
    if not fx and not fy:
        return body
    return '<g transform="translate(%d,%d) scale(%d,%d)">%s</g>' % (
        w if fx else 0, h if fy else 0, -1 if fx else 1, -1 if fy else 1, body)


def t_star(w, h, p, gid):
    c = p.get("colour", "#ffe066")
    return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f" stroke-linejoin="round"/>' % (
        _star_points(w / 2, h / 2 + h * 0.04, min(w, h) * 0.47, min(w, h) * 0.22), c,
        _shade(c, -0.45), max(1.0, w / 24))


def t_dot(w, h, p, gid):
    c = p.get("colour", "#ffffff")
    return ('<defs><radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="1"/>'
            '<stop offset="0.5" stop-color="%s" stop-opacity="0.7"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient></defs>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#%s)"/>'
            % (gid, c, c, c, w / 2, h / 2, min(w, h) / 2, gid))


def t_mask(w, h, p, gid):
    return '<rect x="4" y="4" width="%d" height="%d" rx="18" fill="#ffffff"/>' % (w - 8, h - 8)


def t_panel(w, h, p, gid):
    c = p.get("colour", "#f3d9a4")
    return (_grad(gid, c) +
            '<rect x="3" y="3" width="%.1f" height="%.1f" rx="%.1f" fill="url(#%s)" stroke="#7a4b22" '
            'stroke-width="5"/><rect x="12" y="12" width="%.1f" height="%.1f" rx="%.1f" fill="none" '
            'stroke="#ffffff" stroke-opacity="0.5" stroke-width="3"/>'
            % (w - 6, h - 6, min(w, h) / 8, gid, w - 24, h - 24, min(w, h) / 10))


def t_button(w, h, p, gid):
    c = p.get("colour", "#52b947")
    r = h * 0.32
    out = (_grad(gid, c) +
           '<rect x="3" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s"/>'
           '<rect x="3" y="3" width="%.1f" height="%.1f" rx="%.1f" fill="url(#%s)" stroke="%s" '
           'stroke-width="3"/><rect x="%.1f" y="8" width="%.1f" height="%.1f" rx="%.1f" '
           'fill="#ffffff" opacity="0.3"/>'
           % (h * 0.12, w - 6, h - 6 - h * 0.09, r, _shade(c, -0.5), w - 6, h - 6 - h * 0.09, r, gid,
              _shade(c, -0.5), w * 0.12, w * 0.76, h * 0.2, h * 0.1))
    if p.get("text"):
        out += _text(w / 2, h * 0.45, p["text"], _fit_text(w, h, p["text"], 0.7),
                     stroke=_shade(c, -0.6))
    return out


def t_frame(w, h, p, gid):
    return ('<rect x="2" y="2" width="%d" height="%d" rx="10" fill="#ffffff" fill-opacity="0.8" '
            'stroke="#7a4b22" stroke-width="3"/>' % (w - 4, h - 4))


def t_bar(w, h, p, gid):
    c = p.get("colour", "#ffcc33")
    if p.get("fill"):
        return (_grad(gid, c) + '<rect x="3" y="3" width="%d" height="%d" rx="%.1f" fill="url(#%s)"/>'
                '<rect x="8" y="6" width="%d" height="%.1f" rx="3" fill="#ffffff" opacity="0.4"/>'
                % (w - 6, h - 6, (h - 6) / 2, gid, w - 16, h * 0.18))
    return ('<rect x="1" y="1" width="%d" height="%d" rx="%.1f" fill="%s" stroke="#2b1a0c" '
            'stroke-width="2"/>' % (w - 2, h - 2, (h - 2) / 2, c))


def t_check(w, h, p, gid):
    box = ('<rect x="3" y="3" width="%d" height="%d" rx="10" fill="#fff4d8" stroke="#7a4b22" '
           'stroke-width="4"/>' % (w - 6, h - 6))
    if not p.get("on"):
        return box
    return ('<path d="M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f" fill="none" stroke="#3aa13a" '
            'stroke-width="%.1f" stroke-linecap="round" stroke-linejoin="round"/>'
            % (w * 0.22, h * 0.52, w * 0.43, h * 0.74, w * 0.8, h * 0.28, w / 8))


def t_splash(w, h, p, gid):
    # Opaque sky and sea with a sun and a few islands: it covers the screen while loading.
    out = ('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#6cc6ff"/><stop offset="0.62" stop-color="#bfe9ff"/>'
           '<stop offset="0.62" stop-color="#2a9fd6"/><stop offset="1" stop-color="#156a9e"/>'
           '</linearGradient></defs><rect width="%d" height="%d" fill="url(#%s)"/>' % (gid, w, h, gid))
    out += '<circle cx="%.1f" cy="%.1f" r="70" fill="#fff2a8"/>' % (w * 0.8, h * 0.2)
    for i, (x, r) in enumerate([(0.2, 160), (0.55, 120), (0.85, 90)]):
        out += ('<ellipse cx="%.1f" cy="%.1f" rx="%d" ry="%d" fill="#5cbf4a" stroke="#e9d38a" '
                'stroke-width="10"/>' % (w * x, h * 0.64, r, r * 0.28))
    out += _text(w / 2, h * 0.38, "Pellowick", 110, fill="#ffde59", stroke="#7a3d12")
    return out


def t_startpanel(w, h, p, gid):
    return ('<rect x="0" y="%.1f" width="%d" height="%.1f" fill="#000000" opacity="0.35"/>'
            % (h * 0.72, w, h * 0.28))


def t_curtain(w, h, p, gid):
    c = p.get("colour", "#c0392b")
    out = _grad(gid, c) + '<rect width="%d" height="%d" fill="url(#%s)"/>' % (w, h, gid)
    for i in range(1, 8):
        x = w * i / 8
        out += '<rect x="%.1f" y="0" width="10" height="%d" fill="%s" opacity="0.5"/>' % (
            x - 5, h, _shade(c, -0.45))
    return out


def t_beam(w, h, p, gid):
    c = p.get("colour", "#ffffff")
    return ('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="%s" stop-opacity="0"/>'
            '<stop offset="0.5" stop-color="#ffffff" stop-opacity="1"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></linearGradient></defs>'
            '<rect width="%d" height="%d" fill="url(#%s)"/>'
            '<rect y="%.1f" width="%d" height="%.1f" fill="%s" opacity="0.6"/>'
            % (gid, c, c, w, h, gid, h * 0.3, w, h * 0.4, c))


def t_logo(w, h, p, gid):
    out = ('<rect x="20" y="40" width="%d" height="%d" rx="60" fill="#ffb347" stroke="#7a3d12" '
           'stroke-width="14"/>' % (w - 40, h - 80))
    text = p.get("text", "Pellowick")
    out += _text(w / 2, h / 2, text, min(h * 0.36, _fit_text(w - 60, h, text, 0.85)),
                 fill="#fff8e0", stroke="#7a3d12")
    return out


def body(pic, gid):
    return TEMPLATES[pic["template"]](pic["w"], pic["h"], pic, gid)


def svg(pic):
    w, h = pic["w"], pic["h"]
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '%s</svg>\n' % (w, h, w, h, body(pic, "g0")))


def sheet_svg(tw, th, placed):
    """One document with every frame at its rectangle: placed = [(x, y, pic)]."""
    parts = []
    for i, (x, y, pic) in enumerate(placed):
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
                     % (x, y, pic["w"], pic["h"], pic["w"], pic["h"], body(pic, "g%d" % i)))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            '%s</svg>\n' % (tw, th, tw, th, "".join(parts)))


# --- merge board, UI icons and skeleton parts --------------------------------------------

def _pips(w, h, level, top):
    """Level as filled dots out of the chain's top level, along the bottom edge."""
    if not top or level <= 0:
        return ""
    r = min(5.0, (w * 0.8) / (top * 2.6))
    x0 = w / 2 - (top - 1) * r * 1.3
    out = ""
    for i in range(top):
        fill = "#ffffff" if i < level else "#000000"
        out += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" fill-opacity="%s" stroke="#333" stroke-width="1"/>' % (
            x0 + i * r * 2.6, h - r - 2, r, fill, "1" if i < level else "0.35")
    return out


def _badge(w, h, level):
    if level <= 0:
        return ""
    r = min(w, h) * 0.13
    return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" stroke="#333" stroke-width="2"/>'
            % (w - r - 3, r + 3, r) + _text(w - r - 3, r + 3, str(level), r * 1.25, fill="#222"))


def _glyph(kind, cx, cy, s, c, level):
    """A kind's drawing centred at (cx, cy), about s high."""
    dark = _shade(c, -0.5)
    light = _shade(c, 0.4)
    sw = max(1.5, s / 25)
    g = 1 + 0.03 * max(level - 1, 0)  # higher levels draw a little larger
    s *= min(g, 1.3)
    if kind == "key":
        return ('<g fill="%s" stroke="%s" stroke-width="%.1f"><circle cx="%.1f" cy="%.1f" r="%.1f"/>'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f"/><rect x="%.1f" y="%.1f" width="%.1f" height="%.1f"/>'
                '</g><circle cx="%.1f" cy="%.1f" r="%.1f" fill="#ffffff" opacity="0.8"/>'
                % (c, dark, sw, cx - s * 0.25, cy, s * 0.22, cx - s * 0.05, cy - s * 0.06, s * 0.5,
                   s * 0.12, cx + s * 0.3, cy, s * 0.1, s * 0.2, cx - s * 0.25, cy, s * 0.08))
    if kind in ("house", "castle"):
        out = ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
               '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
               '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s"/>'
               % (cx - s * 0.35, cy - s * 0.05, s * 0.7, s * 0.45, light, dark, sw,
                  cx - s * 0.45, cy - s * 0.05, cx, cy - s * 0.45, cx + s * 0.45, cy - s * 0.05, c, dark, sw,
                  cx - s * 0.08, cy + s * 0.15, s * 0.16, s * 0.25, dark))
        if kind == "castle":
            for dx in (-0.5, 0.5):
                out += ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                        '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#e53935"/>'
                        % (cx + dx * s * 0.8 - s * 0.1, cy - s * 0.3, s * 0.2, s * 0.7, light, dark, sw,
                           cx + dx * s * 0.8, cy - s * 0.48, cx + dx * s * 0.8 + s * 0.16, cy - s * 0.4, cx + dx * s * 0.8, cy - s * 0.32))
        return out
    if kind == "tree":
        trunk = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#8d6e63" stroke="#4e342e" stroke-width="%.1f"/>' % (
            cx - s * 0.06, cy, s * 0.12, s * 0.45, sw)
        canopy_c = {6: "#a1887f", 5: "#9ccc65"}.get(level, c)
        r = s * (0.1 + 0.055 * min(level, 4))
        out = trunk + '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
            cx, cy - r * 0.5, r, canopy_c, _shade(canopy_c, -0.5), sw)
        if level == 4:
            for dx, dy in ((-0.4, -0.5), (0.3, -0.7), (0.1, -0.2), (-0.1, -0.9)):
                out += '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#e53935" stroke="#7f0000"/>' % (
                    cx + dx * r, cy + dy * r, r * 0.18)
        return out
    if kind == "food":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<path d="M%.1f,%.1f q%.1f,%.1f %.1f,%.1f" stroke="#2e7d32" stroke-width="%.1f" fill="none"/>'
                % (cx, cy + s * 0.05, s * 0.32, c, dark, sw, cx, cy - s * 0.25, s * 0.1, -s * 0.15,
                   s * 0.25, -s * 0.12, sw * 1.5))
    if kind == "gem":
        pts = [(cx - s * 0.35, cy - s * 0.12), (cx - s * 0.18, cy - s * 0.32), (cx + s * 0.18, cy - s * 0.32),
               (cx + s * 0.35, cy - s * 0.12), (cx, cy + s * 0.35)]
        return '<polygon points="%s" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
            " ".join("%.1f,%.1f" % q for q in pts), c, dark, sw)
    if kind == "coin":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>'
                % (cx, cy, s * 0.33, c, dark, sw, cx, cy, s * 0.22, dark, sw))
    if kind == "ball":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<polygon points="%s" fill="#fff59d"/>'
                % (cx, cy, s * 0.33, c, dark, sw, _star_points(cx, cy, s * 0.18, s * 0.08)))
    if kind == "chest":
        return ('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#ffd54f" stroke="%s"/>'
                '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>'
                % (cx - s * 0.4, cy - s * 0.25, s * 0.8, s * 0.55, s * 0.08, c, dark, sw,
                   cx - s * 0.06, cy - s * 0.05, s * 0.12, s * 0.15, dark,
                   cx - s * 0.4, cy - s * 0.05, cx + s * 0.4, cy - s * 0.05, dark, sw))
    if kind == "resource":
        out = ""
        for i in range(level + 1):
            x = cx + (i - level / 2) * s * 0.22
            out += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>' % (
                x - s * 0.12, cy + s * 0.3, x, cy - s * 0.3, x + s * 0.12, cy + s * 0.3, c, dark, sw)
        return out
    if kind in ("animal", "head"):
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" stroke="%s" stroke-width="%.1f"/>'
                '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#222"/><circle cx="%.1f" cy="%.1f" r="%.1f" fill="#222"/>'
                '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="%s"/>'
                % (cx - s * 0.25, cy - s * 0.28, s * 0.12, c, dark, sw, cx + s * 0.25, cy - s * 0.28, s * 0.12, c, dark, sw,
                   cx, cy, s * 0.35, c, dark, sw, cx - s * 0.12, cy - s * 0.05, s * 0.05, cx + s * 0.12, cy - s * 0.05, s * 0.05,
                   cx, cy + s * 0.12, s * 0.1, s * 0.06, light))
    if kind == "cage":
        out = '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f" fill="#d7ccc8" fill-opacity="0.5" stroke="%s" stroke-width="%.1f"/>' % (
            cx - s * 0.35, cy - s * 0.4, s * 0.7, s * 0.8, s * 0.1, dark, sw * 1.5)
        for i in range(1, 5):
            x = cx - s * 0.35 + i * s * 0.14
            out += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="%.1f"/>' % (
                x, cy - s * 0.4, x, cy + s * 0.4, dark, sw)
        return out
    if kind == "witch":
        return ('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#aed581" stroke="#33691e" stroke-width="%.1f"/>'
                '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="#1a0033" stroke-width="%.1f"/>'
                % (cx, cy + s * 0.1, s * 0.25, sw, cx - s * 0.4, cy - s * 0.05, cx + s * 0.05, cy - s * 0.5,
                   cx + s * 0.4, cy - s * 0.05, c, sw))
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s"/>' % (cx, cy, s * 0.3, c)


def t_item(w, h, p, gid):
    s = min(w, h) * 0.82
    out = _glyph(p["kind"], w / 2, h / 2, s, p["colour"], p["level"])
    out += _badge(w, h, p["level"])
    out += _pips(w, h, p["level"], p.get("top"))
    return out


def t_diamond(w, h, p, gid):
    c = p["colour"]
    out = '<polygon points="%.1f,0 %d,%.1f %.1f,%d 0,%.1f" fill="%s" fill-opacity="%s"/>' % (
        w / 2, w, h / 2, w / 2, h, h / 2, c, p.get("alpha", 1.0))
    if p.get("shade"):
        out += '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#000000" fill-opacity="0.06"/>' % (
            w / 2, h * 0.2, w * 0.8, h / 2, w / 2, h * 0.8, w * 0.2, h / 2)
    return out


def t_cloud(w, h, p, gid):
    st = p["style"]
    out = ""
    for i in range(5):
        a = (st * 37 + i * 71) % 100 / 100.0
        out += '<ellipse cx="%.1f" cy="%.1f" rx="%.1f" ry="%.1f" fill="#ffffff" fill-opacity="0.92"/>' % (
            w * (0.2 + 0.15 * i), h * (0.45 + 0.15 * (a - 0.5)), w * (0.16 + 0.06 * a), h * (0.28 + 0.1 * a))
    return out


def t_foam(w, h, p, gid):
    m = p["mask"]
    pts = [(w / 2, 0), (w, h / 2), (w / 2, h), (0, h / 2)]
    out = ""
    for bit in range(4):  # one shore edge per land neighbour
        if m & (1 << bit):
            a, b = pts[bit], pts[(bit + 1) % 4]
            out += '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.85"/>' % (
                a[0], a[1], b[0], b[1])
    return out


def t_fill(w, h, p, gid):
    return '<rect width="%d" height="%d" fill="%s"/>' % (w, h, p["colour"])


def t_ring(w, h, p, gid):
    return '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="none" stroke="%s" stroke-width="%.1f"/>' % (
        w / 2, h / 2, min(w, h) * 0.4, p["colour"], min(w, h) / 10)


def t_icon(w, h, p, gid):
    g, c = p["glyph"], p["colour"]
    kinds = {"coin": "coin", "gem": "gem", "star": None, "wand": None, "bubble": None,
             "badge": None, "merge": None, "witch": "witch", "book": "chest", "bolt": None}
    if kinds.get(g):
        return _glyph(kinds[g], w / 2, h / 2, min(w, h) * 0.9, c, 1)
    if g == "star":
        return t_star(w, h, {"colour": c}, gid)
    if g == "bolt":
        return '<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s" stroke="%s" stroke-width="2"/>' % (
            w * 0.55, h * 0.05, w * 0.25, h * 0.55, w * 0.48, h * 0.55, w * 0.4, h * 0.95, w * 0.75, h * 0.42,
            w * 0.52, h * 0.42, c, _shade(c, -0.5))
    import art_match
    return art_match.drawing(g, p, w, h)


def t_pin(w, h, p, gid):
    # A map pin: a round head over a point at the bottom centre, a pale disc in the head
    # where the marked thing's picture goes.
    c = p["colour"]
    r, cx, cy = w * 0.44, w / 2, w * 0.48
    return ('<path d="M%.1f,%.1f L%.1f,%.1f A%.1f,%.1f 0 1 1 %.1f,%.1f Z" fill="%s" stroke="%s" '
            'stroke-width="4" stroke-linejoin="round"/>'
            '<circle cx="%.1f" cy="%.1f" r="%.1f" fill="#fff8e1" stroke="%s" stroke-width="3"/>'
            % (cx, h - 3, cx - r * 0.8, cy + r * 0.6, r, r, cx + r * 0.8, cy + r * 0.6, c,
               _shade(c, -0.45), cx, cy, r * 0.72, _shade(c, -0.3)))


def t_hand(w, h, p, gid):
    # Fingertip at the top centre (the tutorial anchors the picture there).
    return ('<g fill="#ffe0c2" stroke="#8d5a3b" stroke-width="3" stroke-linejoin="round">'
            '<rect x="%.1f" y="2" width="%.1f" height="%.1f" rx="%.1f"/>'
            '<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" rx="%.1f"/></g>'
            % (w / 2 - 10, 20, h * 0.55, 10, w * 0.2, h * 0.4, w * 0.6, h * 0.55, 14))


def t_creature(w, h, p, gid):
    return _glyph("animal", w / 2, h / 2, min(w, h) * 0.95, p["colour"], 1) + (
        _text(w / 2, h * 0.9, p.get("text", ""), _fit_text(w, h * 0.3, p.get("text", ""), 0.9),
              stroke="#333333") if p.get("text") else "")


TEMPLATES = {k[2:]: v for k, v in sorted(globals().items()) if k.startswith("t_")}


BACKDROPS = [  # sky top, sky bottom, ground, accent
    ("#7ec8f5", "#d8f1ff", "#7cc35a", "#f5d76e"),
    ("#ffb88c", "#ffe5c4", "#f0d090", "#4fb3d9"),
    ("#f7a8d8", "#ffe0f2", "#c58be0", "#ffffff"),
    ("#a9c8e8", "#eef6ff", "#f4f8fc", "#9bc3e6"),
    ("#1d2b64", "#4a4f8c", "#2f5d50", "#fff6b0"),
]


def t_backdrop(w, h, p, gid):
    top, bottom, ground, accent = BACKDROPS[p["index"] - 1]
    out = ('<defs><linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
           'stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient></defs>'
           '<rect width="%d" height="%d" fill="url(#%s)"/>' % (gid, top, bottom, w, h, gid))
    for i in range(6):  # rolling hills
        cx = (i * 263 + p["index"] * 97) % (w + 200) - 100
        out += '<ellipse cx="%d" cy="%d" rx="%d" ry="%d" fill="%s" opacity="%.2f"/>' % (
            cx, h - 60, 260 + 40 * (i % 3), 120 + 30 * (i % 2), _shade(ground, -0.1 * (i % 3)),
            0.9)
    for i in range(9):  # sparkles, clouds or stars by the accent colour
        out += '<circle cx="%d" cy="%d" r="%d" fill="%s" opacity="0.7"/>' % (
            (i * 151 + 40) % w, (i * 89 + 30) % (h // 2), 6 + (i * 7) % 14, accent)
    return out


TEMPLATES = {k[2:]: v for k, v in sorted(globals().items()) if k.startswith("t_")}

# The match-3 drawings live in their own module; it builds on the helpers above and adds
# its templates to TEMPLATES (whichever of the two is imported first).
import art_match  # noqa: E402,F401
