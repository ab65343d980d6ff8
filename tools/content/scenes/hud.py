"""The merge HUD ("merge/scene/GameScene.csb"): the scene moves each bar out of the file and
anchors it to its edge of the screen, keeping its design position, so the bars are laid out
here on the 1280 x 720 design screen (origin bottom-left): the top bar along the top edge, the
order slots on the left, the settings column on the right, the five buttons along the bottom,
the two toasts in the middle and the play button in the bottom-right corner."""

import manifest as M

UI = "merge/images/ui/"
BADGE = UI + "UI_state_tips.png"


def text(value, size, position, colour="#ffffff"):
    return dict(text=value, font=M.FONT, fontSize=size, color=colour, hAlign="center",
                vAlign="center", position=position, children=None)


def panel(w, h, colour=None):
    """A bar's automatic caption turned into the panel behind it (the code never looks the
    caption up)."""
    p = {"type": "Sprite", "image": M.AUTO_PANEL, "z": -1, "position": [w / 2, h / 2],
         "scale": [w / 320, h / 200], "text": None, "font": None, "fontSize": None,
         "color": colour, "hAlign": None, "vAlign": None}
    return p


def picture(image, position, scale=1.0):
    """A caption turned into a static picture."""
    return {"type": "Sprite", "image": image, "position": position, "scale": scale,
            "text": None, "font": None, "fontSize": None, "color": None, "hAlign": None,
            "vAlign": None}


def badge(position):
    return {"image": BADGE, "position": position, "scale": 0.8, "children": None}


def child(typ, name, patch):
    """A whole new child node from a patch (a patch's None values only drop keys)."""
    node = {k: v for k, v in patch.items() if v is not None}
    node.update(type=typ, name=name)
    return node


def plus_button(position):
    return {"normal": M.AUTO_BUTTON, "position": position, "scale": [0.22, 0.5],
            "children": [child("Text", "_label", text("+", 40, [110, 42]))]}


NODES = {}

# Top bar: crown and experience, energy, gold, diamonds. 880 x 76 from x 200 at the top.
TOP_W, TOP_H = 880, 76
NODES["TopBar"] = {"position": [200, 720 - TOP_H - 6], "size": [TOP_W, TOP_H]}
NODES["TopBar/_label"] = panel(TOP_W, TOP_H)
NODES["TopBar/crown"] = {"position": [10, 8], "size": [210, 60]}
NODES["TopBar/crown/_label"] = dict(picture(UI + "UI_icon_exp.png", [26, 30], 0.8), z=-1)
NODES["TopBar/crown/lbl_cnt"] = text("1", 26, [26, 28], "#4a2c12")
NODES["TopBar/crown/pro_bar"] = {"position": [132, 30], "scale": [0.36, 0.6],
                                 "children": [{"type": "Sprite", "name": "_bar_bg", "z": -1,
                                               "image": M.AUTO_BAR_BG, "position": [200, 18]}]}
COUNTERS = (("power", "UI_icon_power.png", "0/80"), ("gold", "UI_icon_gold.png", "0"),
            ("diamond", "UI_icon_Diamonds.png", "0"))
for i, (name, icon, value) in enumerate(COUNTERS):
    p = "TopBar/" + name
    NODES[p] = {"position": [236 + 212 * i, 8], "size": [200, 60]}
    NODES[p + "/_label"] = picture(UI + icon, [26, 30], 0.8)
    NODES[p + "/lbl_cnt"] = text(value, 26, [100, 32])
    NODES[p + "/btn"] = plus_button([176, 30])
    NODES[p + "/img_tip"] = badge([192, 52])
NODES["TopBar/power/lbl_upgrade_time"] = text("02:00", 18, [100, 6], "#fff4c0")

# Order slots on the left edge, centred vertically.
LEFT_W, LEFT_H = 150, 340
NODES["LeftBar"] = {"position": [8, (720 - LEFT_H) / 2], "size": [LEFT_W, LEFT_H]}
NODES["LeftBar/_label"] = {"visible": False}
for i in range(3):
    p = "LeftBar/%d" % (i + 1)
    NODES[p] = {"position": [10, 230 - 112 * i], "size": [130, 100]}
    NODES[p + "/_label"] = {"visible": False}
    NODES[p + "/btn"] = {"normal": M.AUTO_PANEL, "position": [65, 50], "scale": [0.41, 0.5],
                         "z": -1, "children": None}
    NODES[p + "/img"] = {"image": M.AUTO_BOX, "position": [65, 62], "scale": 0.4,
                         "children": None}
    NODES[p + "/lbl_cnt"] = text("0/0", 22, [65, 18], "#4a2c12")

# Settings, wand, sign-in and lottery down the right edge.
RIGHT_W, RIGHT_H = 120, 380
NODES["RightBar"] = {"position": [1280 - RIGHT_W - 8, (720 - RIGHT_H) / 2],
                     "size": [RIGHT_W, RIGHT_H]}
NODES["RightBar/_label"] = {"visible": False}
for i, (name, caption) in enumerate((("btn_setting", "Set"), ("btn_magic", None),
                                     ("btn_signin", "Sign"), ("btn_luckdraw", "Luck"))):
    p = "RightBar/" + name
    NODES[p] = {"normal": M.AUTO_BUTTON, "position": [60, 330 - 95 * i], "scale": [0.45, 0.9]}
    if name == "btn_setting":
        NODES[p + "/_label"] = text(caption, 30, [110, 42])
    elif caption:  # its listed badge, under its caption
        NODES[p]["children"] = [child("Sprite", "img_tip", badge([200, 72])),
                                child("Text", "_label", text(caption, 30, [110, 42]))]
NODES["RightBar/btn_magic/text"] = text("3/3", 30, [110, 42])
NODES["RightBar/btn_magic/btn_add"] = {"normal": M.AUTO_BUTTON, "position": [205, 72],
                                       "scale": [0.25, 0.4],
                                       "children": [child("Text", "_label",
                                                          text("+", 60, [110, 42]))]}

# Five buttons along the bottom: daily, reward tasks, feeding, book, shop.
BOTTOM_W, BOTTOM_H = 800, 104
ICONS = {"1": "UI_icon_Activity.png", "2": "UI_icon_Diamonds.png", "3": "UI_icon_merge1.png",
         "4": "UI_icon_archive.png", "5": "UI_icon_gold.png"}
NODES["BottomBar"] = {"position": [(1280 - BOTTOM_W) / 2, 4], "size": [BOTTOM_W, BOTTOM_H]}
NODES["BottomBar/_label"] = panel(BOTTOM_W, BOTTOM_H)
for i in range(5):
    p = "BottomBar/%d" % (i + 1)
    NODES[p] = {"position": [10 + 158 * i, 2], "size": [150, 100]}
    NODES[p + "/_label"] = picture(UI + ICONS[str(i + 1)], [75, 60], 0.9)
    NODES[p + "/btn"] = {"normal": M.AUTO_BUTTON, "position": [75, 58], "scale": [0.55, 0.95],
                         "z": -1, "children": None}
    NODES[p + "/tip"] = badge([130, 88])
    NODES[p + "/title"] = text(("Daily", "Reward", "Feeding", "Archive", "Shop")[i], 18,
                               [75, 14])
    if i != 2:
        NODES[p + "/lock"] = {"image": M.AUTO_CHECK_BG, "position": [75, 60], "scale": 0.8,
                              "color": "#555555", "children": None}

# The two toasts in the middle of the screen, hidden by the code.
NODES["item_hint"] = {"position": [440, 320], "size": [400, 80]}
NODES["item_hint/_label"] = panel(400, 80, "#fff0d0")
NODES["item_hint/label1"] = text("Merge", 24, [55, 40], "#4a2c12")
NODES["item_hint/img"] = {"image": M.AUTO_BOX, "position": [140, 40], "scale": 0.4,
                          "children": None}
NODES["item_hint/label2"] = text("to get", 24, [240, 40], "#4a2c12")
NODES["item_hint/img2"] = {"image": M.AUTO_BOX, "position": [335, 40], "scale": 0.4,
                           "children": None}
NODES["not_enough_magic"] = {"position": [440, 320], "size": [400, 80]}
NODES["not_enough_magic/_label"] = panel(400, 80, "#fff0d0")
NODES["not_enough_magic/label"] = text("Magic wand is not enough!", 24, [200, 40], "#4a2c12")

# The play button in the bottom-right corner with the top level on it.
NODES["btn_play"] = {"normal": M.AUTO_BUTTON, "position": [1280 - 110, 60], "scale": 0.8}
NODES["btn_play/index"] = text("1", 40, [110, 42])

OVERRIDES = {"merge/scene/GameScene.csb": {"panel": False, "nodes": NODES}}
