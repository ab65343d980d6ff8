"""Layout of the merge mode's notices and celebrations (order done, new order, level up,
the cage's animal, the freed animal, the castle built), the castle's star-up panel and the
two speech popups. Celebrations share one plan: title, picture, "Reward:", a row of rewards
and the wide continue button at the bottom of the panel."""

W, H = 1280, 720
CX = W / 2
FULL = [W, H]  # a group that spans the design screen, so its children use screen points
# The animated group: centred, so the timeline's pop scales it about the screen's middle.
BODY = {"position": [W / 2, H / 2], "anchor": [0.5, 0.5], "size": FULL}

OVERRIDES = {}


def _text(size, colour="#4a2c12", box=None):
    t = {"fontSize": size, "color": colour}
    if box:
        t["size"] = box
    return t


def _pic(x, y, scale=1.0):
    # The code sets the picture; the auto layout's caption would show through it.
    return {"position": [x, y], "scale": scale, "children": None}


def _row(n, y):
    """reward1..n pictures and their counts, centred on the screen."""
    nodes = {}
    for i in range(1, n + 1):
        x = CX + (i - (n + 1) / 2) * 170
        nodes["reward%d" % i] = _pic(x, y, 1.0)
        nodes["lbl_cnt%d" % i] = dict(position=[x, y - 58], **_text(30))
    return nodes


def _group(path, n, y):
    out = {path: {"position": [0, 0], "size": FULL}, path + "/_label": {"text": ""}}
    for k, v in _row(n, y).items():
        out[path + "/" + k] = v
    return out


def _celebration(panels, picture="img_target", count=None):
    nodes = {
        "_panel": {"position": [CX, 370], "scale": [2.5, 2.45]},
        "body": BODY,
        "body/_label": {"text": ""},
        "body/lbl_title": dict(position=[CX, 560], **_text(46, "#8a3b12")),
        "body/" + picture: _pic(CX, 455, 1.1),
        "body/lbl_content": dict(position=[CX, 372], **_text(28)),
        # The continue button spans the panel's foot; its caption is drawn over it.
        "btn_click": {"position": [CX, 190], "size": [420, 84], "children": None},
        "lbl_click": dict(position=[CX, 190], z=1, **_text(30, "#ffffff")),
    }
    if count:
        nodes["body/" + count[0]] = dict(position=count[1], **_text(32, count[2]))
    for panel, n in panels:
        for k, v in _group("body/rewards_%d" % panel, n, 305).items():
            nodes[k] = v
    return {"nodes": nodes}


OVERRIDES["merge/scene/TaskCompletedDlg.csb"] = _celebration(
    [(2, 2)], count=("lbl_count", [CX + 110, 420], "#4a2c12"))
for _p in (1, 3):  # empty groups of the order dialog: out of the way
    OVERRIDES["merge/scene/TaskCompletedDlg.csb"]["nodes"]["body/rewards_%d" % _p] = {
        "position": [0, 0], "children": None}
OVERRIDES["merge/scene/LevelUpDlg.csb"] = _celebration(
    [(1, 1), (2, 2), (3, 3)], picture="target", count=("lbl_count", [CX, 450], "#8a3b12"))
# The crown level is written on a big experience star the code leaves as it is.
OVERRIDES["merge/scene/LevelUpDlg.csb"]["nodes"]["body/target"].update(
    image="merge/images/ui/UI_icon_exp.png", scale=2.2)
OVERRIDES["merge/scene/LevelUpDlg.csb"]["nodes"]["body/lbl_count"]["z"] = 1
OVERRIDES["merge/scene/AnimalCompletedDlg.csb"] = _celebration([(3, 3)])

# A banner at the top of the screen over the island: no dimming, any touch closes it.
OVERRIDES["merge/scene/NewTaskAlarmDlg.csb"] = {"nodes": {
    "_panel": {"position": [CX, 590], "scale": [1.9, 0.75]},
    "body": BODY,
    "body/_label": {"text": ""},
    "body/lbl_title": dict(position=[CX, 635], **_text(30, "#8a3b12")),
    "body/img_target": _pic(CX - 190, 575, 0.8),
    "body/lbl_content": dict(position=[CX + 40, 590], **_text(24, box=[340, 60])),
    "body/lbl_count": dict(position=[CX + 40, 548], **_text(26)),
}, "fx_target": "body"}

# The caged animal and the key that frees it.
OVERRIDES["merge/scene/AnimalUnlockDlg.csb"] = {"nodes": {
    "_panel": {"position": [CX, 370], "scale": [2.2, 2.0]},
    "title": dict(position=[CX, 530], **_text(42, "#8a3b12")),
    "btn_close": {"position": [CX + 310, 530], "size": [84, 84],
                  "children": [dict(type="Text", name="_x", text="X", position=[42, 42],
                                    font="merge/fonts/Poetsen One.ttf", fontSize=44,
                                    color="#ffffff", hAlign="center", vAlign="center")]},
    "animal": _pic(CX - 130, 360, 1.2),
    "source": _pic(CX + 130, 360, 1.2),
}, "after": [dict(type="Text", name="_arrow", text="<", position=[CX, 360],
                  font="merge/fonts/Poetsen One.ttf", fontSize=64, color="#8a3b12",
                  hAlign="center", vAlign="center")]}

# Before and after a castle's new star, side by side, the continue button at the foot.
# Each panel: the castle, its stars, its magic bonus and the output of a cycle.
STAR = "merge/images/ui/UI_icon_exp.png"


def _star_panel(x):
    nodes = {"": {"position": [x, 150], "size": [540, 440]}, "/_label": {"text": ""},
             "/target": _pic(270, 320, 1.1),
             "/lbl_percent": dict(position=[270, 140], **_text(28, "#2f7a1f"))}
    for i in (1, 2, 3):
        nodes["/star%d" % i] = dict(_pic(270 + (i - 2) * 70, 195, 0.6), image=STAR)
        nodes["/res%d" % i] = {"position": [45 + (i - 1) * 160, 0], "size": [130, 100]}
        nodes["/res%d/_label" % i] = {"text": ""}
        nodes["/res%d/img" % i] = _pic(65, 62, 0.7)
        nodes["/res%d/lbl_cnt" % i] = dict(position=[65, 12], **_text(24))
    nodes["/res1/img"]["image"] = "merge/images/ui/UI_icon_gold.png"
    nodes["/res2/img"]["image"] = "merge/images/ui/UI_icon_Diamonds.png"
    return nodes


_starup = {
    "_panel": {"position": [CX, 360], "scale": [3.9, 3.4]},
    "title": dict(position=[CX, 640], **_text(44, "#8a3b12")),
    "btn_click": {"position": [CX, 85], "size": [420, 84], "children": None},
    "continue": dict(position=[CX, 85], z=1, **_text(30, "#ffffff")),
}
for _name, _x in (("1", 80), ("2", 660)):
    for _k, _v in _star_panel(_x).items():
        _starup[_name + _k] = _v
OVERRIDES["merge/scene/StarUpDlg.csb"] = {"nodes": _starup, "after": [
    dict(type="Text", name="_arrow", text=">", position=[CX, 470],
         font="merge/fonts/Poetsen One.ttf", fontSize=64, color="#8a3b12",
         hAlign="center", vAlign="center")]}

# A castle just built: its picture and star reward, particles around the panel.
OVERRIDES["merge/scene/CastleCompletedDlg.csb"] = dict(
    _celebration([(3, 3)], picture="target"), fx_target="body")
for _name, _pos in (("p2", [CX - 300, 520]), ("p3", [CX + 300, 520]), ("p4", [CX, 600])):
    OVERRIDES["merge/scene/CastleCompletedDlg.csb"]["nodes"][_name] = {
        "position": _pos, "children": None}


def _speech(left):
    """The speech box along the foot of the screen, the head at its outer end; the whole
    box is the button that moves the story on."""
    head_x = 150 if left else W - 150
    text_x = 760 if left else 520
    name_x = 380 if left else W - 380
    return {"nodes": {
        "_panel": {"position": [CX, 130], "scale": [3.85, 1.15]},
        "btn_click": {"position": [CX, 130], "size": [1230, 230], "opacity": 0, "z": 0,
                      "children": None},
        "img_animal": dict(_pic(head_x, 150, 1.3), z=1),
        "name": dict(position=[name_x, 205], z=1, **_text(32, "#8a3b12")),
        "saying": dict(position=[text_x, 120], z=1, **_text(28, box=[820, 130])),
    }}


OVERRIDES["merge/scene/DialogLeftDlg.csb"] = _speech(True)
OVERRIDES["merge/scene/DialogRightDlg.csb"] = _speech(False)
