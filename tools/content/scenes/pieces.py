"""Match pieces: each piece file shows its picture in a `_body` sprite that its "spawn" and
"normal" animations move. Candies use their colour's shape; the rest their own drawing."""

import math

import manifest as M
import inventory_scenes as I

FX = "images/plist/img_effect/"

# Files whose listed sprite already is the body, and the frame it shows.
LISTED_BODY = {
    "effect/bomb_new.csb": ("candy", "images/plist/img_candy/block_bomb_0.png"),
    "effect/plane.csb": ("body/body", "images/plist/img_candy/plane1.png"),
    "effect/padlock.csb": ("lock", "images/plist/img_candy/padlock/ColorLock_1.png"),
}


def body_frame(stem):
    """The img_effect frame of a piece file without a listed body (see manifest)."""
    return FX + "piece_%s.png" % stem


def _body(image):
    return {"type": "Sprite", "name": "_body", "image": image, "position": [0, 0], "z": -1}


CANDY = "images/plist/img_candy/"
COLOURS = [c for _, c, _ in M.CANDY_COLOURS]


def _part(image, x=0, y=0, **kw):
    """A listed sprite of a piece drawn as its part of the piece (no caption)."""
    n = {"image": image if "/" in image else FX + image, "position": [round(x, 1), round(y, 1)],
         "children": None}
    n.update(kw)
    return n


def _row(count, y, step, image, **kw):
    x0 = -(count - 1) * step / 2
    return [_part(image, x0 + i * step, y, **kw) for i in range(count)]


def listed_parts(stem):
    """{node path: patch} for the nodes the code shows, hides or counts on a piece."""
    if stem.startswith("timeBomb_"):  # the count, written by the code over the stopwatch
        return {"lbl": {"text": "", "position": [0, -4], "fontSize": 26, "color": "#2a2a2a"}}
    if stem == "bookshelf":  # books left: three on the top shelf, two below
        spots = [(-18, 14), (0, 14), (18, 14), (-9, -14), (9, -14)]
        return {"book%d" % (i + 1): _part(CANDY + "book_%d.png" % i, x, y, scale=0.3)
                for i, (x, y) in enumerate(spots)}
    if stem == "button":  # presses left: lights along the front of the base
        return {"part%d" % (i + 1): n for i, n in enumerate(
            _row(4, -32, 13, "fx_pip.png", color="#ffd54f"))}
    if stem == "chain":  # the chain across the row (x) or down the column (y)
        return {"x": _part("fx_chain_link.png"), "y": _part("fx_chain_link.png", rotation=90)}
    if stem == "fan":  # the pivot turns the open sides; h2 marks the second one
        return {"pivot": {"position": [0, 0], "size": None,
                          "children": [{"type": "Sprite", "name": "h2", "image": CANDY +
                                        "move_arrow.png", "position": [0, -58], "scale": 0.5},
                                       {"type": "Sprite", "name": "_open1", "image": CANDY +
                                        "move_arrow.png", "position": [0, 58], "scale": 0.5,
                                        "rotation": 180}]}}
    if stem == "mousebox":  # layers as planks nailed over the front; the mouse in the hole
        out = {"layer%d" % (i + 1): n for i, n in enumerate(
            [_part("fx_bar.png", 0, y, color="#b7793e", scale=[1.1, 0.9]) for y in (-28, -16, -4, 8)])}
        out["mouse_body"] = _part(FX + "piece_mouse.png", 0, -6, scale=0.3)
        return out
    if stem == "pencilbox":  # the four pencils standing in the box
        return {str(i + 1): n for i, n in enumerate(
            [_part("temp/pencil/pencil_%d.png" % i, -21 + i * 14, 12, scale=0.5)
             for i in range(4)])}
    if stem.startswith("puzzle"):  # the picture's parts, one per cell, revealed by hits
        rows, cols = int(stem[6]), int(stem[8])
        cell = 152.0 / max(rows, cols)
        colour = COLOURS[[2, 3, 1][int(stem[-1])]]
        return {"p%d%d" % (r, c): _part("fx_puzzle_part.png", (c - (cols + 1) / 2) * cell,
                                         ((rows + 1) / 2 - r) * cell, scale=round(cell / 75, 3),
                                         color=colour)
                for r in range(1, rows + 1) for c in range(1, cols + 1)}
    if stem == "umbrella":  # a candy of each colour fills its panel of the canopy
        out = {"empty": {"position": [0, 0], "size": None, "children": None}}
        kids = []
        for i in range(5):
            a = math.radians(160 - i * 35)
            kids.append({"type": "Sprite", "name": "piece_%d" % i,
                         "image": FX + "piece_normal_%d.png" % i,
                         "position": [round(24 * math.cos(a), 1), round(4 + 20 * math.sin(a), 1)],
                         "scale": 0.22})
        out["empty"]["children"] = kids
        return out
    if stem == "vault":  # gold bars left, stacked at the foot of the door
        spots = [(-20, -26), (0, -26), (20, -26), (-10, -18), (10, -18), (0, -10)]
        return {str(i + 1): _part(CANDY + "glod_bar.png", x, y, scale=0.26)
                for i, (x, y) in enumerate(spots)}
    if stem == "watch":  # the cap (untouched, touched, done) and four hand marks
        kids = [{"type": "Sprite", "name": "top%d" % i, "image": FX + "fx_bar.png",
                 "position": [0, 33], "scale": [0.3, 0.5], "color": c}
                for i, c in enumerate(("#3cc453", "#f7c928", "#9e9e9e"))]
        for colour in ("yellow", "green"):
            for k in range(4):
                a = math.radians(90 - k * 90)
                kids.append({"type": "Sprite", "name": "%s%d" % (colour, k + 1),
                             "image": FX + "fx_pip.png", "scale": 0.6,
                             "position": [round(26 * math.cos(a), 1), round(26 * math.sin(a), 1)],
                             "color": "#f7c928" if colour == "yellow" else "#3cc453"})
        return {"root": {"position": [0, 0], "size": None, "children": kids}}
    return {}


OVERRIDES = {}
for scene in I.SCENES:
    if not scene.file.startswith("effect/"):
        continue
    names = [a.name for a in scene.anims]
    if "spawn" not in names and "normal" not in names:
        continue
    stem = scene.file[len("effect/"):-len(".csb")]
    if scene.file in LISTED_BODY:
        path, image = LISTED_BODY[scene.file]
        nodes = {path: {"image": image, "position": [0, 0], "children": None}}
        if "/" in path:  # the listed node around the sprite: no size, no caption
            outer, inner = path.split("/")
            nodes = {outer: {"position": [0, 0], "size": None,
                             "children": [{"type": "Sprite", "name": inner, "image": image,
                                           "position": [0, 0]}]}}
        OVERRIDES[scene.file] = {"nodes": nodes, "fx_target": path.split("/")[0]}
        continue
    OVERRIDES[scene.file] = {"before": [_body(body_frame(stem))], "fx_target": "_body"}
    parts = listed_parts(stem)
    if parts:
        OVERRIDES[scene.file]["nodes"] = parts


# Piece file -> (drawing of art_match.py, parameters) where the stem does not name it.
BODY_DRAWINGS = {
    "drop1": ("drop", {"variant": 1}), "drop2": ("drop", {"variant": 2}),
    "block_escape-big": ("bigcup", {}), "fishbox_big": ("fishbox", {"big": True}),
    "fishbox_mid": ("fishbox", {}), "spawn_start_item": ("gift", {}),
    # Their listed parts are drawn over them (see listed_parts).
    "bookshelf": ("bookshelf", {"empty": True}), "pencilbox": ("pencilbox", {"empty": True}),
    "chain": ("chainlock", {}),
}


def body_drawing(stem):
    if stem in BODY_DRAWINGS:
        return BODY_DRAWINGS[stem]
    if stem.startswith("puzzle"):
        return "puzzle", {"variant": int(stem[-1])}
    if stem.startswith("ground"):
        return "ground", {"layer": int(stem[-1])}
    return stem, {}


def piece_frames():
    """(frame name, art) for every body picture above, for the img_effect sheet."""
    out = []
    for scene in I.SCENES:
        f = scene.file
        if f not in OVERRIDES or f in LISTED_BODY:
            continue
        stem = f[len("effect/"):-len(".csb")]
        kind, _, colour = stem.rpartition("_")
        if colour.isdigit() and kind in ("normal", "hori", "vert", "seed", "timeBomb"):
            _, hexc, shape = M.CANDY_COLOURS[int(colour)]
            mark = {"hori": "hori", "vert": "vert", "seed": "seed", "timeBomb": "timer"}.get(kind)
            pic = M.art("candy", 75, 75, shape=shape, colour=hexc, mark=mark)
        else:
            size = {"plane": 122, "fan": 152, "padlock": 90, "button": 90, "mousebox": 90,
                    "telephone": 90, "mouse": 90, "chain": 90}.get(stem.split("_")[0], 75)
            if stem.startswith("puzzle"):
                size = 152
            kind, params = body_drawing(stem)
            pic = M.piece(kind, size, size, **params)
        out.append((body_frame(stem), pic))
    return out
