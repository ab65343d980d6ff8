"""The content inventory as data: every file the game loads, what it must hold, and which
generator makes it. Generators and checks read this module; `build.py --data` also exports
it as manifest.json for the C++ checks.

Node trees are written in the inventory's own notation:
    name:Type{child, child}     Type: N S T B CB LB SL SV P SK(skeleton)
    Target1..4:N{...}           a numbered run of siblings (prefix + 1..4)
    a|b:S                       several siblings of one type
"""

import re

FONT = "merge/fonts/Poetsen One.ttf"
FONT_CJK = "merge/fonts/heiti_s_t.ttc"
BMFONT = "Font/fnt_common.fnt"
FPS = 60

TYPES = {"N", "S", "T", "B", "CB", "LB", "SL", "SV", "P", "SK"}

# Colours 1..6 in the game's order; each has its own candy shape so hue is not the only cue.
CANDY_COLOURS = [
    ("green", "#3cc453", "leaf"),
    ("blue", "#2f8cf0", "drop"),
    ("red", "#ec3b3b", "heart"),
    ("yellow", "#f7c928", "star"),
    ("purple", "#a45ee0", "gem"),
    ("orange", "#f5892a", "circle"),
]


# ---------------------------------------------------------------------------------------
# Tree notation

class TreeError(Exception):
    pass


def parse_tree(text):
    """Returns [(name, type, skeleton or None, children)] from the notation above."""
    s = text.replace("`", "")
    pos = [0]

    def peek():
        while pos[0] < len(s) and s[pos[0]] in " \n\t":
            pos[0] += 1
        return s[pos[0]] if pos[0] < len(s) else ""

    def expect(c):
        if peek() != c:
            raise TreeError("expected %r at %d in %r" % (c, pos[0], text))
        pos[0] += 1

    def names():
        peek()
        m = re.compile(r"[A-Za-z0-9_.|]+").match(s, pos[0])
        if not m:
            raise TreeError("expected a name at %d in %r" % (pos[0], text))
        pos[0] = m.end()
        out = []
        for part in m.group(0).split("|"):
            r = re.fullmatch(r"(.*?)(\d+)\.\.(\d+)", part)
            if r:
                prefix, a, b = r.group(1), int(r.group(2)), int(r.group(3))
                out += ["%s%d" % (prefix, i) for i in range(a, b + 1)]
            else:
                out.append(part)
        return out

    def item_list(close):
        items = []
        while True:
            if peek() == close:
                return items
            ns = names()
            expect(":")
            m = re.compile(r"[A-Z]+").match(s, pos[0])
            if not m or m.group(0) not in TYPES:
                raise TreeError("bad type at %d in %r" % (pos[0], text))
            typ = m.group(0)
            pos[0] = m.end()
            skel = None
            if typ == "SK" and peek() == "(":
                end = s.index(")", pos[0])
                skel = s[pos[0] + 1:end].strip()
                pos[0] = end + 1
            kids = []
            if peek() == "{":
                pos[0] += 1
                kids = item_list("}")
                expect("}")
            for n in ns:
                items.append((n, typ, skel, kids))
            if peek() == ",":
                pos[0] += 1
                continue
            if peek() == close:
                return items
            raise TreeError("expected ',' at %d in %r" % (pos[0], text))

    items = item_list("")
    return items


def flatten(tree, prefix=""):
    """[(path, type, skeleton)] in file order."""
    out = []
    for name, typ, skel, kids in tree:
        path = prefix + name
        out.append((path, typ, skel))
        out += flatten(kids, path + "/")
    return out


# ---------------------------------------------------------------------------------------
# Entries

class Anim:
    """A timeline or skeleton animation. frames: timeline length (scene files);
    seconds: skeleton length. cb: the code waits for its end."""

    def __init__(self, name, length, cb=False, loop=False):
        self.name, self.length, self.cb, self.loop = name, length, cb, loop

    def json(self):
        return {"name": self.name, "length": self.length, "cb": self.cb, "loop": self.loop}


WHOLE = "*whole*"  # the code plays the whole timeline from frame 0 without a name


class Scene:
    def __init__(self, file, tree="", anims=(), need="O", stage=4, root_size=(1280, 720)):
        self.file, self.need, self.stage = file, need, stage
        self.tree_text = tree
        self.tree = parse_tree(tree) if tree else []
        self.anims = list(anims)
        self.root_size = root_size

    def nodes(self):
        return flatten(self.tree)

    def json(self):
        return {"file": self.file, "need": self.need, "stage": self.stage,
                "nodes": [{"path": p, "type": t, "skeleton": k} for p, t, k in self.nodes()],
                "anims": [a.json() for a in self.anims if a.name != WHOLE],
                "whole": [a.json() for a in self.anims if a.name == WHOLE]}


class Skeleton:
    """parts: [(part name, template, params, w, h)]; kind picks the animation recipe."""

    def __init__(self, name, kind, anims, slots=(), covers_screen=False, need="E", stage=4):
        self.name, self.kind, self.anims = name, kind, list(anims)
        self.slots = list(slots)
        self.covers_screen = covers_screen
        self.need, self.stage = need, stage

    def json(self):
        return {"name": self.name, "anims": [a.json() for a in self.anims],
                "slots": self.slots, "coversScreen": self.covers_screen, "need": self.need,
                "stage": self.stage}


class Sheet:
    """A sprite sheet: plist + texture. frames: [(full frame name, art pic)]."""

    def __init__(self, plist, frames, stage=4, loose=True):
        self.plist = plist
        self.frames = frames
        self.stage = stage
        self.loose = loose  # every frame is also written as a loose file

    @property
    def texture(self):
        return self.plist[:-len(".plist")] + ".png"

    def json(self):
        return {"file": self.plist, "texture": self.texture,
                "frames": [f for f, _ in self.frames], "stage": self.stage}


def art(template, w, h, **params):
    """An art pic: a template name from art.py, the picture size and its parameters."""
    d = {"template": template, "w": w, "h": h}
    d.update(params)
    return d


# Pictures whose content is a word or a number (frame or part name -> why): only these may
# be drawn by the labelled template. Everything else a player sees is drawn; standins.py
# lists what is not.
TEXT_FRAMES = {
    "images/plist/UI/play_button.png": "the start button's word",
    "plate": "the game's name on the title logo (skeleton fengmian_logo)",
}


def label(text, w, h, colour="#8a7fd6", shape="box"):
    """A legible labelled placeholder for what is not drawn yet."""
    return art("placeholder", w, h, text=text, colour=colour, shape=shape)


# ---------------------------------------------------------------------------------------
# Pictures shared by the automatic scene layout (loose files, also a sheet for batching)

UI = "images/plist/UI/"
AUTO_BUTTON = UI + "auto_button.png"
AUTO_PANEL = UI + "auto_panel.png"
AUTO_BOX = UI + "auto_box.png"
AUTO_BAR = UI + "auto_bar.png"
AUTO_BAR_BG = UI + "auto_bar_bg.png"
AUTO_CHECK_BG = UI + "auto_check_bg.png"
AUTO_CHECK = UI + "auto_check.png"
AUTO_BALL = UI + "auto_ball.png"

# ---------------------------------------------------------------------------------------
# Scene files

SCENES = [
    # Stage 1: splash and start screen.
    Scene("dialog/SplashScene.csb", "loadingbar:LB, Image_2:S", need="E", stage=1),
    Scene("dialog/FirstScene_0.csb", "btnPlay:B",
          anims=[Anim("active", 40, cb=True), Anim("last", 120, loop=True)], need="E", stage=1),
    Scene("effect/plane_flying.csb", "smoke:P, body:S", anims=[Anim(WHOLE, 36, loop=True)],
          need="E", stage=1),
    Scene("effect/explode_bomb_new.csb", "candy:S", anims=[Anim(WHOLE, 30)], need="E", stage=1),

    # Match-3 HUD and dialogs.
    Scene("dialog/GameScene.csb",
          "bg:S, top_bar:N{lbl_level:T, lbl_move:T, score_bar:N{sprite:S}, lbl_score:T,"
          " star_undone1..3:S, star_done1..3:S,"
          " TargetNodeBox:N{Target1..4:N{centerCandy:S, lbl_count:T, mark_done:S, mark_fail:S}}},"
          " bottom_bar:N{booster1..4:N{btn:B{icon:S, selected:S, lbl_count:T}}, btn_setting:B},"
          " btn_skip:B", need="E"),
    Scene("dialog/TutorialDlg.csb",
          "label_bg:N{btn_skip:B, Node_1:SK(mascot), label:T, img_continue:S}, anchor_bottom:N",
          need="E"),
    Scene("dialog/LevelTaskDlg.csb",
          "Node_1:SK(mascot), Text_1:T,"
          " targetBoxNode:N{task1..4:N{centerCandy:S, lbl_count:T, mark_done:S, mark_fail:S}}",
          need="E"),
    Scene("dialog/PauseDlg.csb",
          "Text_21:T, btnReturn:B{label:T}, btnContinue:B{label:T}, btn_close:B, chk_music:CB,"
          " chk_effect:CB", need="E"),
    Scene("dialog/RateDlg.csb",
          "ui:N{btn_close:B, btn_rate:B, btn_no:B, rewardNode:T, Node_1:SK(mascot)}", need="E",
          stage=3),
]

import inventory_scenes  # noqa: E402  (the rest of the scene files; it uses the classes above)

SCENES += inventory_scenes.SCENES

# ---------------------------------------------------------------------------------------
# Skeletons

SKELETONS = [
    Skeleton("loading", "curtain", [Anim("show_1", 0.5, cb=True), Anim("show_2", 0.5, cb=True)],
             covers_screen=True, stage=1),
    Skeleton("fengmian_logo", "logo", [Anim("start", 2.0, loop=True)], need="E*", stage=1),
    Skeleton("hengxiao", "beam", [Anim("block_%d" % i, 0.5) for i in range(6)], need="E*",
             stage=1),
    Skeleton("mascot", "mascot", [Anim("idle", 1.5, cb=True, loop=True)], stage=4),
]

# ---------------------------------------------------------------------------------------
# Sprite sheets of the splash (match-3 mode), in load order


def piece(kind, w=75, h=75, **params):
    """A match-3 drawing of art_match.py at its frame's size."""
    return art("piece", w, h, kind=kind, **params)


def _candy_frames():
    p = "images/plist/img_candy/"
    f = []
    for i in range(6):
        name, colour, shape = CANDY_COLOURS[i]
        f.append((p + "block_bomb_%d.png" % i, art("candy", 75, 75, shape=shape, colour=colour,
                                                     mark="bomb")))
        f.append((p + "plane%d.png" % (i + 1), art("candy", 75, 75, shape=shape, colour=colour,
                                                     mark="plane")))
        f.append((p + "pot-%d.png" % i, piece("jar", colour=colour)))
        f.append((p + "box_1-color_%d.png" % i, piece("cbox", colour=colour)))
        f.append((p + "book_%d.png" % i, piece("book", colour=colour)))
        f.append((p + "padlock/ColorLock_%d.png" % (i + 1), piece("padlock", 90, 90,
                                                                  colour=colour)))
        f.append(("temp/pencil/pencil_%d.png" % i, piece("pencil", 40, 75, colour=colour)))
    for n, kind, params in [
            ("pot-normal", "jar", {}), ("mbox_4", "stone", {}), ("mbox_3", "tile", {}),
            ("box_4", "ironbox", {}), ("nachimpan", "compass", {}), ("letter0", "letter", {}),
            ("lava", "lava", {}), ("mirror", "mirror", {}), ("bear", "bear", {}),
            ("key", "key", {}), ("glod_bar", "goldbar", {}), ("tile_roll", "roll", {}),
            ("tile_roll_2", "roll", {"up": True}), ("move_arrow", "arrow", {}),
            ("fire_flame", "flame", {}), ("Oven_ball", "crystalball", {})]:
        f.append((p + n + ".png", piece(kind, **params)))
    for stem, kind in [("box_", "wbox"), ("letter", "letter"), ("bear_", "bear"),
                       ("jelly_", "jelly"), ("ice_cookie_", "icecookie"), ("ice_", "ice"),
                       ("prison_", "wire")]:
        for k in range(1, 4):
            f.append((p + "%s%d.png" % (stem, k), piece(kind, layer=k)))
    for d in ["Right", "Left", "Down", "Up"]:
        f.append((p + "tile_move%s.png" % d, art("arrow", 75, 75, dir=d.lower())))
        f.append((p + "tile_move%s_2.png" % d, art("arrow", 75, 75, dir=d.lower(), belt=True)))
    for c in ["TL", "BL", "BR", "TR"]:
        f.append((p + "tile_movecorner_%s_2.png" % c, piece("conveyor", corner=c)))
    for c in ["TR", "BR", "BL", "TL"]:
        for v in ["up", "down"]:
            f.append((p + "tile_movecorner_%s_%s.png" % (c, v),
                      piece("conveyor_turn", corner=c, way=v)))
    return f


# Goal icon -> (drawing, parameters): the piece the goal counts, on the goal plate.
_TARGETS = ["transparent_candy_sprite"] + ["mission-block_%d" % i for i in range(6)] + [
    "Mission_Line", "Mission_Bomb", "rainbow_bomb", "mission-pot_normal", "mission-escape1",
    "mission-escape2", "mission-box", "mission-color_box", "mission-fireflame", "key",
    "nachimpan", "mission-crown", "letter0", "Oven_ball", "mission-iron_box", "mission-lava",
    "mission-bear", "mission-lamp", "button", "mission-goldbar", "mission-escape-big",
    "book_one", "mission-umbrella", "mission-ground", "mission-tile", "mission-jelly",
    "mission-prison_1", "mission-ice", "fan", "target_phone", "pencil", "note", "watch",
    "puzzle", "fish", "mouse"]
_RED = CANDY_COLOURS[2]
GOAL_DRAWINGS = {
    "Mission_Line": ("candy", dict(colour=_RED[1], shape=_RED[2], mark="line")),
    "Mission_Bomb": ("candy", dict(colour=_RED[1], shape=_RED[2], mark="bomb")),
    "rainbow_bomb": ("rainbow", {}), "mission-pot_normal": ("jar", {}),
    "mission-escape1": ("drop", dict(variant=1)), "mission-escape2": ("drop", dict(variant=2)),
    "mission-box": ("wbox", dict(layer=1)), "mission-color_box": ("cbox", dict(colour="#f5892a")),
    "mission-fireflame": ("flame", {}), "key": ("key", {}), "nachimpan": ("compass", {}),
    "mission-crown": ("crown", {}), "letter0": ("letter", {}), "Oven_ball": ("crystalball", {}),
    "mission-iron_box": ("ironbox", {}), "mission-lava": ("lava", {}),
    "mission-bear": ("bear", {}), "mission-lamp": ("lamp", {}), "button": ("button", {}),
    "mission-goldbar": ("goldbar", {}), "mission-escape-big": ("bigcup", {}),
    "book_one": ("book", dict(colour="#2f8cf0")), "mission-umbrella": ("umbrella", {}),
    "mission-ground": ("ground", dict(layer=1)), "mission-tile": ("tile", {}),
    "mission-jelly": ("jelly", dict(layer=1)), "mission-prison_1": ("wire", dict(layer=1)),
    "mission-ice": ("ice", dict(layer=1)), "fan": ("fan", {}), "target_phone": ("telephone", {}),
    "pencil": ("pencil", dict(colour="#f7c928")), "note": ("note", {}), "watch": ("watch", {}),
    "puzzle": ("puzzle", {}), "fish": ("fish", {}), "mouse": ("mouse", {}),
}


def _target_frames():
    p = "images/plist/img_target/"
    out = []
    for i, n in enumerate(_TARGETS):
        if 1 <= i <= 6:
            _, colour, shape = CANDY_COLOURS[i - 1]
            a = art("candy", 75, 75, shape=shape, colour=colour)
        elif i == 0:
            a = art("blank", 75, 75)
        else:
            kind, params = GOAL_DRAWINGS[n]
            a = art("goal", 75, 75, kind=kind, **params)
        out.append((p + n + ".png", a))
    return out


def _tex_map_frames():
    p = "images/plist/tex_map/"
    out = [(p + "map_cell_1.png", art("cell", 86, 100, colour="#3b4f8f")),
           (p + "map_cell_2.png", art("cell", 86, 100, colour="#4a60a8")),
           (p + "tile_warp_1.png", piece("warp", 75, 40, way="out")),
           (p + "tile_warp_2.png", piece("warp", 75, 40, way="in"))]
    # The outline pieces at the sizes BorderCell lays them out in its 86 x 100 drawing space:
    # centre 40 x 40, top and bottom 40 x 30, sides 23 x 40, corners 23 x 30; an inner corner
    # reaches 17 and 10 points into its neighbours, so it is 40 x 40.
    sizes = {5: (40, 40), 8: (40, 30), 2: (40, 30), 4: (23, 40), 6: (23, 40)}
    for i in range(1, 10):
        w, h = sizes.get(i, (23, 30))
        out.append((p + "borders_%d.png" % i, art("border", w, h, part=i)))
    for i in (1, 3, 7, 9):
        out.append((p + "interior_borders_%d.png" % i, art("border", 40, 40, part=10 + i)))
    out += [(p + "cross_border_1.png", art("border", 23, 30, part=21)),
            (p + "cross_border_2.png", art("border", 23, 30, part=22))]
    return out


BOOSTERS = [("Item_1", "hammer"), ("Item_2", "cross"), ("Item_line", "line"), ("Item_3", "bomb")]

SHEETS = [
    Sheet("images/plist/img_atlas2.plist",
          [("images/plist/img_atlas2/%s.png" % n, art("goal", 90, 90, kind=t))
           for n, t in BOOSTERS] +
          [("images/plist/img_atlas2/%s_1.png" % n, art("goal", 120, 120, kind=t))
           for n, t in [("Item_1", "hammer"), ("Item_2", "cross"), ("Item_4", "bomb"),
                        ("Item_3", "rainbow")]], stage=1),
    Sheet("images/plist/img_candy.plist", _candy_frames(), stage=1),
    Sheet("images/plist/img_target.plist", _target_frames(), stage=1),
    Sheet("images/plist/img_effect.plist",
          [("images/plist/img_effect/star.png", art("star", 48, 48, colour="#ffe066")),
           ("images/plist/img_effect/glow.png", art("dot", 64, 64, colour="#ffffff")),
           ("images/plist/img_effect/smoke.png", art("dot", 32, 32, colour="#dddddd"))] +
          # Pale so a node's colour tints them; the effect files build their effects of these.
          [("images/plist/img_effect/fx_%s.png" % k, art("fx", w, h, kind=k, colour=c))
           for k, w, h, c in (("burst", 128, 128, "#fff1b0"), ("spark", 48, 48, "#fff6d0"),
                              ("ring", 128, 128, "#fff6d0"), ("beam", 256, 40, "#fff1b0"),
                              ("shard", 32, 32, "#f2f2f2"), ("dust", 64, 64, "#f4ead8"),
                              ("ray", 64, 128, "#fff6d0"))] +
          [("images/plist/img_effect/fx_hammer.png", art("piece", 96, 96, kind="hammer")),
           ("images/plist/img_effect/fx_chain_link.png", art("piece", 90, 36, kind="chainlink")),
           # Parts of pieces, tinted by their nodes: count lights, planks and caps, puzzle parts.
           ("images/plist/img_effect/fx_pip.png", art("fx", 16, 16, kind="pip")),
           ("images/plist/img_effect/fx_bar.png", art("fx", 64, 16, kind="bar")),
           ("images/plist/img_effect/fx_puzzle_part.png", art("piece", 75, 75, kind="puzzle",
                                                              colour="#f4f4f4"))],
          stage=1),
    Sheet("images/plist/img_mapnav.plist",
          [("images/plist/img_mapnav/pin.png", piece("pin", 48, 48))], stage=1),
    Sheet("images/plist/map.plist", [("images/plist/map/dot.png", art("dot", 16, 16,
                                                                     colour="#ffffff"))], stage=1),
    Sheet("images/plist/img_tex_map.plist", _tex_map_frames(), stage=1),
    Sheet("images/plist/img_UI.plist",
          [(UI + "tutorial_mask.png", art("mask", 122, 122)),
           (UI + "UI_Background_plate_55.png", art("panel", 120, 150, colour="#f3d9a4")),
           (AUTO_BUTTON, art("button", 220, 84, colour="#52b947")),
           (AUTO_PANEL, art("panel", 320, 200, colour="#f3d9a4")),
           (AUTO_BOX, art("frame", 160, 56)),
           (AUTO_BAR_BG, art("bar", 400, 36, colour="#5a3b22", fill=False)),
           (AUTO_BAR, art("bar", 400, 36, colour="#ffcc33", fill=True)),
           (AUTO_CHECK_BG, art("check", 56, 56, on=False)),
           (AUTO_CHECK, art("check", 56, 56, on=True)),
           (AUTO_BALL, art("dot", 40, 40, colour="#ffffff")),
           (UI + "play_button.png", art("button", 320, 120, colour="#52b947", text="PLAY"))],
          stage=1),
    Sheet("images/img_new.plist",
          [("images/new/StartItem_%d.png" % (i + 1), art("goal", 90, 90, kind=t))
           for i, t in enumerate(["plane", "rocket", "bomb"])], stage=1),
]

# ---------------------------------------------------------------------------------------
# Loose pictures (full path -> art pic)

LOOSE = {
    "images/touch.png": art("dot", 48, 48, colour="#fff6c8"),
    "images/splash_bg.png": art("splash", 1280, 720),
    "images/start_bg.png": art("startpanel", 1280, 720),
    "effect/particle/dot.png": art("dot", 32, 32, colour="#ffffff"),
    "effect/particle/spark.png": art("star", 32, 32, colour="#ffffff"),
}

# ---------------------------------------------------------------------------------------
# Particles: (file, texture relative to the plist, recipe)

PARTICLES = [
    ("effect/particle/particle_die_normal_candy.plist", "dot.png",
     dict(count=24, duration=0.25, life=0.5, speed=260, size=20, end_size=4,
          colour=(1, 1, 1, 1), end_colour=(1, 1, 1, 0), gravity=(0, -600), spread=360), 1),
    ("effect/particle/dust_show1.plist", "dot.png",
     dict(count=30, duration=0.3, life=0.6, speed=120, size=26, end_size=8,
          colour=(0.95, 0.9, 0.8, 0.9), end_colour=(0.9, 0.85, 0.7, 0), gravity=(0, 0),
          spread=360), 4),
    ("effect/particle/bonus_flying.plist", "spark.png",
     dict(count=60, duration=-1, life=0.4, speed=40, size=24, end_size=2,
          colour=(1, 0.9, 0.4, 1), end_colour=(1, 0.5, 0.1, 0), gravity=(0, 0), spread=360), 4),
    ("effect/particle/bonus_convert.plist", "spark.png",
     dict(count=40, duration=0.3, life=0.5, speed=180, size=22, end_size=2,
          colour=(1, 1, 0.6, 1), end_colour=(1, 0.6, 0.2, 0), gravity=(0, 0), spread=360), 4),
    ("effect/particle/smoke.plist", "dot.png",
     dict(count=40, duration=-1, life=0.5, speed=60, size=30, end_size=6,
          colour=(0.9, 0.9, 0.9, 0.8), end_colour=(0.8, 0.8, 0.8, 0), gravity=(0, 0),
          spread=40, angle=270), 1),
]

# ---------------------------------------------------------------------------------------
# Sounds: id -> file (ids 0 and 51 share a file); the two music loops

_SOUND_ROWS = [
    ("music/", ["Click-Button.mp3"]),
    ("merge/sounds/", ["animal_lock.mp3", "animal_unlock.mp3", "bubble_click.mp3",
                       "bubble_create.mp3", "build_done.mp3", "build_levelup.mp3", "build_xp.mp3",
                       "dandelion.mp3", "food_create.mp3", "food_get.mp3", "magic.mp3",
                       "merge.mp3"]),
    ("merge/sounds/", ["mine.mp3", "mine_done.mp3", "open_box.mp3", "thunder.mp3",
                       "tile_click.mp3", "tile_move.mp3", "walk.mp3", "witch_attack.mp3",
                       "witch_attacked.mp3", "witch_come.mp3", "witch_dead.mp3",
                       "witch_shock.mp3"]),
    ("music/", ["Break-BigStar.mp3", "Break-Block.mp3", "Break-Bomb.mp3", "Break-BookBox.mp3",
                "Break-Box.mp3", "Break-Bubble.mp3", "Break-Crown.mp3", "Break-FindTile.mp3",
                "Break-GoldBox.mp3", "Break-Ice.mp3", "Break-Jar.mp3", "Break-KeyBag.mp3"]),
    ("music/", ["Break-Lava.mp3", "Break-Line.mp3", "Break-Line3.mp3", "Break-MBox.mp3",
                "Break-OpenableBox.mp3", "Break-Orb.mp3", "Break-Poison.mp3",
                "Break-Reverse.mp3", "Break-Rope.mp3", "Break-Star.mp3", "Break-TimeBomb.mp3",
                "Break-Torch.mp3"]),
    ("music/", ["Change-Item.mp3", "Change-Star.mp3", "Click-Button.mp3", "EndMove-Block.mp3",
                "Fly.mp3", "Pop-5Move.mp3", "Pop-BonusTime.mp3", "Pop-Common.mp3",
                "Pop-Complete.mp3", "Pop-DailyBonus.mp3", "Pop-Failed.mp3", "Pop-GetItem.mp3"]),
    ("music/", ["Pop-Goal.mp3", "Pop-Shuffling.mp3", "Show-Star.mp3", "Star-Rating1.mp3",
                "Star-Rating2.mp3", "Star-Rating3.mp3", "Swap-Block.mp3", "Mouse-Steal.mp3",
                "Mission-Pop.mp3", "Mission-Drop.mp3", "Mission-Get.mp3"]),
    ("music/", ["PaperPlaneFly.ogg", "PaperPlaneHit.ogg", "BoosterUse.ogg",
                "Obstacle_Mouse_Move.mp3", "Obstacle_Box_Decrease.mp3",
                "Telephone_activate.mp3"]),
]
SOUND_EFFECTS = [folder + f for folder, files in _SOUND_ROWS for f in files]  # by id 0..77
MUSIC = [("merge/sounds/main.ogg", "calm"), ("music/music_game.mp3", "brisk")]


def sound_files():
    seen, out = set(), []
    for f in SOUND_EFFECTS:
        if f not in seen:
            seen.add(f)
            out.append(f)
    return out + [m for m, _ in MUSIC]


# ---------------------------------------------------------------------------------------
# Fonts: game name -> (Debian file, licence file, package)

FONTS = {
    FONT: ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
           "/usr/share/doc/fonts-dejavu-core/copyright", "fonts-dejavu-core"),
    FONT_CJK: ("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
               "/usr/share/doc/fonts-wqy-zenhei/copyright", "fonts-wqy-zenhei"),
}

BMFONT_CHARS = "0123456789,+x"

# Committed files made by the other generators, checked here for existence.
LEVELS_LIST = "level/levels.txt"
MAP = "merge/map.txt"
TEXT_FILES = ["merge/texts/%s.xml" % l for l in ["en", "jp", "de", "fr", "cn", "ko", "es"]]


PARTICLES += [
    ("merge/effects/particles/lotterychecked.plist", "dot.png",
     dict(count=50, duration=-1, life=0.8, speed=90, size=28, end_size=4,
          colour=(1, 0.95, 0.5, 1), end_colour=(1, 0.7, 0.2, 0), gravity=(0, 0), spread=360), 3),
    ("merge/images/bonustrail_0.plist", "bonustrail.png",
     dict(count=12, duration=0.05, life=0.35, speed=20, size=30, end_size=4,
          colour=(0.8, 0.6, 1, 1), end_colour=(0.6, 0.3, 1, 0), gravity=(0, 0), spread=360), 2),
]
LOOSE.update({
    "merge/effects/particles/dot.png": art("dot", 32, 32, colour="#ffffff"),
    "merge/images/bonustrail.png": art("dot", 32, 32, colour="#ffffff"),
})
# Break particles of the match pieces: candy deaths by colour, then blockers.
for _i, (_n, _c, _shape) in enumerate(CANDY_COLOURS):
    LOOSE["images/particlePieces/mission - block_%d.png" % _i] = art("candy", 32, 32, shape=_shape,
                                                                     colour=_c)
    LOOSE["images/particlePieces/par_jar_%d.png" % _i] = art("dot", 24, 24, colour=_c)
    LOOSE["images/particlePieces/par_box_%d.png" % _i] = art("dot", 24, 24, colour=_c)
for _n, _c in (("wired", "#9e9e9e"), ("ice_oven", "#b3e5fc"), ("par_jar_nor", "#e0e0e0"),
               ("par_box_nor", "#a1887f"), ("letter1", "#fff3e0"), ("letter2", "#ffe0b2"),
               ("letter3", "#ffcc80"), ("crown", "#ffd54f"), ("Par_Lava_break", "#ff7043")):
    LOOSE["images/particlePieces/%s.png" % _n] = art("dot", 24, 24, colour=_c)

# The sea shimmer: light added where two slow waves cross (the tile itself is black).
SHADERS = {
    "merge/images/bg/Water1.fsh": """precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D u_texture;
uniform float time;

void main() {
    vec4 c = texture2D(u_texture, v_texCoord) * v_color;
    // Drawn additively over the sea, where black adds nothing: the shimmer is the light
    // added here, where two crossing waves meet in small travelling patches.
    float a = sin(time * 1.3 + v_texCoord.x * 18.0 + v_texCoord.y * 11.0);
    float b = sin(time * 0.9 - v_texCoord.x * 7.0 + v_texCoord.y * 23.0);
    float glint = smoothstep(0.55, 1.0, a * b);
    gl_FragColor = vec4(c.rgb + vec3(0.10, 0.13, 0.16) * glint, c.a);
}
""",
}

# Level backgrounds (by level number, a new one every 20 levels), written as real JPEG.
JPEGS = {"images/background/bg_%d.jpg" % i: art("backdrop", 1280, 720, index=i)
         for i in range(1, 6)}


def _piece_frames():
    import os
    import runpy
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "scenes", "pieces.py")
    return runpy.run_path(path)["piece_frames"]()


# The piece pictures the piece files show (scenes/pieces.py) join the effect sheet.
next(s for s in SHEETS if s.plist == "images/plist/img_effect.plist").frames += _piece_frames()

import inventory_merge  # noqa: E402  (merge sheets, skeletons and pictures)

SHEETS += inventory_merge.SHEETS
LOOSE.update(inventory_merge.LOOSE)
SKELETONS += inventory_merge.SKELETONS


def export():
    """The inventory as plain data for checks written in other languages."""
    return {
        "scenes": [s.json() for s in SCENES],
        "skeletons": [k.json() for k in SKELETONS],
        "sheets": [s.json() for s in SHEETS],
        "loose": sorted(LOOSE),
        "particles": [{"file": f, "texture": t, "finite": r["duration"] > 0, "stage": st}
                      for f, t, r, st in PARTICLES],
        "soundEffects": SOUND_EFFECTS,
        "music": [m for m, _ in MUSIC],
        "fonts": sorted(FONTS),
        "bmfont": {"file": BMFONT, "chars": BMFONT_CHARS},
        "texts": TEXT_FILES,
        "shaders": sorted(SHADERS),
        "keys": sorted({k for group in __import__("keys").KEYS.values() for k in group}),
        "levels": LEVELS_LIST,
        "map": MAP,
    }
