"""Match-3 layouts: the level screen's bars, and timelines that must address nodes of the
node they run on."""

import manifest as M

UI = "images/plist/UI/"
STAR = "images/plist/img_effect/star.png"


def text(value, size, colour="#4a2c12", **more):
    t = dict(text=value, font=M.FONT, fontSize=size, color=colour, hAlign="center",
             vAlign="center", children=None)
    t.update(more)
    return t


def backdrop(w, h):
    """Turns a bar's automatic caption into the panel behind the bar (the caption is the
    bar's only child the code does not look up)."""
    return {"type": "Sprite", "image": M.AUTO_PANEL, "z": -1, "position": [w / 2, h / 2],
            "scale": [w / 320, h / 200], "text": None, "font": None, "fontSize": None,
            "color": None, "hAlign": None, "vAlign": None}


def label(name, value, size, position, colour="#4a2c12"):
    """A decoration caption (not looked up by the code)."""
    t = dict(type="Text", name=name, position=position, **text(value, size, colour))
    del t["children"]
    return t


# The target bar: a panel on the left edge, vertically centred (the level scene anchors it
# there). Bar space: 250 x 640, origin bottom-left. The score bar's picture stays at scale 1
# inside a half-scaled holder, as the code rebuilds it as a bar at the picture's place and
# size; the empty stars sit over the bar at the percentages where they are won (18, 40, 84).
BAR_W, BAR_H = 250, 640
SCORE_X, SCORE_Y, SCORE_W = 25, 440, 200
_top = {
    "top_bar": {"position": [12, (720 - BAR_H) / 2], "size": [BAR_W, BAR_H]},
    "top_bar/_label": backdrop(BAR_W, BAR_H),
    "top_bar/lbl_level": dict(position=[BAR_W / 2, 605], **text("Level 1", 30)),
    "top_bar/lbl_move": dict(position=[BAR_W / 2, 518], **text("0", 46, "#b2401a")),
    "top_bar/score_bar": {"position": [SCORE_X, SCORE_Y - 9], "size": [400, 36], "scale": 0.5,
                          "children": [{"type": "Sprite", "name": "_bar_bg", "z": -1,
                                        "image": M.AUTO_BAR_BG, "position": [200, 18]},
                                       {"type": "Sprite", "name": "sprite", "image": M.AUTO_BAR,
                                        "position": [200, 18]}]},
    "top_bar/lbl_score": dict(position=[BAR_W / 2, 400], **text("0", 30)),
    "top_bar/TargetNodeBox": {"position": [BAR_W / 2, 195], "size": None},
    "top_bar/TargetNodeBox/_label": {"visible": False},
}
for i, share in enumerate((0.18, 0.40, 0.84)):
    x = SCORE_X + SCORE_W * share
    _top["top_bar/star_undone%d" % (i + 1)] = {"image": STAR, "position": [x, 472],
                                               "scale": 0.6, "color": "#6b5a4a",
                                               "children": None}
    # Shown when won: it grows over the bar and settles at 0.45 on its empty star.
    _top["top_bar/star_done%d" % (i + 1)] = {"image": STAR, "position": [x, 472],
                                             "scale": 0.45, "children": None}
for i, (x, y) in enumerate(((-58, 72), (58, 72), (-58, -72), (58, -72))):
    t = "top_bar/TargetNodeBox/Target%d" % (i + 1)
    _top[t] = {"position": [x, y], "size": None}
    _top[t + "/_label"] = {"visible": False}
    _top[t + "/centerCandy"] = {"image": "images/plist/img_target/transparent_candy_sprite.png",
                                "position": [0, 6], "scale": 0.8, "children": None}
    _top[t + "/lbl_count"] = dict(position=[0, -44], **text("0", 24))
    _top[t + "/mark_done"] = {"image": M.AUTO_CHECK, "position": [26, -26], "scale": 0.6,
                              "children": None}
    _top[t + "/mark_fail"] = {"image": M.AUTO_CHECK_BG, "position": [26, -26], "scale": 0.6,
                              "color": "#e04040", "children": None}

# The booster bar: a column on the right edge with the four boosters and the settings
# button. Each booster node is scaled 0.8 (its base scale, which the hint pulses about); its
# button is a 120 x 150 plate with the picture, the selected halo behind it and the count.
SIDE_W, SIDE_H = 130, 640
_bottom = {
    "bottom_bar": {"position": [1280 - SIDE_W - 8, (720 - SIDE_H) / 2], "size": [SIDE_W, SIDE_H]},
    "bottom_bar/_label": backdrop(SIDE_W, SIDE_H),
    "bottom_bar/btn_setting": {"normal": M.AUTO_BUTTON, "position": [SIDE_W / 2, 60],
                               "scale": 0.5,
                               "children": [label("_label", "Settings", 36, [110, 42],
                                                  "#ffffff")]},
}
for i in range(4):
    b = "bottom_bar/booster%d" % (i + 1)
    _bottom[b] = {"position": [SIDE_W / 2, 575 - 128 * i], "size": None, "scale": 0.8}
    _bottom[b + "/_label"] = {"visible": False}
    _bottom[b + "/btn"] = {"normal": UI + "UI_Background_plate_55.png", "position": [0, 0]}
    # The halo over the plate and under the picture.
    _bottom[b + "/btn/icon"] = {"image": "images/plist/img_atlas2/Item_1.png",
                                "position": [60, 82], "z": 1, "children": None}
    _bottom[b + "/btn/selected"] = {"image": "images/plist/img_effect/glow.png",
                                    "position": [60, 82], "scale": 2.4,
                                    "color": "#ffe066", "visible": False, "children": None}
    _bottom[b + "/btn/lbl_count"] = dict(position=[92, 24], **text("0", 28, "#b2401a"))

_skip = {
    "btn_skip": {"normal": M.AUTO_BUTTON, "position": [640, 360],
                 "children": [label("_label", "Skip", 34, [110, 42], "#ffffff")]},
    "bg": {"image": "images/background/bg_1.jpg", "position": [640, 360], "z": -1,
           "children": None},
}

OVERRIDES = {
    "dialog/GameScene.csb": {
        "panel": False,
        "nodes": dict(_top, **_bottom, **_skip),
    },
    # Run on each booster%d node of the level scene: only its own children can be animated.
    "dialog/BoosterNode.csb": {
        "fx_target": "btn/selected",
        "tracks": {
            "show": [{"target": "btn/selected", "property": "opacity",
                      "keys": [{"frame": 0, "value": 255}, {"frame": 20, "value": 140},
                               {"frame": 40, "value": 255}]}],
            "unshow": [{"target": "btn/selected", "property": "opacity",
                        "keys": [{"frame": 0, "value": 0}, {"frame": 40, "value": 0}]}],
        },
    },
}
