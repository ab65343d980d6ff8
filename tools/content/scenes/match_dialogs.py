"""Match-3 dialogs the screenshots judge: level start (both layouts), goal, win, out of moves
and the tutorial's speech box. Every panel is centred on the 1280 x 720 root; a row of
targets is centred on its box's origin, where the code spreads the icons 100 apart."""

import manifest as M

TARGET_ICON = "images/plist/img_target/transparent_candy_sprite.png"
PLATE = "images/plist/UI/UI_Background_plate_55.png"
STAR = "images/plist/img_effect/star.png"


def text(value, size, colour="#4a2c12"):
    return {"text": value, "font": M.FONT, "fontSize": size, "color": colour, "hAlign": "center",
            "vAlign": "center", "children": None}


def panel(w, h, y=360):
    return {"type": "Sprite", "name": "_panel", "image": M.AUTO_PANEL, "z": -1,
            "position": [640, y], "scale": [w / 320, h / 200]}


def targets(box, prefix, position):
    """A target row: the box at position, each icon over its count, the marks at its corner."""
    out = {box: {"position": position, "size": None}, box + "/_label": {"visible": False}}
    for i in range(1, 5):
        t = "%s/%s%d" % (box, prefix, i)
        out[t] = {"position": [(i - 2.5) * 100, 0], "size": None}
        out[t + "/_label"] = {"visible": False}
        out[t + "/centerCandy"] = {"image": TARGET_ICON, "position": [0, 8], "scale": 0.8,
                                   "children": None}
        out[t + "/lbl_count"] = dict(position=[0, -40], **text("0", 24))
        out[t + "/mark_done"] = {"image": M.AUTO_CHECK, "position": [26, -22], "scale": 0.6,
                                 "children": None}
        out[t + "/mark_fail"] = {"image": M.AUTO_CHECK_BG, "position": [26, -22], "scale": 0.6,
                                 "color": "#e04040", "children": None}
    return out


def button(caption, position, scale=1.0):
    """A button with its caption child centred on the 220 x 84 plate."""
    return {"position": position, "scale": scale}, dict(position=[110, 42], **text(caption, 30, "#ffffff"))


def open_level(streak):
    n = {
        "lbl_hard": dict(position=[640, 560], **text("Hard", 26, "#c03020")),
        "btn_close": {"position": [900, 585], "scale": 0.4},
        "btn_close/_label": dict(position=[110, 42], **text("X", 60, "#ffffff")),
        "lbl_level": dict(position=[640, 585], **text("Level 1", 40)),
        "lbl_booster": dict(position=[640, 330], **text("Select Boosters:", 26)),
    }
    n.update(targets("TargetNodeBox", "Target", [640, 440]))
    n["btn_play"], n["btn_play/Text_3"] = button("Play", [640, 130])
    for j in range(3):
        item = "item%d" % (j + 1)
        n[item] = {"position": [520 + 120 * j, 240], "size": None}
        n[item + "/_label"] = {"visible": False}
        n[item + "/button"] = {"normal": PLATE, "position": [0, 0], "scale": 0.8}
        n[item + "/button/_label"] = {"visible": False}
        n[item + "/icon"] = {"image": "images/plist/img_atlas2/Item_1.png", "position": [0, 6],
                             "scale": 0.8, "children": None}
        n[item + "/num_bg"] = {"image": M.AUTO_BALL, "position": [34, -34], "scale": 0.5,
                               "children": None}
        n[item + "/txt_count"] = dict(position=[34, -34], **text("0", 22, "#ffffff"))
        n[item + "/num_plus"] = {"image": M.AUTO_BALL, "position": [34, -34], "scale": 0.5,
                                 "color": "#5ab040", "children": None}
        n[item + "/selected"] = {"image": M.AUTO_CHECK, "position": [-30, 30], "scale": 0.6,
                                 "children": None}
    if streak:
        for i in range(1, 7):
            n["bundle%d" % i] = {"position": [400, 430], "size": None}
            n["bundle%d/_label" % i] = dict(position=[0, 0], **text("Bundle %d" % i, 22))
        n["lbl_streak"] = dict(position=[400, 500], **text("Streak: 1", 26, "#b2401a"))
    return {"panel": False, "before": [panel(560, 560)], "nodes": n}


OVERRIDES = {
    "dialog/OpenLevelDlg.csb": open_level(False),
    "dialog/OpenLevelDlg2.csb": open_level(True),
}

_task = {
    "Node_1": {"position": [450, 360], "scale": 0.6},
    "Node_1/_label": {"visible": False},
    "Text_1": dict(position=[700, 440], **text("Goal", 44)),
}
_task.update(targets("targetBoxNode", "task", [700, 320]))
OVERRIDES["dialog/LevelTaskDlg.csb"] = {"panel": False, "before": [panel(640, 300)], "nodes": _task}

# The win: title and score above, the seven cards in a row, the cheering animal at the left.
_win = {
    "Node_1": {"position": [1070, 140], "scale": 0.5},
    "Node_1/_label": {"visible": False},
    "_animalNode/_label": {"visible": False},
    "lbl_level": dict(position=[640, 560], **text("Level 1", 40)),
    "Text_3": dict(position=[560, 505], **text("Score", 28)),
    "lbl_score": dict(position=[700, 505], **text("0", 28, "#b2401a")),
    "img_coin": {"image": M.AUTO_BALL, "position": [820, 505], "scale": 0.5, "color": "#f0c040",
                 "children": None},
    "lbl_bonus": dict(position=[880, 505], **text("0", 28)),
    "_animalNode": {"position": [220, 150], "size": None},
    "flag1_1": {"image": STAR, "position": [420, 560], "scale": 0.8, "children": None},
    "flag2_2": {"image": STAR, "position": [860, 560], "scale": 0.8, "children": None},
    "plants1": {"image": STAR, "position": [200, 570], "scale": 0.5, "color": "#80c060",
                "children": None},
    "plants2": {"image": STAR, "position": [1080, 570], "scale": 0.5, "color": "#80c060",
                "children": None},
    "Image_2": {"image": M.AUTO_BAR_BG, "position": [640, 470], "scale": [1.6, 0.3],
                "children": None},
}
for k in range(7):
    c = str(k + 1)
    _win[c] = {"position": [340 + 100 * k, 350], "size": None}
    _win[c + "/_label"] = {"visible": False}
    _win[c + "/btn"] = {"normal": M.AUTO_BUTTON, "position": [0, 0], "scale": [0.4, 1.4]}
    _win[c + "/btn/_label"] = {"visible": False}
    # The card back over the plate; the item and its name come up over both once turned.
    _win[c + "/quest"] = {"image": M.AUTO_BOX, "position": [0, 0], "scale": [0.5, 1.9],
                          "color": "#7a5ad0", "children": None}
    _win[c + "/item"] = {"image": "images/plist/img_atlas2/Item_1.png", "position": [0, 20],
                         "scale": 0.8, "z": 2, "children": None}
    _win[c + "/label"] = dict(position=[0, -50], z=2, **text("Item", 16, "#ffffff"))
OVERRIDES["dialog/GameWinDlg2.csb"] = {"panel": False, "before": [panel(1000, 560)], "nodes": _win}

_out = {
    "Node_1": {"position": [640, 440], "scale": 0.6},
    "Node_1/_label": {"visible": False},
    "Text_4": dict(position=[640, 560], **text("Out of moves", 40)),
    "btn_close": {"position": [880, 560], "scale": 0.4},
    "btn_close/_label": dict(position=[110, 42], **text("X", 60, "#ffffff")),
    "lbl_totalGold": dict(position=[640, 330], **text("0", 30, "#3a70c0")),
}
_out["btn_playon_move"], _out["btn_playon_move/Text_3"] = button("Free +5", [520, 230])
_out["btn_continue"], _out["btn_continue/label"] = button("500 Continue!", [770, 230])
OVERRIDES["dialog/OutOfMoveDlg.csb"] = {"panel": False, "before": [panel(560, 460)], "nodes": _out}

# The loss: its own layout, as the generated one stacks the target box so tall that the
# close and replay buttons end up above the screen and the player cannot leave the level.
_lose = {
    "Node_1": {"position": [640, 470], "scale": 0.6},
    "Node_1/_label": {"visible": False},
    "lbl_level": dict(position=[640, 560], **text("Level 1", 40)),
    "btn_close": {"position": [880, 560], "scale": 0.4},
    "btn_close/_label": dict(position=[110, 42], **text("X", 60, "#ffffff")),
}
_lose.update(targets("TargetNodeBox", "Target", [640, 330]))
_lose["btnReplay"], _lose["btnReplay/label"] = button("Replay", [640, 200])
OVERRIDES["dialog/GameLoseDlg.csb"] = {"panel": False, "before": [panel(560, 460)], "nodes": _lose}

# The tutorial's speech box sits low, clear of the board's middle rows; its other place is
# the bottom anchor.
_tut = {
    "label_bg": {"position": [640, 600], "size": None},
    # The box's automatic caption becomes the panel behind the speech.
    "label_bg/_label": {"type": "Sprite", "image": M.AUTO_PANEL, "z": -1, "position": [0, 0],
                        "scale": [880 / 320, 170 / 200], "text": None, "font": None,
                        "fontSize": None, "color": None, "hAlign": None, "vAlign": None},
    "label_bg/Node_1": {"position": [-380, -10]},
    "label_bg/Node_1/_label": {"visible": False},
    "label_bg/label": dict(position=[30, 0], **text("Tutorial", 20)),
    "label_bg/img_continue": {"image": STAR, "position": [380, -50], "scale": 0.4,
                              "children": None},
    "label_bg/btn_skip": {"position": [380, 50], "scale": 0.4},
    "label_bg/btn_skip/_label": dict(position=[110, 42], **text("Skip", 50, "#ffffff")),
    "anchor_bottom": {"position": [640, 110], "size": None},
    "anchor_bottom/_label": {"visible": False},
}
OVERRIDES["dialog/TutorialDlg.csb"] = {
    "panel": False,
    "nodes": _tut,
}

# The tutorial's border pieces: a thin bar along one side of a 122-point cell (the top side,
# the right one in the upright file); the code turns the piece for the other two sides.
_LINE = {"root": {"position": [0, 0], "size": None}, "root/_label": {"visible": False}}
_LINE_V = dict(_LINE)
for _part, _extra in (("straight", 0), ("up", 8), ("down", -8)):
    _LINE["root/" + _part] = {"image": M.AUTO_BAR, "position": [_extra / 2, 61],
                              "scale": [(122 + _extra) / 400, 6 / 36], "children": None}
    _LINE_V["root/" + _part] = {"image": M.AUTO_BAR, "position": [61, -_extra / 2],
                                "scale": [6 / 400, (122 + _extra) / 36], "children": None}
OVERRIDES["dialog/tutorial_line.csb"] = {"panel": False, "nodes": _LINE}
OVERRIDES["dialog/tutorial_line_v.csb"] = {"panel": False, "nodes": _LINE_V}
