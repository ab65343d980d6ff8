"""Skeleton JSON (the engine's subset) and atlas text per manifest skeleton. Each skeleton is
a root bone with a few part bones; every part is one region attachment drawn from a small
art pic and stretched to its attachment size. The page PNG is rendered by the art step
from page_regions()."""

import json

import manifest as M
import pack

COLOURS = [c for _, c, _ in M.CANDY_COLOURS]


def _rgba(hex_colour, alpha=255):
    return hex_colour.lstrip("#") + "%02x" % alpha


class Rig:
    def __init__(self):
        self.bones = [{"name": "root"}]
        self.slots = []
        self.attachments = {}
        self.regions = {}  # region name -> art pic
        self.animations = {}

    def part(self, name, pic, width, height, x=0, y=0, parent="root", colour="ffffffff",
             attachment=True):
        self.bones.append({"name": name, "parent": parent, "x": x, "y": y})
        slot = {"name": name, "bone": name, "color": colour}
        if attachment:
            slot["attachment"] = name
        self.slots.append(slot)
        self.attachments[name] = {name: {"type": "region", "path": name, "width": width,
                                         "height": height}}
        self.regions[name] = pic

    def anim(self, name, bones=None, slots=None):
        a = {}
        if bones:
            a["bones"] = bones
        if slots:
            a["slots"] = slots
        self.animations[name] = a


def curtain(sk):
    r = Rig()
    for side, sign in (("left", -1), ("right", 1)):
        r.part(side, {"template": "curtain", "w": 128, "h": 144, "colour": "#c0392b"},
               680, 760, x=sign * 330)
    t = 0.5
    r.anim("show_1", bones={
        "left": {"translate": [{"time": 0, "x": -700, "y": 0, "curve": "linear"},
                               {"time": t, "x": 0, "y": 0}]},
        "right": {"translate": [{"time": 0, "x": 700, "y": 0}, {"time": t, "x": 0, "y": 0}]}})
    r.anim("show_2", bones={
        "left": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": t, "x": -700, "y": 0}]},
        "right": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": t, "x": 700, "y": 0}]}})
    return r


def logo(sk):
    r = Rig()
    r.part("plate", {"template": "logo", "w": 512, "h": 256, "text": "Pellowick"}, 1400, 700)
    r.part("spark", {"template": "star", "w": 64, "h": 64, "colour": "#fff6a0"}, 180, 180,
           x=560, y=230)
    r.anim("start", bones={
        "plate": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1.0, "x": 1.04, "y": 1.04},
                            {"time": 2.0, "x": 1, "y": 1}]},
        "spark": {"rotate": [{"time": 0, "angle": 0}, {"time": 1.0, "angle": -180},
                             {"time": 2.0, "angle": -360}],
                  "scale": [{"time": 0, "x": 0.6, "y": 0.6}, {"time": 1.0, "x": 1.2, "y": 1.2},
                            {"time": 2.0, "x": 0.6, "y": 0.6}]}})
    return r


def beam(sk):
    r = Rig()
    # Twelve cells of 75 points each way from the candy.
    r.part("beam", {"template": "beam", "w": 256, "h": 32, "colour": "#ffffff"}, 1800, 70,
           colour="ffffff00")
    for i, c in enumerate(COLOURS):
        r.anim("block_%d" % i,
               bones={"beam": {"scale": [{"time": 0, "x": 0.05, "y": 1},
                                         {"time": 0.15, "x": 1, "y": 1},
                                         {"time": 0.5, "x": 1, "y": 0.2}]}},
               slots={"beam": {"color": [{"time": 0, "color": _rgba(c, 255)},
                                         {"time": 0.3, "color": _rgba(c, 230)},
                                         {"time": 0.5, "color": _rgba(c, 0)}]}})
    return r


def mascot(sk):
    r = Rig()
    r.part("body", {"template": "candy", "w": 128, "h": 128, "shape": "circle",
                    "colour": "#f5a623"}, 260, 260, y=130)
    # In the middle of the round body, below its shine (the bone is the body's centre).
    r.part("face", {"template": "face", "w": 128, "h": 64}, 140, 70, y=0, parent="body")
    r.anim("idle", bones={
        "body": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.75, "x": 0, "y": 18},
                               {"time": 1.5, "x": 0, "y": 0}],
                 "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 0.75, "x": 0.97, "y": 1.04},
                           {"time": 1.5, "x": 1, "y": 1}]}})
    return r


def witch(sk):
    r = Rig()
    r.part("body", {"template": "item", "w": 128, "h": 128, "kind": "witch", "level": 0,
                    "colour": "#6a1b9a", "text": ""}, 900, 900, y=450)
    # Her tap box: drawn transparent, hit-tested by the code.
    r.part("touching", {"template": "fill", "w": 8, "h": 8, "colour": "#000000"}, 700, 800,
           y=420, colour="ffffff00")
    r.anim("idle", bones={"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                 {"time": 0.75, "x": 0, "y": 40},
                                                 {"time": 1.5, "x": 0, "y": 0}]}})
    r.anim("attack", bones={"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 12},
                                                {"time": 0.4, "angle": -12}, {"time": 0.6, "angle": 8},
                                                {"time": 0.8, "angle": 0}]}},
           slots={"body": {"color": [{"time": 0, "color": "ffffffff"},
                                     {"time": 0.4, "color": "ff8080ff"},
                                     {"time": 0.8, "color": "ffffffff"}]}})
    r.anim("clicked", bones={"body": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                    {"time": 0.25, "x": 0, "y": 120},
                                                    {"time": 0.5, "x": 0, "y": 0}]}})
    return r


def story(sk):
    r = Rig()
    r.part("page", {"template": "panel", "w": 256, "h": 144, "colour": "#bfe9ff"}, 1280, 720)
    r.part("hero", {"template": "creature", "w": 128, "h": 128, "colour": "#e9a13b",
                    "text": ""}, 300, 300, x=-250, y=-80)
    r.part("villain", {"template": "item", "w": 128, "h": 128, "kind": "witch", "level": 0,
                       "colour": "#6a1b9a", "text": ""}, 300, 300, x=250, y=-80,
           colour="ffffff00")
    for a in sk.anims:
        t = a.length
        if a.loop:
            r.anim(a.name, bones={"hero": {"translate": [{"time": 0, "x": 0, "y": 0},
                                                         {"time": t / 2, "x": 0, "y": 30},
                                                         {"time": t, "x": 0, "y": 0}]}})
        else:  # the witch comes in, or the hero jumps
            r.anim(a.name, slots={"villain": {"color": [{"time": 0, "color": "ffffff00"},
                                                        {"time": t, "color": "ffffffff"}]}})
    return r


def creature(sk):
    import inventory_merge as IM
    chain = IM.ANIMAL_SKELETONS.index(sk.name)
    r = Rig()
    r.part("body", {"template": "creature", "w": 128, "h": 128,
                    "colour": IM.CHAIN_COLOURS[chain], "text": sk.name},
           870, 870, y=435)
    r.anim("idle", bones={"body": {"scale": [{"time": 0, "x": 1, "y": 1},
                                             {"time": 0.75, "x": 1.03, "y": 0.97},
                                             {"time": 1.5, "x": 1, "y": 1}]}})
    r.anim("feed", bones={"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.15, "angle": 6},
                                              {"time": 0.45, "angle": -6},
                                              {"time": 0.6, "angle": 0}]}})
    return r


def celebration(sk):
    r = Rig()
    for i, (x, y) in enumerate([(-400, 150), (0, 250), (400, 150), (-200, -150), (200, -150)]):
        r.part("star%d" % i, {"template": "star", "w": 64, "h": 64, "colour": "#ffe066"},
               220, 220, x=x, y=y)
    r.anim("idle", bones={"star%d" % i: {"scale": [{"time": 0, "x": 0, "y": 0},
                                                   {"time": 0.4 + 0.1 * i, "x": 1.2, "y": 1.2},
                                                   {"time": 2.0, "x": 0.9, "y": 0.9}],
                                         "rotate": [{"time": 0, "angle": 0},
                                                    {"time": 2.0, "angle": 180}]}
                          for i in range(5)})
    return r


def cheer(sk):
    import inventory_merge as IM
    r = Rig()
    for i, name in enumerate(IM.ANIMAL_SKELETONS[:9]):
        r.part(name, {"template": "creature", "w": 128, "h": 128,
                      "colour": IM.CHAIN_COLOURS[i], "text": IM.CHAINS[i + 1][0]}, 300, 300,
               y=150, attachment=False)
    for name in IM.ANIMAL_SKELETONS[:9]:
        r.anim(name, bones={name: {"translate": [{"time": 0, "x": 0, "y": 0},
                                                 {"time": 0.5, "x": 0, "y": 60},
                                                 {"time": 1.0, "x": 0, "y": 0}]}},
               slots={name: {"attachment": [{"time": 0, "name": name}]}})
    return r


RIGS = {"curtain": curtain, "logo": logo, "beam": beam, "mascot": mascot, "witch": witch,
        "story": story, "creature": creature, "celebration": celebration, "cheer": cheer}


def rig(sk):
    r = RIGS[sk.kind](sk)
    for a in sk.anims:  # every listed animation gets a key at its end time
        if a.name not in r.animations:
            raise ValueError("%s: no animation %s" % (sk.name, a.name))
    return r


def skeleton_json(r):
    doc = {"skeleton": {"spine": "3.8"}, "bones": r.bones, "slots": r.slots,
           "skins": [{"name": "default", "attachments": r.attachments}],
           "animations": r.animations}
    return json.dumps(doc, indent=1) + "\n"


def page_layout(r):
    return pack.shelf_pack([(n, s["w"], s["h"]) for n, s in r.regions.items()])


def atlas_text(name, r):
    pos, (pw, ph) = page_layout(r)
    lines = ["%s.png" % name, "size: %d, %d" % (pw, ph), "format: RGBA8888",
             "filter: Linear, Linear", "repeat: none"]
    for region in sorted(r.regions):
        x, y = pos[region]
        s = r.regions[region]
        lines += [region, "  rotate: false", "  bounds: %d, %d, %d, %d" % (x, y, s["w"], s["h"]),
                  "  index: -1"]
    return "\n".join(lines) + "\n"


def generate():
    out = {}
    for sk in M.SKELETONS:
        r = rig(sk)
        out["spine/%s.json" % sk.name] = skeleton_json(r)
        out["spine/%s.atlas" % sk.name] = atlas_text(sk.name, r)
    return out


def page_regions():
    """{page file: ((w, h), [(x, y, pic)])} for the art step."""
    out = {}
    for sk in M.SKELETONS:
        r = rig(sk)
        pos, size = page_layout(r)
        out["spine/%s.png" % sk.name] = (size, [(pos[n][0], pos[n][1], r.regions[n])
                                                for n in sorted(r.regions)])
    return out
