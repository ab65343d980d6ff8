"""Scene files from the manifest: an automatic layout (stacked, labelled boxes) for every
listed node, patched by the per-scene overrides in scenes/*.py, plus a keyframe timeline
whose animations have the manifest's lengths."""

import runpy
import json
import os
import re

import manifest as M

HERE = os.path.dirname(os.path.abspath(__file__))

# Box sizes of the automatic layout by type.
BOX = {"S": (90, 90), "T": (200, 40), "B": (220, 84), "CB": (56, 56), "LB": (400, 36),
       "SL": (400, 36), "SV": (420, 300), "P": (60, 60), "SK": (120, 120), "N": (80, 40)}
GAP = 16
ROOT_WIDTH = 1240


def load_overrides():
    out = {}
    folder = os.path.join(HERE, "scenes")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        mod = runpy.run_path(os.path.join(folder, name))
        for file, ov in mod["OVERRIDES"].items():
            if file in out:
                raise ValueError("%s overridden twice" % file)
            out[file] = ov
    return out


def small_root(file):
    return file.startswith(("effect/", "merge/items/", "merge/additive/", "merge/effects/"))


def caption(text, size=18, colour="#3b2a1a"):
    return {"type": "Text", "name": "_label", "text": text, "font": M.FONT, "fontSize": size,
            "color": colour, "hAlign": "center", "vAlign": "center"}


def caption_width(text, size):
    """About how wide a bold caption draws (DejaVu Sans Bold averages 0.64 em a character)."""
    return int(len(text) * 0.64 * size + 0.5) + 8


def make_node(name, typ, skel, kids):
    """The node object of one listed node, without position, and its box size."""
    w, h = BOX[typ]
    n = {"name": name}
    if typ == "S":
        n.update(type="Sprite", image=M.AUTO_BOX)
        w, h = 160, 56
    elif typ == "T":
        n.update(type="Text", text=name, font=M.FONT, fontSize=24, color="#4a2c12",
                 hAlign="center", vAlign="center")
    elif typ == "B":
        n.update(type="Button", normal=M.AUTO_BUTTON)
    elif typ == "CB":
        n.update(type="CheckBox", background=M.AUTO_CHECK_BG, check=M.AUTO_CHECK)
    elif typ == "LB":
        n.update(type="LoadingBar", image=M.AUTO_BAR, percent=60)
    elif typ == "SL":
        n.update(type="Slider", bar=M.AUTO_BAR_BG, progress=M.AUTO_BAR, ball=M.AUTO_BALL,
                 percent=50)
    elif typ == "SV":
        n.update(type="ScrollView", size=[w, h], innerSize=[w, h], direction="vertical")
    elif typ == "P":
        n.update(type="Particles", file="effect/particle/dust_show1.plist")
    elif typ == "SK":
        n["components"] = [{"type": "ComExtensionData", "customProperty": skel or "mascot"}]
    return n, (w, h)


def layout(items, max_w):
    """Lays items out in rows from the top-left of a box; returns (nodes, (w, h)).
    Positions are relative to the box's bottom-left."""
    built = []
    for name, typ, skel, kids in items:
        node, (w, h) = make_node(name, typ, skel, kids)
        if kids:
            inner, (iw, ih) = layout(kids, 620 if typ != "SV" else BOX["SV"][0])
            if typ in ("N", "SK"):
                w, h = max(iw, 80), ih + 28
                node["size"] = [w, h]
                node["children"] = inner + [dict(caption(name, 16, "#ffffff"),
                                                 position=[w / 2, h - 12])]
            else:
                # Listed children of a widget sit inside its box; a text child is its label.
                for k in inner:
                    if k.get("type") == "Text":  # a widget's label shows whose it is
                        k["position"] = [w / 2, h / 2]
                        k["text"] = name
                node["children"] = inner
        elif typ in ("S", "B", "CB", "SK", "P", "N"):
            cap = caption(name, 16, "#3b2a1a" if typ == "S" else "#ffffff")
            cap["position"] = [w / 2, h / 2] if typ != "N" else [w / 2, h / 2]
            if typ == "SK":
                cap["position"] = [0, -20]
            if typ == "CB":
                cap["position"] = [w / 2, -12]
            node["children"] = [cap]
        # A caption wider than its box gets the room, or it runs into its neighbour's.
        slot = w
        if not kids:
            slot = max(w, caption_width(name, 24 if typ == "T" else 16))
        built.append((node, w, h, typ, slot))
    # Rows, top to bottom.
    rows, row, row_w = [], [], 0
    for b in built:
        if row and row_w + b[4] > max_w:
            rows.append(row)
            row, row_w = [], 0
        row.append(b)
        row_w += b[4] + GAP
    if row:
        rows.append(row)
    total_h = sum(max(b[2] for b in r) + GAP for r in rows)
    total_w = max([sum(b[4] + GAP for b in r) for r in rows] + [0])
    y = total_h
    out = []
    for r in rows:
        rh = max(b[2] for b in r)
        x = 0
        for node, w, h, typ, slot in r:
            left = x + (slot - w) / 2  # the box centred in its slot
            if typ in ("N", "SK", "SV"):
                node["position"] = [left, y - rh + (rh - h) / 2] if typ != "SK" else \
                    [left + w / 2, y - rh / 2]
                if typ == "SK":
                    node.pop("size", None)
            else:
                node["position"] = [left + w / 2, y - rh / 2]
            out.append(node)
            x += slot + GAP
        y -= rh + GAP
    return out, (total_w, total_h)


def find(nodes, path):
    parts = path.split("/")
    for n in nodes:
        if n.get("name") == parts[0]:
            if len(parts) == 1:
                return n
            return find(n.get("children", []), "/".join(parts[1:]))
    return None


def default_tracks(scene, target, start, end, anim, fades=False):
    """Keys that make an animation visible when no override draws it. `fades`: another
    animation of the scene keys the target's opacity."""
    t = target
    if anim.loop:
        mid = (start + end) // 2
        # Opaque at both ends: otherwise the loop blends towards the next animation's first
        # key (often transparent) and the piece fades out every cycle.
        tracks = [{"target": t, "property": "scale",
                   "keys": [{"frame": start, "value": 1, "ease": "sineInOut"},
                            {"frame": mid, "value": 1.06, "ease": "sineInOut"},
                            {"frame": end, "value": 1}]}]
        if fades:
            tracks.append({"target": t, "property": "opacity",
                           "keys": [{"frame": start, "value": 255}, {"frame": end, "value": 255}]})
        if anim.name == "active":  # a ringing or working piece shakes, so it reads apart
            step = max(1, (end - start) // 6)
            tracks.append({"target": t, "property": "rotation",
                           "keys": [{"frame": min(start + i * step, end), "value": v}
                                    for i, v in enumerate((0, -12, 12, -12, 12, 0))]
                           + [{"frame": end, "value": 0}]})
        return tracks
    return [{"target": t, "property": "scale",
             "keys": [{"frame": start, "value": 0.3, "ease": "backOut"},
                      {"frame": min(start + 12, end), "value": 1}, {"frame": end, "value": 1}]},
            {"target": t, "property": "opacity",
             "keys": [{"frame": start, "value": 0}, {"frame": min(start + 8, end), "value": 255},
                      {"frame": end, "value": 255}]}]


def build_scene(scene, ov):
    ov = ov or {}
    small = small_root(scene.file)
    if small:
        kids, (w, h) = layout(scene.tree, 600)
        for k in kids:  # centred on the root's origin
            k["position"] = [k["position"][0] - w / 2, k["position"][1] - h / 2]
        root = {"name": "root", "children": kids}
    else:
        kids, (w, h) = layout(scene.tree, ROOT_WIDTH)
        dx, dy = (1280 - w) / 2, (720 - h) / 2
        for k in kids:
            k["position"] = [k["position"][0] + dx, k["position"][1] + dy]
        root = {"name": "root", "size": list(scene.root_size), "children": kids}
        if kids and ov.get("panel", True):  # a dialog panel behind the boxes
            kids.insert(0, {"type": "Sprite", "name": "_panel", "image": M.AUTO_PANEL, "z": -1,
                            "position": [640, 360],
                            "scale": [min(4.0, (w + 60) / 320), min(3.6, (h + 60) / 200)]})
    for path, patch in sorted(ov.get("nodes", {}).items()):
        node = find(root["children"], path)
        if node is None:
            raise ValueError("%s: override of unknown node %s" % (scene.file, path))
        for k, v in patch.items():
            if v is None:
                node.pop(k, None)
            else:
                node[k] = v
    root.update(ov.get("root", {}))
    root["children"] = list(ov.get("before", [])) + root["children"] + list(ov.get("after", []))
    if not root["children"] and not scene.anims:
        root["children"] = [dict(caption(os.path.basename(scene.file), 16), position=[0, 0])]

    doc = {"scene": 1, "root": root}
    if scene.anims:
        animations, tracks, cursor = [], [], 0
        fx_target = ov.get("fx_target")
        if fx_target is None:
            fx_target = scene.tree[0][0] if scene.tree else "_fx"
            if fx_target == "_fx" and find(root["children"], "_fx") is None:
                root["children"].append({"type": "Sprite", "name": "_fx",
                                         "image": "images/plist/img_effect/star.png"})
        own = ov.get("tracks", {})
        fades = any(not a.loop and a.name not in own for a in scene.anims) or any(
            tr["target"] == fx_target and tr["property"] == "opacity"
            for recipe in own.values() for tr in recipe)
        for a in scene.anims:
            start, end = cursor, cursor + a.length
            if a.name != M.WHOLE:
                animations.append({"name": a.name, "start": start, "end": end})
            recipe = own.get(a.name)
            if recipe is None:
                tracks += default_tracks(scene, fx_target, start, end, a, fades)
            else:
                for tr in recipe:  # frames relative to the animation's start
                    tracks.append({"target": tr["target"], "property": tr["property"],
                                   "keys": [dict(k, frame=k["frame"] + start)
                                            for k in tr["keys"]]})
            cursor = end + 1
        # One track per (target, property): keys of several animations merged in frame order.
        merged = {}
        for tr in tracks:
            key = (tr["target"], tr["property"])
            merged.setdefault(key, []).extend(tr["keys"])
        doc["timeline"] = {"fps": M.FPS, "speed": 1, "duration": cursor - 1,
                           "animations": animations,
                           "tracks": [{"target": t, "property": p,
                                       "keys": sorted(k, key=lambda x: x["frame"])}
                                      for (t, p), k in merged.items()]}
    return doc


def _tidy(v):
    if isinstance(v, float):
        v = round(v, 2)
        return int(v) if v == int(v) else v
    if isinstance(v, list):
        return [_tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: _tidy(x) for k, x in v.items()}
    return v


def dumps(doc):
    text = json.dumps(_tidy(doc), indent=1, ensure_ascii=False)
    # Short arrays and key frames on one line keep the files readable and diffable.
    text = re.sub(r"\[\s+([-0-9.,\s\"#a-z]*?)\s+\]",
                  lambda m: "[" + re.sub(r"\s+", " ", m.group(1)) + "]", text)
    text = re.sub(r"\{\s+(\"frame\"[^{}\[\]]*?)\s+\}",
                  lambda m: "{" + re.sub(r"\s*\n\s*", " ", m.group(1)) + "}", text)
    return text + "\n"


def generate():
    """{relative path: text} of every scene file."""
    ov = load_overrides()
    known = {s.file for s in M.SCENES}
    for f in ov:
        if f not in known:
            raise ValueError("override for a scene not in the manifest: " + f)
    return {s.file: dumps(build_scene(s, ov.get(s.file))) for s in M.SCENES}
