"""Layout of the orders list, the feeding dialog and the food purchase. The orders stand as
three rows; the feeding dialog has the row of heads and the food stock across its top, the
big head on the left, what the meal needs (or the clock while it digests) in the middle and
the results with the one button that fits the state on the right."""

import os
import runpy

W, H = 1280, 720
CX = W / 2
UI = "merge/images/ui/"
RED = "#8a3b12"

OVERRIDES = {}

_parts = runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                      "_dialog_parts.py"))
_text, _pic, _close = _parts["text"], _parts["pic"], _parts["close"]


def _box(x, y, w, h):
    """A plain node at its bottom-left, its auto caption emptied."""
    return {"position": [x, y], "size": [w, h]}


def _blank(*paths):
    return {p + "/_label": {"text": ""} for p in paths}


def _labelled(path, x, y, w, h, child="label", font_size=30):
    """A button centred at x, y with its own text in the middle."""
    return {path: {"position": [x, y], "size": [w, h]},
            path + "/" + child: _text(w / 2, h / 2, font_size, "#ffffff")}


# ---- the orders ----
ROW_W, ROW_H = 880, 140
task = {
    "_panel": {"position": [CX, 360], "scale": [3.1, 3.4]},
    "title": _text(CX, 650, 44, RED),
    "btn_close": _close(1090, 650),
}
for d in range(1, 4):
    p = str(d)
    task[p] = _box(200, 470 - (d - 1) * 160, ROW_W, ROW_H)
    task.update(_blank(p))
    task[p + "/img_target"] = _pic(70, 70, 0.9)
    task[p + "/lbl_title"] = _text(270, 100, 24, RED, size=[300, 36])
    task[p + "/lbl_rate"] = _text(270, 40, 26)
    for j, x in ((1, 470), (2, 610)):
        task["%s/img%d" % (p, j)] = _pic(x, 70, 0.7)
        task["%s/lbl%d" % (p, j)] = _text(x + 62, 70, 28)
    task.update(_labelled(p + "/btn", 800, 70, 150, 70, font_size=28))
OVERRIDES["merge/scene/TaskDlg.csb"] = {"nodes": task}

# ---- feeding ----
feeding = {
    "_panel": {"position": [CX, 360], "scale": [3.9, 3.45]},
    "title": _text(CX, 668, 42, RED),
    "btn_close": _close(1190, 668),
    "animal_state": _box(100, 540, 1080, 96),
    "fruit": _box(100, 440, 1080, 90),
    "img_animal": _pic(250, 240, 1.6),
    "getted_fruit": _box(440, 250, 360, 130),
    "clock": _box(440, 250, 360, 130),
    "clock/label": _text(180, 65, 44, RED),
    "full": _text(620, 315, 36, RED),
    "reward": _box(820, 60, 380, 340),
    "reward/title": _text(190, 305, 30, RED),
    "reward/img1": _pic(105, 215, 0.75),
    "reward/img2": _pic(275, 215, 0.75),
    "reward/lbl_cnt1": _text(105, 140, 28),
    "reward/lbl_cnt2": _text(275, 140, 28),
}
feeding.update(_blank("animal_state", "fruit", "getted_fruit", "clock", "reward"))
for i in range(1, 12):
    x = (i - 1) * 98
    h = "animal_state/%d" % i
    feeding[h] = _box(x, 0, 92, 92)
    feeding[h + "/btn"] = {"position": [46, 46], "size": [90, 90], "children": None}
    feeding[h + "/img_animal"] = _pic(46, 46, 0.66, z=1)
    feeding[h + "/img_lock"] = _pic(46, 46, 0.45, UI + "UI_mark_pin.png", z=1)
    # The badges sit on the head's upper right corner.
    feeding[h + "/state_tip"] = _pic(76, 76, 0.3, UI + "UI_state_tips.png", z=2)
    feeding[h + "/clock"] = _pic(76, 76, 0.35, UI + "UI_icon_power.png", z=2)
    feeding[h + "/img_done"] = _pic(76, 76, 0.35, UI + "UI_icon_exp.png", z=2)
    feeding.update(_blank(h))
    f = "fruit/%d" % i
    feeding[f] = _box(x, 0, 92, 90)
    feeding[f + "/img_animal"] = _pic(46, 54, 0.55)
    feeding[f + "/label"] = _text(46, 10, 20)
    feeding.update(_blank(f))
for k in range(1, 4):
    g = "getted_fruit/%d" % k
    feeding[g] = _box((k - 1) * 120, 0, 120, 130)
    feeding[g + "/img_animal"] = _pic(60, 76, 0.8)
    feeding[g + "/label"] = _text(60, 14, 26)
    feeding.update(_blank(g))
# One button shows at a time, in the same place.
for name in ("btn_feed", "btn_free", "btn_claim", "btn_diamond"):
    feeding.update(_labelled("reward/" + name, 190, 55, 230, 84, font_size=32))
OVERRIDES["merge/scene/FeedingDlg.csb"] = {"nodes": feeding}

# ---- food purchase ----
buy = {
    "_panel": {"position": [CX, 360], "scale": [2.7, 2.7]},
    "title": _text(CX, 575, 36, RED),
    "btn_close": _close(1030, 575),
    "label_ads": _box(440, 420, 400, 56),
    "label_ads/label_ad": _text(200, 28, 28, "#ffffff"),
}
buy.update(_blank("label_ads"))
for n in range(1, 4):
    p = str(n)
    buy[p] = _box(340, 300, 600, 160)
    buy.update(_blank(p))
    for k in range(n):
        e = "%s/%d" % (p, k)
        buy[e] = _box(300 - n * 75 + k * 150, 0, 150, 160)
        buy[e + "/icon"] = _pic(75, 95, 0.85)
        buy[e + "/lbl_cn"] = _text(75, 18, 28)
        buy.update(_blank(e))
buy.update(_labelled("btn_diamond", 520, 200, 220, 84, child="lbl_cnt", font_size=34))
buy.update(_labelled("btn_claim", 760, 200, 220, 84, child="lbl_claim", font_size=32))
OVERRIDES["merge/scene/BuyFoodDlg.csb"] = {"nodes": buy, "after": [
    dict(type="Sprite", name="_diamond", image=UI + "UI_icon_Diamonds.png",
         position=[450, 200], scale=0.5)]}
