"""Layouts of the magic island's price panel, the dandelion's three gifts, the glass offer
(its item over the countdown, the diamond or the video button) and the rate prompt, whose
"ui" covers the design screen with the mascot at its left and the buttons at its foot."""

import os
import runpy

import manifest as M

W, H = 1280, 720
CX = W / 2
UI = "merge/images/ui/"
BROWN, WHITE, RED = "#4a2c12", "#ffffff", "#8a3b12"

OVERRIDES = {}

_parts = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "_dialog_parts.py"))
_text, _pic, _close = _parts["text"], _parts["pic"], _parts["close"]


def _button(path, x, y, size=28, scale=1.0):
    return {path: {"position": [x, y], "scale": scale},
            path + "/label": _text(110, 42, size, WHITE)}


def _gem(x, y):
    return dict(type="Sprite", name="_gem", image=UI + "UI_icon_Diamonds.png", position=[x, y],
                scale=0.7)


# ---- the magic island: its number in the text, the price beside a diamond ----

_island = {
    "_panel": {"position": [CX, 360], "scale": [2.0, 2.1]},
    "title": _text(CX, 540, 42, RED),
    "btn_close": _close(CX + 290, 540),
    "text": _text(CX, 440, 26, size=[500, 110]),
    "diamond": _text(CX + 30, 330, 40, RED),
}
_island.update(_button("btn_unlock", CX, 220, 30))
OVERRIDES["merge/scene/MagicIslandDlg.csb"] = {"nodes": _island, "after": [_gem(CX - 50, 330)]}


# ---- three gifts in a row, each over its Claim button ----

_gifts = {
    "_panel": {"position": [CX, 360], "scale": [3.0, 2.5]},
    "title": _text(CX, 580, 42, RED),
    "btn_close": _close(CX + 440, 580),
    "label": _text(CX, 510, 28),
    "bubble_pos": {"position": [CX, 360], "size": [0, 0], "children": None},
}
for i in range(3):
    g, x = str(i + 1), CX + (i - 1) * 270
    _gifts[g] = {"position": [x - 110, 150], "size": [220, 320]}
    _gifts[g + "/label"] = _text(110, 300, 24)
    _gifts[g + "/icon"] = _pic(110, 210, 1.0)
    _gifts[g + "/count"] = _text(150, 140, 26, RED)
    _gifts.update(_button(g + "/btn", 110, 50, 28, 0.9))
OVERRIDES["merge/scene/ExtraRewardsDlg.csb"] = {"nodes": _gifts}


# ---- the glass offer: the item, the time left, one of the two buttons ----

_offer = {
    "_panel": {"position": [CX, 360], "scale": [2.0, 2.4]},
    "title": _text(CX, 575, 42, RED),
    "btn_close": _close(CX + 290, 575),
    "icon": _pic(CX, 430, 1.2),
    "label": _text(CX - 70, 320, 26),
    "time": _text(CX + 135, 320, 28, RED),
    "mark": _pic(CX - 60, 200, 0.6, UI + "UI_icon_Diamonds.png"),
    "label_ads": {"position": [CX - 150, 600], "size": [300, 60]},
}
_offer.update(_button("btn_diam", CX, 200, 30))
_offer["btn_diam/label"]["position"] = [130, 42]
_offer.update(_button("btn_ad", CX, 200, 30))
OVERRIDES["merge/scene/ExtraOfferDlg.csb"] = {"nodes": _offer}


# ---- the rate prompt: a plain panel over the lower screen ----

_rate = {
    "ui": {"position": [0, 0], "size": [W, H]},
    "ui/_label": {"visible": False},
    "ui/Node_1": {"position": [330, 300], "scale": 0.8},
    "ui/Node_1/_label": {"visible": False},
    "ui/rewardNode": _text(CX + 120, 390, 40, "#c08a10"),
    "ui/btn_close": _close(CX + 370, 520),
}
# The two buttons keep their own captions (the prompt is not localised).
_rate["ui/btn_rate"] = {"position": [CX + 120, 260]}
_rate["ui/btn_rate/_label"] = _text(110, 42, 30, WHITE, text="Rate")
_rate["ui/btn_no"] = {"position": [CX + 120, 160], "scale": 0.8}
_rate["ui/btn_no/_label"] = _text(110, 42, 26, WHITE, text="Later")
OVERRIDES["dialog/RateDlg.csb"] = {
    "panel": False, "nodes": _rate,
    "before": [dict(type="Sprite", name="_panel", image=M.AUTO_PANEL, z=-1,
                    position=[CX, 340], scale=[3.0, 2.2])],
    "after": [dict(type="Text", name="_ask", text="Enjoying the island? Rate us!",
                   position=[CX + 120, 470], font=M.FONT, fontSize=30, color=BROWN,
                   hAlign="center", vAlign="center")]}
