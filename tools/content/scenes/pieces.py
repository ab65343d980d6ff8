"""Match pieces: each piece file shows its picture in a `_body` sprite that its "spawn" and
"normal" animations move. Candies use their colour's shape; the rest their own drawing."""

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
        OVERRIDES[scene.file] = {"nodes": {path: {"image": image, "position": [0, 0],
                                                  "children": None}},
                                 "fx_target": path.split("/")[0]}
        continue
    OVERRIDES[scene.file] = {"before": [_body(body_frame(stem))], "fx_target": "_body"}


# Piece file -> (drawing of art_match.py, parameters) where the stem does not name it.
BODY_DRAWINGS = {
    "drop1": ("drop", {"variant": 1}), "drop2": ("drop", {"variant": 2}),
    "block_escape-big": ("bigcup", {}), "fishbox_big": ("fishbox", {"big": True}),
    "fishbox_mid": ("fishbox", {}), "spawn_start_item": ("gift", {}),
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
