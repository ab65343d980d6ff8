#!/usr/bin/env python3
"""Lists the labelled stand-ins a player can see: pictures drawn by the "placeholder" template
(sheet frames, loose pictures, backgrounds, skeleton parts) and, in the folders whose files
all get a layout, scene files or nodes still drawn by the automatic one (labelled boxes).
tests/content/check_content.py fails on any not in manifest.TEXT_FRAMES.

    python3 tools/content/standins.py      print them, one a line"""

import sys

import gen_scenes
import gen_skeletons
import manifest as M

# Scene folders whose every file has a layout of its own, and single files of folders still
# part automatic. The dialogs and the merge items join as their layouts land.
LAID_OUT_FOLDERS = ("effect/", "merge/additive/item_result_tip.csb",
                    "merge/additive/location_mark.csb", "merge/effects/updateResource.csb")


def _labelled(pic):
    return pic["template"] == "placeholder"


def pictures():
    """[(where, picture name, art pic)] of every picture the pipeline draws."""
    out = []
    for sheet in M.SHEETS:
        out += [(sheet.plist, n, pic) for n, pic in sheet.frames]
    out += [("loose", n, pic) for n, pic in sorted(M.LOOSE.items())]
    out += [("background", n, pic) for n, pic in sorted(M.JPEGS.items())]
    for sk in M.SKELETONS:
        r = gen_skeletons.rig(sk)
        out += [("spine/%s" % sk.name, part, pic) for part, pic in sorted(r.regions.items())]
    return out


def frames():
    """[(where, picture name)] of every labelled picture."""
    return [(where, n) for where, n, pic in pictures() if _labelled(pic)]


AUTO_PICTURES = {M.AUTO_BUTTON, M.AUTO_PANEL, M.AUTO_BOX}


def automatic_parts(doc):
    """Node paths of a scene document still drawn by the automatic layout: captions, the
    labelled boxes and buttons, and texts that only show their own node name."""
    out = []

    def walk(n, path):
        for k in n.get("children", []):
            p = path + k.get("name", "")
            if k.get("name") == "_label" or k.get("name") == "_panel" or \
                    AUTO_PICTURES & {k.get("image"), k.get("normal")} or \
                    (k.get("type") == "Text" and k.get("text") == k.get("name")):
                out.append(p)
            walk(k, p + "/")

    walk(doc["root"], "")
    return out


def scenes():
    """[(scene file, what is automatic)] of LAID_OUT_FOLDERS: files with no override in
    scenes/, and node paths the overrides left to the automatic layout."""
    own = gen_scenes.load_overrides()
    out = []
    for s in M.SCENES:
        if not s.file.startswith(LAID_OUT_FOLDERS):
            continue
        if s.file not in own:
            out.append((s.file, "no layout of its own"))
            continue
        out += [(s.file, p) for p in automatic_parts(gen_scenes.build_scene(s, own[s.file]))]
    return out


def main():
    for where, name in frames():
        print("%s: %s" % (where, name))
    for f, what in scenes():
        print("%s: %s" % (f, what))
    return 0


if __name__ == "__main__":
    sys.exit(main())
