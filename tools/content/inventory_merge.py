"""The merge mode's sheets, skeletons and loose pictures (chain table of the inventory)."""

from manifest import Anim, Sheet, Skeleton, art, label

# c: (animal N, key top level K, castle level C, stems R, T, U, H)
CHAINS = {
    1: ("Alpaca", 2, 6, "Grass", "Paddy", "Magickey", "Violet"),
    2: ("Sloth", 4, 7, "Tree", "Apple", "ManaPotion", "Wood"),
    3: ("Parrot", 5, 8, "ParrotResources", "ParrotFood", "ParrotUnlock", "ParrotHouse"),
    4: ("Squirrel", 6, 9, "SquirrelResources", "SquirrelFood", "SquirrelUnlock", "SquirrelHouse"),
    5: ("Ostrich", 7, 9, "OstrichResources", "OstrichFood", "OstrichUnlock", "OstrichHouse"),
    6: ("Panda", 8, 10, "PandaResources", "PandaFood", "PandaUnlock", "Pandahouse"),
    7: ("Penguin", 8, 10, "PenguinResources", "PenguinFood", "PenguinUnlock", "Penguinhouse"),
    8: ("Elk", 9, 11, "ElkResources", "ElkFood", "ElkUnlock", "Elkhouse"),
    9: ("Dinosaur", 9, 11, "DinosaurResources", "DinosaurFood", "DinosaurUnlock", "Dinosaurhouse"),
    10: ("Butterfly", 10, 12, "ButterflyResource", "ButterflyFood", "ButterflyUnlock",
         "ButterflyHouse"),
    11: ("Unicorn", 10, 12, "UnicornResource", "UnicornFood", "UnicornUnlock", "UnicornHouse"),
}
# One hue per chain, so a chain's items read as a family on the board.
CHAIN_COLOURS = ["#e9a13b", "#7bbf3a", "#3aa7e0", "#c0703a", "#9a8f85", "#53b36b", "#7fd3f0",
                 "#3b8a5a", "#d0503a", "#e070c0", "#b48cf0"]
ANIMAL_SKELETONS = ["Koala", "parrot", "Baboon", "Alpaca", "panda", "Flamingo", "penguin",
                    "Polar bear", "chimpanzee", "Butterfly", "Unicorn"]

W, H = 200, 120  # board art space of one cell


def item(kind, level, colour, text, w=W, h=H, top=None):
    return art("item", w, h, kind=kind, level=level, colour=colour, text=text, top=top)


def _atlas_frames():
    p = "merge/images/atlas/"
    out = []
    for c, (n, k, castle, _r, _t, _u, _h) in sorted(CHAINS.items()):
        col = CHAIN_COLOURS[c - 1]
        d = "%s%d/" % (p, c)
        out.append((d + n + ".png", item("animal", 0, col, n)))
        out += [(d + "%sResource_%d.png" % (n, i), item("resource", i, col, "res", top=3))
                for i in range(1, 4)]
        out += [(d + "%sUnlock_%d.png" % (n, i), item("key", i, col, "key", top=k))
                for i in range(1, k + 1)]
        out += [(d + "%sHouse_%d.png" % (n, i),
                 item("castle" if i == castle else "house", i, col, "house", top=castle))
                for i in range(1, castle + 1)]
        stages = ["seed", "sprout", "bush", "ripe", "growing", "withered"]
        out += [(d + "%sFood_%d.png" % (n, i), item("tree", i, col, stages[i - 1], top=6))
                for i in range(1, 7)]
        out.append((d + "%sFood_7.png" % n, item("food", 0, col, "food")))
    for stem, kind, top, col in (("Diamonds", "gem", 7, "#4fc3f7"), ("Gold", "coin", 7, "#f7c928"),
                                 ("Magicball", "ball", 5, "#a45ee0"),
                                 ("Treasure", "chest", 4, "#b5651d")):
        out += [(p + "%s_%d.png" % (stem, i), item(kind, i, col, stem.lower(), top=top))
                for i in range(1, top + 1)]
    out.append((p + "Sealcage.png", item("cage", 0, "#8d6e63", "cage")))
    out += [(p + "Cloud_%d.png" % i, art("cloud", W, H, style=i)) for i in range(1, 17)]
    out.append((p + "merge_bg.png", art("diamond", W, H, colour="#7cff7c", alpha=0.45)))
    out.append((p + "Move_bg.png", art("diamond", W, H, colour="#ff6b6b", alpha=0.45)))
    return out


def _atlas_ui_frames():
    p = "merge/images/atlas_ui/"
    out = []
    for c, (n, k, castle, r, t, u, h) in sorted(CHAINS.items()):
        col = CHAIN_COLOURS[c - 1]
        d = "%s%d/" % (p, c)
        out.append((d + "UI_pic_%s.png" % n, item("animal", 0, col, n, 160, 160)))
        out.append((d + "UI_pic_%s_Head.png" % n, item("head", 0, col, n, 120, 120)))
        out += [(d + "UI_pic_%s_%d.png" % (r, i), item("resource", i, col, "res", 120, 120, 3))
                for i in range(1, 4)]
        out += [(d + "UI_pic_%s_%d.png" % (u, i), item("key", i, col, "key", 120, 120, k))
                for i in range(1, k + 1)]
        out += [(d + "UI_pic_%s_%d.png" % (h, i),
                 item("castle" if i == castle else "house", i, col, "house", 120, 120, castle))
                for i in range(1, castle + 1)]
        out += [(d + "UI_pic_%s_%d.png" % (t, i), item("tree", i, col, "tree", 120, 120, 6))
                for i in range(1, 7)]
        out.append((d + "UI_pic_%s_7.png" % t, item("food", 0, col, "food", 120, 120)))
    out.append((p + "UI_pic_witch_Head.png", item("witch", 0, "#6a1b9a", "witch", 120, 120)))
    for stem, kind, top, col in (("Diamonds", "gem", 7, "#4fc3f7"), ("Gold", "coin", 7, "#f7c928"),
                                 ("Magicball", "ball", 5, "#a45ee0"),
                                 ("Treasure", "chest", 4, "#b5651d")):
        out += [(p + "UI_pic_%s_%d.png" % (stem, i), item(kind, i, col, stem.lower(), 120, 120, top))
                for i in range(1, top + 1)]
    return out


_UI = [("UI_icon_gold", "coin", "#f7c928"), ("UI_icon_Diamonds", "gem", "#4fc3f7"),
       ("UI_icon_power", "bolt", "#7ed957"), ("UI_icon_exp", "star", "#ffd54f"),
       ("UI_icon_Activity", "star", "#ff8a65"), ("UI_icon_mine", "wand", "#ba68c8"),
       ("Anim_qipao_1", "bubble", "#90caf9"), ("UI_state_tips", "badge", "#ef5350"),
       ("UI_icon_merge1", "merge", "#66bb6a"), ("UI_icon_merge2", "merge", "#26a69a"),
       ("UI_witch", "witch", "#6a1b9a"), ("UI_icon_archive", "book", "#8d6e63")]


def _ui_frames():
    p = "merge/images/ui/"
    out = [(p + n + ".png", art("icon", 80, 80, glyph=g, colour=c)) for n, g, c in _UI]
    out.append((p + "UI_Button_4.png", art("button", 220, 84, colour="#9e9e9e")))
    out.append((p + "Guide_1.png", art("hand", 100, 120)))
    out.append((p + "UI_mark_pin.png", art("pin", 110, 140, colour="#ef5350")))
    out.append((p + "dlg_bg.png", art("panel", 640, 480, colour="#f3d9a4")))
    return out


def _bg_frames():
    p = "merge/images/bg/"
    grounds = ["#8bc34a", "#7cb342", "#9ccc65", "#c5a76b"]
    out = []
    for pid in range(1, 5):
        for parity in (1, 2):
            out.append((p + "%d-%d.png" % (pid, parity),
                        art("diamond", W, H, colour=grounds[pid - 1], alpha=1.0,
                            shade=parity == 2)))
    out += [(p + "edge/water-%d.png" % i, art("foam", W, H, mask=i - 1)) for i in range(2, 17)]
    return out


SHEETS = [
    Sheet("merge/images/atlas.plist", _atlas_frames(), stage=2),
    Sheet("merge/images/atlas_ui.plist", _atlas_ui_frames(), stage=2),
    Sheet("merge/images/ui.plist", _ui_frames(), stage=2),
    Sheet("merge/images/bg.plist", _bg_frames(), stage=2),
    Sheet("merge/images/effect.plist",
          [("merge/images/effect/spark.png", art("star", 48, 48, colour="#fff59d")),
           ("merge/images/effect/ring.png", art("ring", 96, 96, colour="#ffffff"))], stage=2),
]

LOOSE = {"merge/images/bg/water-%d.png" % i: art("diamond", W, H, colour="#4fc3f7", alpha=0.8)
         for i in range(1, 17)}
LOOSE["merge/images/bg/black.png"] = art("fill", 720, 720, colour="#000000")

SKELETONS = [
    Skeleton("dragon", "witch", [Anim("idle", 1.5, loop=True), Anim("attack", 0.8, cb=True),
                                 Anim("clicked", 0.5, cb=True)], slots=["touching"], stage=2),
    Skeleton("story", "story", [Anim("1start", 2.0, loop=True), Anim("2mid", 1.0),
                                Anim("3mid", 2.0, loop=True), Anim("4mid", 1.0),
                                Anim("5end1", 2.0, loop=True), Anim("6end2", 1.0)],
             need="E*", stage=2),
] + [Skeleton(name, "creature", [Anim("idle", 1.5, loop=True), Anim("feed", 0.6, loop=True)],
              need="E*", stage=2) for name in ANIMAL_SKELETONS] + [
    Skeleton("win_celebration", "celebration", [Anim("idle", 2.0, cb=True)], stage=4),
    Skeleton("win", "cheer", [Anim(n, 1.0, loop=True) for n in ANIMAL_SKELETONS[:9]],
             need="E*", stage=4),
]
