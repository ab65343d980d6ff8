"""Layout of the island's small pictures: the mark over a caged animal, the result tip's
icon above a ripe item, and the wand's burst over a resource it refreshes. Drawn in the
board's art space (the board shows them at 0.65), centred on the item's origin."""

import os
import runpy

_fx = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "effects.py"))
sprite, track, flash, fly_out = _fx["sprite"], _fx["track"], _fx["flash"], _fx["fly_out"]

UI = "merge/images/ui/"
SPARK = "merge/images/effect/spark.png"
RING = "merge/images/effect/ring.png"

OVERRIDES = {}

# A pin standing over the cage with the caged animal's head in its disc (the code sets the
# head's frame; the witch's stands in until then).
OVERRIDES["merge/additive/location_mark.csb"] = {
    "before": [dict(type="Sprite", name="_pin", image=UI + "UI_mark_pin.png", position=[0, 150])],
    "nodes": {"icon": {"image": "merge/images/atlas_ui/UI_pic_witch_Head.png",
                       "position": [0, 167], "scale": 0.55, "children": None}},
}

# The tip is a bubble with the item it gives inside; the code swaps the frame and fits it.
OVERRIDES["merge/additive/item_result_tip.csb"] = {"nodes": {
    "btn": {"position": [0, 130], "normal": UI + "Anim_qipao_1.png", "scale": 1.4},
    "btn/icon": {"image": "merge/images/atlas_ui/UI_pic_Gold_1.png", "position": [40, 40],
                 "scale": 0.55, "children": None},
}}

# The wand's refresh: a ring flashes out and sparks fly off (start, waited for), then two
# sparks twinkle round a soft ring while the wand works (loop).
_sparks, _spark_tracks = fly_out("_spark", 8, 0, 30, 120, SPARK, "#fff59d", size=0.9)
_start = flash("_ring", 0, 30, 0.3, 1.8) + flash("_glow", 0, 20, 0.4, 1.2, peak=220) + _spark_tracks
_loop = [track("_ring", "scale", (0, 1.0), (30, 1.15), (60, 1.0), ease="sineInOut"),
         track("_ring", "opacity", (0, 120), (30, 200), (60, 120)),
         track("_glow", "opacity", (0, 0), (60, 0))]
for _i, (_p, _t) in enumerate((([-50, 40], 0), ([55, -20], 30))):
    _name = "_twinkle%d" % _i
    # Each shows for half the loop, the second half a loop behind the first.
    _shape = sorted({0: 0, _t: 0, _t + 15: 1, _t + 30: 0, 60: 0}.items())
    _loop += [track(_name, "position", (0, _p), (60, _p)),
              track(_name, "scale", *[(f, 0.4 + 0.6 * v) for f, v in _shape]),
              track(_name, "opacity", *[(f, 255 * v) for f, v in _shape])]
    _start.append(track(_name, "opacity", (0, 0), (30, 0)))
OVERRIDES["merge/effects/updateResource.csb"] = {
    "after": [sprite("_glow", SPARK, color="#ffffff", scale=2.0), sprite("_ring", RING, color="#fff59d")]
    + _sparks + [sprite("_twinkle0", SPARK, color="#ffffff"), sprite("_twinkle1", SPARK, color="#ffffff")],
    "fx_target": "_ring",
    "tracks": {"start": _start, "loop": _loop},
}

# The witch's bar rides above her hat: the level in a badge at its left, her life written on
# the bar; the tip is a speech bubble over them. Drawn at 1.0 on the marker layer.
_BAR_Y = 150
OVERRIDES["merge/items/witch_ui.csb"] = {"nodes": {
    "frame": {"image": "images/plist/UI/auto_box.png", "position": [12, _BAR_Y], "scale": [1.25, 0.5],
              "color": "#4a148c"},
    "bar": {"position": [12, _BAR_Y], "scale": [0.46, 0.44], "percent": 100},
    "level": {"position": [-106, _BAR_Y], "fontSize": 26, "color": "#4a148c"},
    "progress": {"position": [12, _BAR_Y], "fontSize": 15, "color": "#3b1a00"},
    "tip": {"position": [0, 235], "children": [
        {"type": "Sprite", "name": "_bubble", "image": UI + "Anim_qipao_1.png", "scale": [3.6, 1.1]},
        {"type": "Text", "name": "label", "text": "", "font": "merge/fonts/Poetsen One.ttf",
         "fontSize": 16, "color": "#3b2a1a", "hAlign": "center", "vAlign": "center"}]},
}}

# A dandelion: a thin stalk under a round puff of seeds; the special one's puff is gold with
# a star in it.
def _dandelion(puff, seeds, extra=()):
    stalk = dict(type="Sprite", name="_stalk", image="images/plist/UI/auto_box.png", position=[0, -45],
                 scale=[0.04, 1.4], color="#7cb342")
    ball = dict(type="Sprite", name="_puff", image=SPARK, position=[0, 10], scale=2.6, color=puff)
    out = [stalk, ball]
    for i, (x, y) in enumerate(((-34, 22), (30, 34), (-10, 44), (38, 0), (-36, -8), (8, -22))):
        out.append(dict(type="Sprite", name="_seed%d" % i, image=SPARK, position=[x, y], scale=0.9,
                        color=seeds))
    return {"before": out + list(extra)}


OVERRIDES["merge/items/dandelion.csb"] = _dandelion("#ffffff", "#e3f2fd")
OVERRIDES["merge/items/dandelion2.csb"] = _dandelion(
    "#ffe082", "#fff8e1", [dict(type="Sprite", name="_star", image=UI + "UI_icon_exp.png", position=[0, 10],
                                scale=0.6)])
