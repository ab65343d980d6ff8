"""Layout of the castle's notices: the three houses that make a grey castle, and the
upgrade panel with the castle and its stars on the left, the score towards the next star,
the output of a cycle and the time until it on the right, the diamond button at its foot."""

import os
import runpy

W, H = 1280, 720
CX = W / 2
UI = "merge/images/ui/"
FONT = "merge/fonts/Poetsen One.ttf"

OVERRIDES = {}

_parts = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "_dialog_parts.py"))
_text, _pic, _close = _parts["text"], _parts["pic"], _parts["close"]


def _blank(*paths):
    return {p + "/_label": {"text": ""} for p in paths}


# Three houses of the level below the castle over the castle they make.
_unlock = {
    "_panel": {"position": [CX, 360], "scale": [2.6, 2.6]},
    "title": _text(CX, 560, 42, "#8a3b12"),
    "btn_close": _close(CX + 360, 560),
    "1": _pic(CX - 220, 420, 0.9),
    "2": _pic(CX, 420, 0.9),
    "3": _pic(CX + 220, 420, 0.9),
    "node": {"position": [CX - 120, 150], "size": [240, 170]},
    "node/2": _pic(120, 85, 1.1),
}
_unlock.update(_blank("node"))
OVERRIDES["merge/scene/CleanAlarmDlg.csb"] = {"nodes": _unlock, "after": [
    dict(type="Text", name="_arrow", text="=", position=[CX, 335], font=FONT, fontSize=64,
         color="#8a3b12", hAlign="center", vAlign="center")]}

_upgrade = {
    "_panel": {"position": [CX, 360], "scale": [3.6, 3.3]},
    "title": _text(CX, 640, 44, "#8a3b12"),
    "btn_close": _close(CX + 520, 640),
    # The castle, its three stars under it and its magic bonus.
    "target": _pic(330, 450, 1.2),
    "star1": {"position": [250, 285], "scale": 0.8, "image": UI + "UI_icon_exp.png",
              "children": None},
    "star2": {"position": [330, 285], "scale": 0.8, "image": UI + "UI_icon_exp.png",
              "children": None},
    "star3": {"position": [410, 285], "scale": 0.8, "image": UI + "UI_icon_exp.png",
              "children": None},
    "lbl_percent": _text(330, 215, 30, "#2f7a1f"),
    # What feeds it and how far the next star is.
    "text1": _text(820, 570, 28),
    "img_source": _pic(580, 490, 0.8),
    "slider": {"position": [840, 490]},
    "lbl_progress": _text(840, 490, 24, "#ffffff", z=1),
    # A cycle's output, then the time until it and the price of having it now.
    "res1": {"position": [630, 330], "size": [150, 100]},
    "res1/img": _pic(75, 62, 0.8, UI + "UI_icon_gold.png"),
    "res1/lbl_cnt": _text(75, 12, 26),
    "res2": {"position": [790, 330], "size": [150, 100]},
    "res2/img": _pic(75, 62, 0.8, UI + "UI_icon_Diamonds.png"),
    "res2/lbl_cnt": _text(75, 12, 26),
    "res3": {"position": [950, 330], "size": [150, 100]},
    "res3/img": _pic(75, 62, 0.8),
    "res3/lbl_cnt": _text(75, 12, 26),
    "text2": _text(820, 285, 28),
    "timer_bg": {"position": [600, 150], "size": [260, 70]},
    "timer_bg/lbl_time": _text(130, 35, 30),
    "btn_diam": {"position": [1000, 185], "size": [220, 84]},
    "btn_diam/label": _text(110, 42, 32, "#ffffff"),
}
_upgrade.update(_blank("res1", "res2", "res3", "timer_bg"))
OVERRIDES["merge/scene/CastleUpgrade.csb"] = {"nodes": _upgrade}
