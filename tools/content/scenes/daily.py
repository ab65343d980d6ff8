"""Layout of the merge mode's list dialogs: the daily achievements with the day's chests
and the weekly rewards, the reward tasks, the settings and the language list over them.
The lists' rows are strips inside their scroll views; the language names are drawn in the
CJK font, which has every language's glyphs (the dialog sets no font of its own)."""

W, H = 1280, 720
CX = W / 2
FONT_CJK = "merge/fonts/heiti_s_t.ttc"
UI = "merge/images/ui/"

OVERRIDES = {}


def _text(x, y, font_size, colour="#4a2c12", **more):
    return dict(position=[x, y], fontSize=font_size, color=colour, **more)


def _pic(x, y, image, scale=1.0):
    # A real icon; the auto layout's caption would show through it.
    return {"position": [x, y], "image": image, "scale": scale, "children": None}


def _bar_back(x, y, scale):
    """A node's caption turned into the empty track behind its loading bar."""
    return {"type": "Sprite", "image": "images/plist/UI/auto_bar_bg.png", "position": [x, y],
            "scale": scale, "z": -1, "text": None, "font": None, "fontSize": None,
            "color": None, "hAlign": None, "vAlign": None}


def _button(x, y, w, h, **more):
    return dict(position=[x, y], size=[w, h], **more)


def _cross(x, y):
    return {"position": [x, y], "size": [72, 72],
            "children": [dict(type="Text", name="_x", text="X", position=[36, 36],
                              font="merge/fonts/Poetsen One.ttf", fontSize=40,
                              color="#ffffff", hAlign="center", vAlign="center")]}


def _label_in(path, w, h, size=22):
    """The widget's own label, centred in its box."""
    return {path: _text(w / 2, h / 2, size, "#ffffff")}


def _list(scroll, rows, row_h, view, pos):
    """The scroll view at pos with view size, its rows stacked from the top."""
    nodes = {scroll: {"position": pos, "size": view, "innerSize": [view[0], rows * row_h]}}
    for i in range(1, rows + 1):
        nodes["%s/%d" % (scroll, i)] = {"position": [0, (rows - i) * row_h],
                                        "size": [view[0], row_h - 6]}
        nodes["%s/%d/_label" % (scroll, i)] = {"text": "", "position": [0, 0]}
    return nodes


# ---- daily achievements ----
ROW_W, ROW_H = 900, 74
daily = {
    "_panel": {"position": [CX, 360], "scale": [3.1, 3.5]},
    "title": _text(CX, 668, 40, "#8a3b12"),
    "btn_close": _cross(1110, 668),
    "bubble_pos": {"position": [230, 560], "children": None},
    "progress_node": {"position": [170, 525], "size": [940, 110]},
    "progress_node/_label": _bar_back(480, 40, [1.9, 0.8]),
    "progress_node/lbl_percent": _text(50, 40, 30, "#8a3b12"),
    "progress_node/probar": {"position": [480, 40], "scale": [1.9, 0.8]},
    "bottom_bar": {"position": [170, 18], "size": [940, 96]},
    "bottom_bar/_label": {"text": ""},
    "bottom_bar/lbl_title": _text(130, 48, 24, "#8a3b12"),
    "bottom_bar/lbl_cnt": _text(290, 48, 28, "#8a3b12"),
}
# The chests stand on the bar at their share of the 100 points.
for k in range(1, 6):
    x = 480 - 380 + 760 * k / 5 - 30
    daily["progress_node/%d" % k] = _button(x, 86, 70, 44)
    daily["progress_node/%d/luck" % k] = {"position": [35, 22], "scale": 0.4}
for k in range(1, 4):
    x = 470 + 170 * (k - 1)
    daily["bottom_bar/%d" % k] = _text(x, 20, 16, "#4a2c12", size=[150, 40])
    daily["bottom_bar/%d" % (k + 3)] = _button(x, 66, 110, 44)
    daily["bottom_bar/%d/_label" % (k + 3)] = {"text": ""}
daily.update(_list("scroll", 11, ROW_H, [ROW_W, 380], [190, 128]))
for i in range(1, 12):
    r = "scroll/%d/" % i
    daily[r + "lbl_title"] = _text(170, 48, 22, "#8a3b12", size=[320, 30])
    daily[r + "lbl_rate"] = _text(170, 18, 20)
    daily[r + "img_gold"] = _pic(400, 34, UI + ("UI_icon_gold.png" if i <= 7 else
                                                "UI_icon_Diamonds.png"), 0.6)
    daily[r + "img_act"] = _pic(500, 34, UI + "UI_icon_Activity.png", 0.6)
    daily[r + "lbl_completed"] = _text(770, 34, 22, "#3a7a1a")
    daily[r + "btn_find"] = _button(770, 34, 170, 56)
    daily[r + "btn_claim"] = _button(770, 34, 170, 56)
    # The buttons' words are the file's own; the dialog leaves them.
    daily.update(_label_in(r + "btn_find/label", 170, 56))
    daily.update(_label_in(r + "btn_claim/label", 170, 56))
    daily[r + "btn_find/label"]["text"] = "Find"
    daily[r + "btn_claim/label"]["text"] = "Claim"
OVERRIDES["merge/scene/DailyDlg.csb"] = {"nodes": daily}

# ---- reward tasks ----
REWARD_H = 96
reward = {
    "_panel": {"position": [CX, 360], "scale": [2.8, 3.3]},
    "title": _text(CX, 652, 40, "#8a3b12"),
    "btn_close": _cross(1060, 652),
}
# Four rows in view; the list's last rows lie 20 points further down.
reward.update(_list("scroll", 6, REWARD_H, [820, 4 * REWARD_H + 4], [230, 150]))
reward["scroll"]["innerSize"] = [820, 6 * REWARD_H]
for i in range(1, 7):
    r = "scroll/%d/" % i
    reward[r + "lbl_title"] = _text(180, 66, 22, "#8a3b12", size=[340, 30])
    reward[r + "probar"] = {"position": [180, 28], "scale": [0.8, 0.8]}
    reward[r + "lbl_percent"] = _text(180, 28, 18, "#ffffff", z=1)
    reward["scroll/%d/_label" % i] = _bar_back(180, 28, [0.8, 0.8])
    reward[r + "img_diamond"] = _pic(430, 45, UI + "UI_icon_Diamonds.png", 0.6)
    reward[r + "lbl_diamond_cnt"] = _text(490, 45, 26, "#2a5a9a")
    reward[r + "btn"] = _button(680, 45, 170, 60)
    reward.update(_label_in(r + "btn/label", 170, 60))
OVERRIDES["merge/scene/RewardDlg.csb"] = {"nodes": reward}


# ---- settings ----
def _switch(path, y):
    nodes = {path: _button(CX, y, 300, 80)}
    for part, colour in (("enable", "#3a7a1a"), ("disable", "#8a1a1a")):
        nodes[path + "/" + part] = {"position": [0, 0], "size": [300, 80]}
        nodes[path + "/" + part + "/_label"] = {"text": ""}
        nodes[path + "/" + part + "/Text_1"] = _text(150, 40, 30, colour)
    # "disable" covers "enable" while the switch is off.
    nodes[path + "/disable"]["z"] = 1
    return nodes


settings = {
    "_panel": {"position": [CX, 360], "scale": [1.7, 2.9]},
    "title": _text(CX, 620, 40, "#8a3b12"),
    "btn_close": _cross(870, 620),
    "btn": _button(CX, 270, 300, 80),
    "btn_google": _button(CX, 160, 300, 80),
    "btn_google/_label": {"text": "Google", "position": [150, 40]},
}
settings.update(_switch("btn_music", 500))
settings.update(_switch("btn_sound", 385))
settings.update(_label_in("btn/label", 300, 80, 28))
OVERRIDES["merge/scene/SettingsDlg.csb"] = {"nodes": settings}

# ---- languages: one box a row, the name beside it ----
language = {
    "_panel": {"position": [CX, 360], "scale": [1.5, 3.3]},
    "btn_close": _cross(850, 655),
}
for i in range(1, 8):
    y = 610 - (i - 1) * 78
    language["%d" % i] = {"position": [500, y], "size": [56, 56]}
    language["%d/label" % i] = _text(180, 28, 28, "#4a2c12", font=FONT_CJK, hAlign="left",
                                     size=[240, 40])
OVERRIDES["merge/scene/LanguageDlg.csb"] = {"nodes": language}
