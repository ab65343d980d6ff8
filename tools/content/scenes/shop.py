"""Layouts of the shop, its two offer files, the two finish-now dialogs and the extra-wand
dialog. The shop's tabs run down the left of the panel and the pages scroll beside them;
the building and food pages get their offers placed by the code (x 90/262/434, 195 a row),
so an offer is drawn about its own origin. Prices and amounts the code does not write are
static texts here."""

import manifest as M

W, H = 1280, 720
CX = W / 2
UI = "merge/images/ui/"
ATLAS = "merge/images/atlas/"
BROWN, WHITE = "#4a2c12", "#ffffff"


def _t(name, value, pos, size=22, colour=BROWN):
    return dict(type="Text", name=name, text=value, position=pos, font=M.FONT, fontSize=size,
                color=colour, hAlign="center", vAlign="center")


def _pic(name, image, pos, scale=1.0):
    return dict(type="Sprite", name=name, image=image, position=pos, scale=scale)


def _close(x, y):
    return {"position": [x, y], "size": [84, 84],
            "children": [_t("_x", "X", [42, 42], 44, WHITE)]}


def _text(pos, size=24, colour=BROWN, box=None):
    t = {"position": pos, "fontSize": size, "color": colour}
    if box:
        t["size"] = box
    return t


def _toasts(y):
    return {
        "label_ads": {"position": [CX - 150, y], "size": [300, 60]},
        "not_enough": {"position": [CX - 150, y + 70], "size": [300, 60]},
    }


# ---- the shop ----

PAGE_X, PAGE_Y, PAGE_W, PAGE_H = 420, 70, 550, 520
shop = {
    "_panel": {"position": [CX + 40, 350], "scale": [2.7, 3.3]},
    "title": dict(_text([CX + 40, 640], 44, "#8a3b12")),
    "btn_close": _close(CX + 420, 640),
    "bubble_pos": {"position": [CX + 40, 360], "size": [0, 0], "children": None},
    "shopbuttons": {"position": [230, 100], "size": [170, 480], "children": None},
}
shop.update(_toasts(300))
SHOP = {"merge/scene/ShopDlg.csb": {"nodes": shop}}
# The shopbuttons node is rebuilt whole: five tabs from the top.
_tabs = []
for i in range(5):
    _tabs.append({"name": str(i + 1), "position": [0, 400 - i * 96], "size": [160, 84],
                  "children": [
                      dict(type="Button", name="btn", normal=M.AUTO_BUTTON, position=[80, 42],
                           scale=[0.72, 1.0]),
                      _pic("sel", M.AUTO_BOX, [80, 42], 0.6),
                      _pic("tip", UI + "UI_state_tips.png", [150, 76], 0.7),
                      dict(_t("label", "tab", [80, 42], 22, WHITE), z=2)]})
shop["shopbuttons"]["children"] = _tabs
for p in range(1, 6):
    shop[str(p)] = {"position": [PAGE_X, PAGE_Y], "size": [PAGE_W, PAGE_H],
                    "innerSize": [PAGE_W, PAGE_H]}


def _offer(path, image, caption_y=70, price=None, button_caption=None, extra=()):
    """An offer node drawn about its origin: its picture, name above, button below."""
    shop[path] = {"size": [0, 0]}
    shop[path + "/_label"] = {"text": "", "children": None}
    shop[path + "/icon"] = {"image": image, "position": [0, 15], "children": None}
    shop[path + "/label"] = _text([0, caption_y], 20)
    btn = {"position": [0, -55], "scale": [0.7, 0.8]}
    kids = []
    if button_caption is not None:
        kids.append(_t("_price", button_caption, [110, 42], 26, WHITE))
    btn["children"] = kids or None
    shop[path + "/btn"] = btn
    for e in extra:
        shop[path + "/" + e[0]] = e[1]


# Page 1: the four boxes (the code places them; static prices on their buttons).
BOXES = [("60 gold", 1), ("Free", 2), ("300 gold", 3), ("90 diamonds", 4)]
for i, (price, level) in enumerate(BOXES):
    _offer("1/%d" % (i + 1), ATLAS + "Treasure_%d.png" % level, button_caption=price)
shop["1/2/time"] = {"position": [-70, -75], "size": [140, 40]}
shop["1/2/time/_label"] = {"text": ""}
shop["1/2/time/lbl_time"] = dict(_text([70, 20], 20), text="")

# Page 3: energy for gold (the code writes the price), free and video energy.
ENERGY = [("80", 1), ("50", 2), ("60", 3)]
for amount, k in ENERGY:
    path = "3/%d" % k
    x = 90 + (k - 1) * 172
    _offer(path, UI + "UI_icon_power.png",
           button_caption={1: None, 2: "Free", 3: "Video"}[k], caption_y=95)
    shop[path]["position"] = [x, PAGE_H - 110]
    shop[path + "/icon"]["children"] = [_t("_amount", "+" + amount, [45, 100], 24, BROWN)]
shop["3/1/btn"].pop("children")  # keeps its "count", the price the code writes
shop["3/1/btn/count"] = _text([110, 42], 26, WHITE)
shop["3/2/time"] = {"position": [-70, -75], "size": [140, 40]}
shop["3/2/time/_label"] = {"text": ""}
shop["3/2/time/lbl_time"] = dict(_text([70, 20], 20), text="")

# Page 4: six packs of gold for diamonds, two rows of three.
GOLD = [(300, 49), (700, 99), (1500, 199), (4000, 499), (9000, 999), (20000, 1999)]
for k, (gold, price) in enumerate(GOLD):
    path = "4/%d" % (k + 1)
    _offer(path, UI + "UI_icon_gold.png", button_caption="%d diamonds" % price)
    shop[path]["position"] = [90 + (k % 3) * 172, PAGE_H - 110 - (k // 3) * 195]
    shop[path + "/icon"]["children"] = [_t("_amount", "%d gold" % gold, [45, -10], 22, BROWN)]
OVERRIDES = dict(SHOP)


# ---- the offer files added into the pages ----

def _item_file(named):
    """One offer about the origin: its picture and a buy button for each kind (the code
    hides one and writes the price on the other's "lbl"); the food page's offers also show
    the name the code writes into "label"."""
    after = [_t("label", "", [0, 70], 20)] if named else []
    return {"panel": False, "nodes": {
        "icon": {"position": [0, 15], "children": None},
        "btn": {"position": [0, -55], "scale": [0.7, 0.8]},
        "btn/lbl": _text([110, 42], 26, WHITE),
        "btn1": {"position": [0, -55], "scale": [0.7, 0.8]},
        "btn1/lbl": _text([110, 42], 26, WHITE),
    }, "after": after}


OVERRIDES["merge/scene/shopItem1.csb"] = _item_file(False)
OVERRIDES["merge/scene/shopItem.csb"] = _item_file(True)


# ---- finish now ----

def _finish(buttons):
    nodes = {
        "_panel": {"position": [CX, 370], "scale": [2.2, 2.0]},
        "title": _text([CX, 530], 42, "#8a3b12"),
        "btn_close": _close(CX + 310, 530),
        "dlg_time2": {"position": [CX - 300, 200], "size": [600, 280]},
        "dlg_time2/_label": {"text": ""},
        "dlg_time2/lbl_time": _text([300, 240], 36, "#8a3b12"),
        "dlg_time2/lbl_content": _text([300, 180], 26),
    }
    for name, x in buttons:
        nodes["dlg_time2/" + name] = {"position": [x, 70]}
        nodes["dlg_time2/" + name + "/label"] = _text([110, 42], 26, WHITE)
    return nodes


now = _finish([("btn", 300)])
OVERRIDES["merge/scene/SpeedAndFinishTimeDlg1.csb"] = {"nodes": now}
stop = _finish([("btn_stop", 120), ("btn_diam", 360), ("btn_finish", 600), ("btn_free", 600)])
for n in ("btn_stop", "btn_diam", "btn_finish", "btn_free"):
    stop["dlg_time2/" + n]["scale"] = [0.95, 1.0]
stop["dlg_time2/btn_stop"]["position"] = [80, 70]
stop["dlg_time2/btn_diam"]["position"] = [300, 70]
stop["dlg_time2/btn_finish"]["position"] = [520, 70]
stop["dlg_time2/btn_free"]["position"] = [520, 70]
stop["label_ads"] = {"position": [CX - 150, 560], "size": [300, 60]}
OVERRIDES["merge/scene/SpeedAndFinishTimeDlg.csb"] = {"nodes": stop}


# ---- the extra wand ----

wand = {
    "_panel": {"position": [CX, 370], "scale": [2.2, 2.3]},
    "title": _text([CX, 560], 42, "#8a3b12"),
    "btn_close": _close(CX + 310, 560),
    "label": _text([CX, 490], 28),
    "lbl_cn": _text([CX, 440], 24, box=[520, 60]),
    "lbl_content1": _text([CX, 320], 28, "#8a3b12"),
    "btn_claim": {"position": [CX - 140, 220]},
    "btn_claim/lbl_claim": _text([110, 42], 26, WHITE),
    "btn_diamond": {"position": [CX + 140, 220],
                    "children": [_pic("_gem", UI + "UI_icon_Diamonds.png", [60, 42], 0.6),
                                 _t("_price", "29", [140, 42], 30, WHITE)]},
}
wand.update(_toasts(600))
OVERRIDES["merge/scene/ExtramagicWandDlg.csb"] = {
    "nodes": wand, "after": [_pic("_wand", UI + "UI_icon_mine.png", [CX, 375], 1.2)]}
