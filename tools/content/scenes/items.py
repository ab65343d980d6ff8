"""Layout of the board item pictures drawn from scene files: the cage, the eleven castles,
the magic balls, the glass case and the reward bubble. Designed in the board's art space
(200 x 120 a cell, drawn at 0.65), centred on the item's origin."""

import inventory_merge as IM

ATLAS = "merge/images/atlas/"


def art(image, scale=1.0, **more):
    """The picture inside a plain node, so the timeline's pop and bob scale the node about
    the picture's own scale."""
    sprite = dict(type="Sprite", name="_picture", image=image, scale=scale)
    sprite.update(more)
    return {"name": "_art", "children": [sprite]}


def pop_and_bob(target="_art", top=1.05):
    return {
        "spawn": [{"target": target, "property": "scale",
                   "keys": [{"frame": 0, "value": 0.3, "ease": "backOut"}, {"frame": 14, "value": 1},
                            {"frame": 20, "value": 1}]},
                  {"target": target, "property": "opacity",
                   "keys": [{"frame": 0, "value": 0}, {"frame": 8, "value": 255},
                            {"frame": 20, "value": 255}]}],
        "normal": [{"target": target, "property": "scale",
                    "keys": [{"frame": 0, "value": 1, "ease": "sineInOut"},
                             {"frame": 30, "value": top, "ease": "sineInOut"},
                             {"frame": 60, "value": 1}]}],
    }


OVERRIDES = {}

# The caged animal's skeleton goes behind at z -1; the bars shake when the key opens them.
_cage = pop_and_bob()
_cage["open"] = [{"target": "_art", "property": "rotation",
                  "keys": [{"frame": 0, "value": 0}, {"frame": 6, "value": -8}, {"frame": 12, "value": 8},
                           {"frame": 18, "value": -5}, {"frame": 24, "value": 0}, {"frame": 40, "value": 0}]},
                 {"target": "_art", "property": "opacity",
                  "keys": [{"frame": 0, "value": 255}, {"frame": 24, "value": 255},
                           {"frame": 40, "value": 0}]}]
OVERRIDES["merge/items/cage.csb"] = {
    "before": [art(ATLAS + "Sealcage.png", 1.6, position=[0, 6])],
    "fx_target": "_art",
    "tracks": _cage,
}

# A castle stands on four cells: two cells wide, two rows high, centred between its top
# cell and the one two rows below. The stars float above its roof (the code moves them to
# the panel layer and fills them from the bottom); smoke rises from two chimneys.
for _c, (_name, _key, _castle, _r, _t, _u, _h) in sorted(IM.CHAINS.items()):
    OVERRIDES["merge/items/castle%d.csb" % _c] = {
        "before": [art(ATLAS + "%d/%sHouse_%d.png" % (_c, _name, _castle), 2.8)],
        "nodes": {
            "stars": {"position": [0, 205], "size": None, "children": [
                dict(type="Sprite", name="star%d" % (i + 1), image="merge/images/ui/UI_icon_exp.png",
                     position=[x, y], scale=s)
                for i, (x, y, s) in enumerate(((-64, 0, 0.7), (0, 14, 0.8), (64, 0, 0.7)))]},
            "particle1": {"position": [-120, 110], "children": None},
            "particle2": {"position": [120, 110], "children": None},
        },
        "fx_target": "_art",
        "tracks": pop_and_bob(top=1.03),
    }

for _level in range(1, 6):
    OVERRIDES["merge/items/magicball%d.csb" % _level] = {
        "before": [art(ATLAS + "Magicball_%d.png" % _level)],
        "fx_target": "_art",
        "tracks": pop_and_bob(top=1.08),
    }

# A pale pane (the plain box picture, tinted) over the offered item, which the code puts behind at z -1.
OVERRIDES["merge/items/glass.csb"] = {
    "before": [art("images/plist/UI/auto_box.png", [1.1, 1.9], color="#d8f3ff", opacity=150)],
    "fx_target": "_art",
    "tracks": pop_and_bob(top=1.03),
}

# The round body and up to four content pictures in a square inside it; the code sets and
# shows the ones in use.
_slots = {"1": [-34, 30], "2": [34, 30], "3": [-34, -30], "4": [34, -30]}
OVERRIDES["merge/items/bubble.csb"] = {
    "nodes": dict(
        {"box": {"image": "merge/images/ui/Anim_qipao_1.png", "position": [0, 0], "scale": 2.2,
                 "children": None}},
        **{n: {"image": "merge/images/atlas_ui/UI_pic_Gold_1.png", "position": p, "scale": 0.45,
               "visible": False, "children": None} for n, p in _slots.items()}),
}
