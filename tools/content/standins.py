#!/usr/bin/env python3
"""Lists the labelled stand-ins a player can see: pictures drawn by the "placeholder" template
(sheet frames, loose pictures, backgrounds, skeleton parts) and scene files, in the folders
whose files all get a layout, that still have only the automatic one (labelled boxes).
tests/content/check_content.py fails on any not in manifest.TEXT_FRAMES.

    python3 tools/content/standins.py      print them, one a line"""

import sys

import gen_scenes
import gen_skeletons
import manifest as M

# Scene folders whose every file has a layout of its own. The dialogs and the merge items
# join as their layouts land.
LAID_OUT_FOLDERS = ("effect/",)


def _labelled(pic):
    return pic["template"] == "placeholder"


def frames():
    """[(where, picture name)] of every labelled picture."""
    out = []
    for sheet in M.SHEETS:
        out += [(sheet.plist, n) for n, pic in sheet.frames if _labelled(pic)]
    out += [("loose", n) for n, pic in sorted(M.LOOSE.items()) if _labelled(pic)]
    out += [("background", n) for n, pic in sorted(M.JPEGS.items()) if _labelled(pic)]
    for sk in M.SKELETONS:
        r = gen_skeletons.rig(sk)
        out += [("spine/%s" % sk.name, part) for part, pic in sorted(r.regions.items())
                if _labelled(pic)]
    return out


def scenes():
    """Scene files of LAID_OUT_FOLDERS with no override in scenes/."""
    own = gen_scenes.load_overrides()
    return [s.file for s in M.SCENES
            if s.file.startswith(LAID_OUT_FOLDERS) and s.file not in own]


def main():
    for where, name in frames():
        print("%s: %s" % (where, name))
    for f in scenes():
        print("scene: %s" % f)
    return 0


if __name__ == "__main__":
    sys.exit(main())
