"""Layout of the lottery wheel, the sign-in calendar and the collection book. The wheel's and
the calendar's prizes are static art of the files (the code only greys, lights and marks
them); the book's entries are placed by the code on the animal page and here on the others."""

import manifest as M

CX = 640
UI = "merge/images/ui/"
PIC = "merge/images/atlas_ui/"
GOLD, DIAMOND, ENERGY = UI + "UI_icon_gold.png", UI + "UI_icon_Diamonds.png", UI + "UI_icon_power.png"

OVERRIDES = {}


def _text(size, colour="#4a2c12", **more):
    return dict(fontSize=size, color=colour, **more)


def _pic(image, x, y, scale=1.0):
    return {"image": image, "position": [x, y], "scale": scale, "children": None}


def _item(kind, level):
    return PIC + "UI_pic_%s_%d.png" % (kind, level)


# ---- lottery: eight slots round the buttons, prizes in slot order ----
LOTTERY_PRIZES = [  # picture, amount shown ("" for one board item)
    (_item("Treasure", 3), ""), (_item("Gold", 5), ""), (GOLD, "150"), (GOLD, "200"),
    (_item("Treasure", 4), ""), (ENERGY, "70"), (_item("Diamonds", 4), ""),
    (_item("Magicball", 3), ""),
]
_SLOT_AT = [(-300, 150), (-100, 150), (100, 150), (300, 150),
            (300, -40), (100, -40), (-100, -40), (-300, -40)]

lottery = {
    "_panel": {"position": [CX, 360], "scale": [3.2, 3.1]},
    "btn_close": {"position": [CX + 470, 630]},
    "bubble_pos": {"position": [CX, 360], "size": [0, 0], "children": None},
    "label_ads": {"position": [CX - 100, 120], "size": [200, 40]},
    "footer": {"position": [CX - 160, 95], "size": [320, 40]},
    "footer/lbl_time": dict(position=[160, 20], **_text(24)),
    "btn_free": {"position": [CX - 260, 180]},
    "btn_claim": {"position": [CX, 180]},
    "btn_diamond": {"position": [CX + 260, 180]},
    # The price is the file's, as the title is.
    "btn_diamond/lbl": {"text": "30", "fontSize": 30},
}
for i, ((image, amount), (dx, dy)) in enumerate(zip(LOTTERY_PRIZES, _SLOT_AT)):
    p = str(i + 1)
    lottery[p] = {"position": [CX + dx - 85, 400 + dy - 80], "size": [170, 160]}
    lottery[p + "/img"] = _pic(image, 85, 88, 0.9)
    # The running light frames the slot from behind; the won sign ticks it over the prize.
    lottery[p + "/img_lucky"] = _pic(M.AUTO_BOX, 85, 80, [1.1, 2.8])
    lottery[p + "/img_lucky"]["z"] = -1
    lottery[p + "/img_luckdraw"] = _pic(M.AUTO_CHECK, 85, 88, 1.6)
    lottery[p + "/img_luckdraw"]["z"] = 2
    lottery[p + "/_label"] = {"text": amount, "position": [85, 22], "fontSize": 26}
OVERRIDES["merge/scene/LotteryDlg.csb"] = {
    "nodes": lottery,
    "after": [dict(type="Text", name="_title", text="Lucky Draw", font="merge/fonts/Poetsen One.ttf",
                   fontSize=40, color="#8a3b12", position=[CX, 640])]}

# ---- sign-in: fifteen rows in a scroll view, each with its day's rewards ----
SIGN_IN_DAYS = [  # (picture, amount) per reward; unused images are hidden
    [(GOLD, 50)], [(DIAMOND, 25), (_item("Treasure", 4), 1)],
    [(GOLD, 150), (_item("Diamonds", 3), 1)], [(DIAMOND, 30), (_item("Gold", 4), 1)],
    [(GOLD, 250), (_item("Diamonds", 4), 1)], [(DIAMOND, 35), (_item("Gold", 5), 1)],
    [(_item("Gold", 6), 1), (_item("Diamonds", 5), 1), (_item("Treasure", 4), 1)],
    [(GOLD, 350)], [(GOLD, 400), (_item("Gold", 4), 1)], [(GOLD, 450)],
    [(DIAMOND, 50), (_item("Treasure", 4), 1)], [(GOLD, 500)], [(GOLD, 550)],
    [(GOLD, 600), (_item("Gold", 5), 1)],
    [(DIAMOND, 100), (_item("Diamonds", 5), 1), (_item("Treasure", 4), 1)],
]
ROW_H = 110
SV_W, SV_H = 700, 440
sign = {
    "_panel": {"position": [CX, 360], "scale": [2.8, 3.2]},
    "title": dict(position=[CX, 640], **_text(40, "#8a3b12")),
    "btn_close": {"position": [CX + 380, 630]},
    "bubble_pos": {"position": [CX, 360], "size": [0, 0], "children": None},
    "scroll": {"position": [CX - SV_W / 2, 120], "size": [SV_W, SV_H],
               "innerSize": [SV_W, ROW_H * 15 + 20]},
}
for d, rewards in enumerate(SIGN_IN_DAYS):
    p = "scroll/%d" % (d + 1)
    # Day 1 at the top of the inner container.
    sign[p] = {"position": [10, ROW_H * (14 - d) + 10], "size": [SV_W - 20, ROW_H - 10]}
    sign[p + "/_label"] = {"text": "Day %d" % (d + 1), "position": [60, 50], "fontSize": 24,
                           "color": "#4a2c12"}
    sign[p + "/lbl0"] = dict(position=[570, 50], **_text(24, "#2e7d32"))
    sign[p + "/btn"] = {"position": [570, 50], "scale": 0.8}
    for j in range(3):
        img = p + "/img%d" % (j + 1)
        if j < len(rewards):
            picture, amount = rewards[j]
            sign[img] = _pic(picture, 170 + 120 * j, 58, 0.7)
            sign[img]["children"] = [dict(type="Text", name="_count", text="x%d" % amount,
                                          font="merge/fonts/Poetsen One.ttf", fontSize=24,
                                          color="#4a2c12", position=[60, -10])]
        else:
            sign[img] = {"position": [170 + 120 * j, 58], "visible": False, "children": None}
OVERRIDES["merge/scene/SignInDlg.csb"] = {"nodes": sign}

# ---- collection book: tabs on the left, one page shown at a time ----
PAGE_W, PAGE_H = 550, 440
PAGE_X, PAGE_Y = CX - PAGE_W / 2 + 60, 110
ENTRY_SLOTS = {2: (6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12), 3: (5,) * 11, 4: (7, 7, 5),
               5: (3,) * 11}
SLOT_STEP = 84
book = {
    "_panel": {"position": [CX, 360], "scale": [3.0, 3.3]},
    "root": {"position": [0, 0], "size": [1280, 720]},
    "root/_label": {"text": ""},
    "root/title": dict(position=[CX, 640], **_text(40, "#8a3b12")),
    "root/btn_close": {"position": [CX + 420, 630]},
    "archivebtns": {"position": [PAGE_X - 190, PAGE_Y], "size": [160, PAGE_H]},
}


def _slot(p, x, y):
    book[p] = {"position": [x, y], "size": None}
    book[p + "/_label"] = {"text": ""}
    book[p + "/img"] = _pic(M.AUTO_BOX, 0, 0, 0.45)
    book[p + "/quest"] = {"position": [0, 0], "scale": 0.45, "children": [
        dict(type="Text", name="_q", text="?", font="merge/fonts/Poetsen One.ttf", fontSize=60,
             color="#ffffff", position=[80, 28])]}
    book[p + "/btn"] = {"position": [0, 0], "scale": 0.34}
    book[p + "/lbl"] = dict(position=[0, -36], **_text(14))


for t in range(5):
    p = "archivebtns/%d" % (t + 1)
    book[p] = {"position": [0, PAGE_H - 90 * (t + 1)], "size": [160, 84]}
    book[p + "/_label"] = {"text": ("Animals", "Buildings", "Food", "Treasures", "Resources")[t],
                           "position": [80, 42], "z": 2}
    book[p + "/btn"] = {"position": [80, 42], "scale": 0.7}
    book[p + "/sel"] = {"position": [80, 42], "scale": [1.0, 1.5], "z": -1, "children": None}
    book[p + "/tip"] = {"position": [150, 74], "scale": 0.3, "children": None}

# The animal page: the code places each entry at x 255 and sizes the page.
book["1"] = {"position": [PAGE_X, PAGE_Y], "size": [PAGE_W, PAGE_H], "innerSize": [PAGE_W, PAGE_H]}
for n in range(1, 12):
    e = "1/%d" % n
    book[e] = {"position": [255, 0], "size": None}
    book[e + "/_label"] = {"text": ""}
    for rows in (1, 2, 3):
        panel = "%s/%d" % (e, rows)
        top = (rows - 1) * 50
        book[panel] = {"position": [0, 0], "size": None}
        book[panel + "/_label"] = {"text": ""}
        book[panel + "/picframe"] = {"position": [-200, 0], "size": None}
        book[panel + "/picframe/_label"] = {"text": ""}
        book[panel + "/picframe/img_animal"] = _pic(M.AUTO_BOX, 0, 0, 0.5)
        book[panel + "/picframe/img_tip"] = _pic(M.AUTO_CHECK, 30, 30, 0.5)
        for a in range(1, 8):
            book[panel + "/a%d" % a] = _pic(M.AUTO_BOX, -120 + 40 * a, top + 42, 0.15)
        for k in range(10):
            _slot(panel + "/%d" % (k + 1), -110 + (k % 4) * 95, top - (k // 4) * 100)
    short = e + "/4"
    book[short] = {"position": [0, 0], "size": None}
    book[short + "/_label"] = {"text": ""}
    book[short + "/picframe"] = {"position": [-200, 0], "size": None}
    book[short + "/picframe/_label"] = {"text": ""}
    book[short + "/picframe/img_animal"] = _pic(M.AUTO_BOX, 0, 0, 0.5)
    book[short + "/picframe/lbl"] = dict(position=[230, 0], **_text(18, box=[380, 90]))
    book[short + "/locked"] = {"position": [0, 0], "size": None}
    book[short + "/locked/_label"] = {"text": ""}
    book[short + "/locked/lblstate"] = dict(position=[0, 0], **_text(28, "#7a7a7a"))

# Pages 2 to 5: entries of a title and two rows of six slots, the first entry on top.
for page, slots in ENTRY_SLOTS.items():
    entry_h = 60 + 90 * ((max(slots) + 5) // 6)
    inner_h = entry_h * len(slots) + 20
    book[str(page)] = {"position": [PAGE_X, PAGE_Y], "size": [PAGE_W, PAGE_H],
                       "innerSize": [PAGE_W, inner_h]}
    for n, count in enumerate(slots, 1):
        e = "%d/%d" % (page, n)
        book[e] = {"position": [PAGE_W / 2, inner_h - 10 - entry_h * (n - 1) - entry_h / 2],
                   "size": None}
        book[e + "/_label"] = {"text": ""}
        book[e + "/title"] = dict(position=[0, entry_h / 2 - 22], **_text(22, "#8a3b12"))
        for k in range(count):
            _slot("%s/%d" % (e, k + 1), -210 + (k % 6) * SLOT_STEP,
                  entry_h / 2 - 85 - (k // 6) * 90)
OVERRIDES["merge/scene/ArchiveDlg.csb"] = {"nodes": book}
