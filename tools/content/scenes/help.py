"""Layout of the four help pages of the first run. Pages 1 and 3 are banners at the top of
the screen, clear of the tutorial's keys and cage near the bottom-left, with the key pictures
drawn into the page between their texts; pages 2 and 16 are panels in the middle with their
Continue button."""

W, H = 1280, 720
CX = W / 2
FONT = "merge/fonts/Poetsen One.ttf"
KEY = "merge/images/atlas/1/AlpacaUnlock_1.png"
TOP_KEY = "merge/images/atlas/1/AlpacaUnlock_2.png"
WAND = "merge/images/ui/UI_icon_mine.png"

OVERRIDES = {}


def _text(x, y, size=26, colour="#4a2c12", box=None):
    t = {"position": [x, y], "fontSize": size, "color": colour}
    if box:
        t["size"] = box
    return t


def _picture(name, image, x, y, scale):
    return {"type": "Sprite", "name": name, "image": image, "position": [x, y], "scale": scale}


# Page 1: what to do, then "drag one [key] to the other two [key][key] same items ...".
OVERRIDES["merge/scene/HelpDlg1.csb"] = {"nodes": {
    "_panel": {"position": [CX, 600], "scale": [3.3, 0.95]},
    "line1": _text(CX, 660, 30, "#8a3b12"),
    "line2": _text(330, 600),
    "line3": _text(690, 600),
    "line4": _text(CX, 545),
}, "after": [
    _picture("_key", KEY, 480, 602, 0.45),
    _picture("_key2", KEY, 840, 602, 0.45),
    _picture("_key3", KEY, 920, 602, 0.45),
]}

# Page 2: the adventure in a few words and Continue.
OVERRIDES["merge/scene/HelpDlg2.csb"] = {"nodes": {
    "_panel": {"position": [CX, 360], "scale": [2.3, 1.6]},
    "body": {"position": [0, 0], "size": [W, H]},
    "body/_label": {"text": ""},
    "body/label": _text(CX, 410, 30, box=[620, 160]),
    "body/btn": {"position": [CX, 250], "size": [300, 84]},
    "body/btn/label": _text(150, 42, 30, "#ffffff"),
}}

# Page 3: "Click [top key] to unlock".
OVERRIDES["merge/scene/HelpDlg3.csb"] = {"nodes": {
    "_panel": {"position": [CX, 620], "scale": [1.7, 0.6]},
    "label1": _text(CX - 140, 620, 30),
    "label2": _text(CX + 150, 620, 30),
}, "after": [_picture("_key", TOP_KEY, CX - 20, 624, 0.5)]}

# Page 16: "Clean [wand] find new items" and Continue.
OVERRIDES["merge/scene/HelpDlg4.csb"] = {"nodes": {
    "_panel": {"position": [CX, 360], "scale": [2.0, 1.3]},
    "body": {"position": [0, 0], "size": [W, H]},
    "body/_label": {"text": ""},
    "body/label1": _text(CX - 150, 420, 32),
    "body/label2": _text(CX + 130, 420, 32),
    "body/btn": {"position": [CX, 270], "size": [300, 84]},
    "body/btn/label": _text(150, 42, 30, "#ffffff"),
}, "after": [_picture("_wand", WAND, CX - 40, 424, 0.8)]}
