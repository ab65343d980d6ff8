#!/usr/bin/env python3
"""Content checks that need neither the engine nor any art tool: the inventory's own rules,
references between files, and that every generator gives the same bytes in a fresh
process (a new hash seed each time, so set or dict order leaking into output shows)."""

import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TOOLS = os.path.join(REPO, "tools", "content")
RESOURCES = os.path.join(REPO, "Resources")
sys.path.insert(0, TOOLS)

import build  # noqa: E402
import gen_art  # noqa: E402
import gen_sounds  # noqa: E402
import manifest as M  # noqa: E402


def run_py(code, seed):
    env = dict(os.environ, PYTHONHASHSEED=str(seed))
    r = subprocess.run([sys.executable, "-c", code], cwd=TOOLS, env=env, capture_output=True,
                       check=True)
    return r.stdout


class Inventory(unittest.TestCase):
    def test_sound_table(self):
        # 78 effect ids; ids 0 and 51 share a file, so 77 effect files and 2 music files.
        self.assertEqual(len(M.SOUND_EFFECTS), 78)
        self.assertEqual(M.SOUND_EFFECTS[0], M.SOUND_EFFECTS[51])
        self.assertEqual(M.SOUND_EFFECTS[0], "music/Click-Button.mp3")
        self.assertEqual(M.SOUND_EFFECTS[19], "merge/sounds/walk.mp3")
        self.assertEqual(M.SOUND_EFFECTS[72], "music/PaperPlaneFly.ogg")
        self.assertEqual(M.SOUND_EFFECTS[77], "music/Telephone_activate.mp3")
        self.assertEqual(len(M.sound_files()), 79)

    def test_tree_notation(self):
        t = M.flatten(M.parse_tree("a:N{b1..3:S, c|d:T{e:B}}, f:SK(mascot)"))
        self.assertEqual([p for p, _, _ in t],
                         ["a", "a/b1", "a/b2", "a/b3", "a/c", "a/c/e", "a/d", "a/d/e", "f"])
        self.assertEqual(t[-1], ("f", "SK", "mascot"))
        for bad in ("a:Q", "a:N{b:S", "a N", "a:N,,b:S"):
            with self.assertRaises(M.TreeError, msg=bad):
                M.parse_tree(bad)

    def test_siblings_have_distinct_names(self):
        for s in M.SCENES:
            paths = [p for p, _, _ in s.nodes()]
            self.assertEqual(len(paths), len(set(paths)), s.file)

    def test_frames_unique_and_sized(self):
        seen = set()
        for sheet in M.SHEETS:
            for name, pic in sheet.frames:
                self.assertNotIn(name, seen)
                seen.add(name)
                self.assertTrue(name.endswith(".png"), name)
                self.assertIn(pic["template"], __import__("art").TEMPLATES, name)
                self.assertGreater(pic["w"], 0)
                self.assertGreater(pic["h"], 0)

    def test_packed_rectangles_do_not_overlap(self):
        import gen_sheets
        for sheet in M.SHEETS:
            pos, (tw, th) = gen_sheets.layout(sheet)
            rects = [(pos[n][0], pos[n][1], s["w"], s["h"], n) for n, s in sheet.frames]
            for x, y, w, h, n in rects:
                self.assertLessEqual(x + w, tw, n)
                self.assertLessEqual(y + h, th, n)
            rects.sort()
            for i, a in enumerate(rects):
                for b in rects[i + 1:]:
                    if b[0] >= a[0] + a[2]:
                        break
                    overlap = a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and \
                        a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
                    self.assertFalse(overlap, (sheet.plist, a[4], b[4]))

    def test_stage_one_is_listed(self):
        files = {s.file for s in M.SCENES}
        for f in ("dialog/SplashScene.csb", "dialog/FirstScene_0.csb",
                  "effect/plane_flying.csb", "effect/explode_bomb_new.csb"):
            self.assertIn(f, files)
        self.assertTrue({"loading", "fengmian_logo", "hengxiao"} <=
                        {k.name for k in M.SKELETONS})
        self.assertIn("images/touch.png", M.LOOSE)
        self.assertEqual([s.plist for s in M.SHEETS if s.stage == 1][:9], [
            "images/plist/img_atlas2.plist", "images/plist/img_candy.plist",
            "images/plist/img_target.plist", "images/plist/img_effect.plist",
            "images/plist/img_mapnav.plist", "images/plist/map.plist",
            "images/plist/img_tex_map.plist", "images/plist/img_UI.plist",
            "images/img_new.plist"])
        die = [p for p in M.PARTICLES if p[0].endswith("particle_die_normal_candy.plist")]
        self.assertEqual(len(die), 1)
        self.assertGreater(die[0][2]["duration"], 0)  # the pool preload needs a real system


class MergeSheets(unittest.TestCase):
    """The board asks the frame cache whether an item's next level exists, so the atlas must
    hold every level of every chain and nothing past a chain's top level."""

    # Top levels per chain 1..11 as the item rules state them (written out independently).
    KEYS = [2, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10]
    CASTLES = [6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12]

    def frames(self, plist):
        return [n for n, _ in next(s for s in M.SHEETS if s.plist == plist).frames]

    def levels(self, names, pattern):
        out = {}
        for n in names:
            m = re.fullmatch(pattern, n)
            if m:
                out.setdefault(m.group(1), []).append(int(m.group(2)))
        return {k: sorted(v) for k, v in out.items()}

    def test_board_atlas_levels(self):
        names = self.frames("merge/images/atlas.plist")
        self.assertEqual(len(names), 346)
        for c in range(1, 12):
            n = {1: "Alpaca", 2: "Sloth", 3: "Parrot", 4: "Squirrel", 5: "Ostrich", 6: "Panda",
                 7: "Penguin", 8: "Elk", 9: "Dinosaur", 10: "Butterfly", 11: "Unicorn"}[c]
            d = re.escape("merge/images/atlas/%d/%s" % (c, n))
            for stem, top in (("Unlock", self.KEYS[c - 1]), ("House", self.CASTLES[c - 1]),
                              ("Resource", 3), ("Food", 7)):
                got = self.levels(names, d + "(%s)_(\\d+)\\.png" % stem).get(stem, [])
                self.assertEqual(got, list(range(1, top + 1)), (c, stem))
            self.assertIn("merge/images/atlas/%d/%s.png" % (c, n), names)
        for stem, top in (("Diamonds", 7), ("Gold", 7), ("Magicball", 5), ("Treasure", 4),
                          ("Cloud", 16)):
            got = self.levels(names, "merge/images/atlas/(%s)_(\\d+)\\.png" % stem)
            self.assertEqual(got.get(stem), list(range(1, top + 1)), stem)

    def test_ground_tiles_fill_the_cell(self):
        # Hit-tested pixel by pixel: an opaque diamond exactly on the 200 x 120 cell art.
        sheet = next(s for s in M.SHEETS if s.plist == "merge/images/bg.plist")
        grounds = [(n, a) for n, a in sheet.frames if re.fullmatch(r"merge/images/bg/\d+-[12]\.png", n)]
        self.assertEqual(len(grounds), 8)
        for n, a in grounds:
            self.assertEqual((a["w"], a["h"], a["template"], a["alpha"]), (200, 120, "diamond", 1.0), n)
        import art
        svg = art.svg(grounds[0][1])
        self.assertIn('points="100.0,0 200,60.0 100.0,120 0,60.0"', svg)


class LabelledStandIns(unittest.TestCase):
    """A player reads pictures, not words: a labelled stand-in is allowed only where the
    picture's content is text (manifest.TEXT_FRAMES)."""

    def test_no_labelled_picture_outside_the_text_frames(self):
        import standins
        left = [(w, n) for w, n in standins.frames() if n not in M.TEXT_FRAMES]
        self.assertEqual(left, [], "labelled stand-ins left (draw them or, when their "
                                   "content is text, list them in TEXT_FRAMES)")

    def test_text_frames_are_pictures_that_hold_text(self):
        # The list stays short and true: an entry must still be a picture with a text.
        import standins
        texts = {n for _, n, pic in standins.pictures() if pic.get("text")}
        for name in M.TEXT_FRAMES:
            self.assertIn(name, texts, name)

    def test_the_check_sees_a_labelled_frame_part_and_picture(self):
        import standins
        sheet, loose = M.SHEETS[0], dict(M.LOOSE)
        skeleton = M.SKELETONS[0]
        saved = (list(sheet.frames), skeleton.kind)
        try:
            sheet.frames.append(("probe/frame.png", M.label("probe", 10, 10)))
            M.LOOSE["probe/loose.png"] = M.label("probe", 10, 10)
            import gen_skeletons
            gen_skeletons.RIGS["_probe"] = lambda sk: _probe_rig(gen_skeletons)
            skeleton.kind = "_probe"
            found = {n for _, n in standins.frames()}
        finally:
            sheet.frames[:] = saved[0]
            skeleton.kind = saved[1]
            M.LOOSE.clear()
            M.LOOSE.update(loose)
            gen_skeletons.RIGS.pop("_probe", None)
        self.assertTrue({"probe/frame.png", "probe/loose.png", "probe_part"} <= found, found)


    def test_every_scene_file_of_the_laid_out_folders_has_its_own_layout(self):
        import standins
        self.assertEqual(standins.scenes(), [], "scene files with only the automatic layout")

    def test_the_check_sees_a_scene_file_without_a_layout(self):
        import standins
        probes = [M.Scene("effect/_probe.csb", "a:S", anims=[M.Anim("x", 10)]),
                  M.Scene("merge/items/_probe.csb", "a:S")]  # not laid out yet: not listed
        M.SCENES.extend(probes)
        try:
            found = standins.scenes()
        finally:
            del M.SCENES[-len(probes):]
        self.assertEqual(found, [("effect/_probe.csb", "no layout of its own")])

    def test_the_check_sees_nodes_left_to_the_automatic_layout(self):
        import gen_scenes
        import standins
        scene = M.Scene("effect/_probe.csb", "a:S, b:N{c:S}, t:T")
        own = {"after": [{"type": "Sprite", "name": "_drawn", "image": M.AUTO_BALL}],
               "nodes": {"a": {"image": M.AUTO_BALL, "children": None}}}
        self.assertEqual(standins.automatic_parts(gen_scenes.build_scene(scene, own)),
                         ["b/c", "b/c/_label", "b/_label", "t"])


def _probe_rig(gen_skeletons):
    r = gen_skeletons.Rig()
    r.part("probe_part", M.label("probe", 10, 10), 10, 10)
    for a in M.SKELETONS[0].anims:
        r.anim(a.name)
    return r


class CodeTimings(unittest.TestCase):
    """Scene files whose timing or nodes the match code leans on."""

    def load(self, name):
        with open(os.path.join(RESOURCES, "effect", name)) as f:
            return json.load(f)

    def test_big_sweeps_outlast_the_wait_that_runs_on_them(self):
        # The code lowers the busy counter from an action on the effect 2.6 s in; an effect
        # that removes itself by then would leave the board busy for good.
        for name in ("explode_bigrainbow_zoo.csb", "explode_bigseed_zoo.csb"):
            self.assertGreater(self.load(name)["timeline"]["duration"] / 60.0, 2.6, name)

    def test_the_board_hit_animates_only_the_node_it_runs_on(self):
        # The play layer runs "hammer" on itself: a child track would find none of its nodes.
        for track in self.load("board_effect.csb")["timeline"]["tracks"]:
            self.assertEqual(track["target"], "", track)

    def test_plane_take_offs_hold_the_node_the_flight_starts_from(self):
        for c in range(6):
            doc = self.load("explode_plane_%d.csb" % c)
            names = [n.get("name") for n in doc["root"]["children"]]
            self.assertIn("plane_flying1", names, c)


class ContactSheets(unittest.TestCase):
    def test_one_picture_per_sheet_naming_every_frame(self):
        import gen_contact
        from xml.sax.saxutils import escape
        jobs = dict(gen_contact.jobs())
        self.assertEqual(len(jobs), len(M.SHEETS))  # no two sheets write one file
        for sheet in M.SHEETS:
            text = jobs[gen_contact.name_of(sheet)]
            for name, _ in sheet.frames:
                label = os.path.basename(name)[:-len(".png")]
                self.assertIn(">%s</text>" % escape(label), text, (sheet.plist, name))


class AutomaticLayout(unittest.TestCase):
    def test_captions_do_not_run_into_their_neighbours(self):
        # Small boxes with long names, as in the pause dialog's two check boxes.
        import gen_scenes
        items = M.parse_tree("chk_music:CB, chk_effect:CB, lbl_upgrade_time:T, i:S, btn:B,"
                             " particle1:P, particle2:P")
        nodes, _ = gen_scenes.layout(items, 1240)
        size = {"T": 24}
        spans = []
        for (name, typ, _, _), n in zip(items, nodes):
            half = len(name) * 0.6 * size.get(typ, 16) / 2  # bold Latin is wider than this
            spans.append((n["position"][1], n["position"][0] - half, n["position"][0] + half,
                          name))
        for a, b in zip(spans, spans[1:]):
            if a[0] == b[0]:  # same row
                self.assertLessEqual(a[2], b[1], (a[3], b[3]))


class References(unittest.TestCase):
    """Every file a generated file names is made by the pipeline (text or binary)."""

    @classmethod
    def setUpClass(cls):
        cls.text = build.text_content()
        cls.binary = set(build.binary_files())
        cls.committed = set()
        for base, _, names in os.walk(RESOURCES):
            for n in names:
                cls.committed.add(os.path.relpath(os.path.join(base, n), RESOURCES))

    def made(self, path):
        return path in self.text or path in self.binary or path in self.committed

    def test_scene_references(self):
        keys = ("image", "normal", "pressed", "disabled", "background", "check", "bar",
                "progress", "ball", "file", "font", "fnt")
        for path, text in self.text.items():
            if not path.endswith(".csb"):
                continue
            def walk(n):
                for k in keys:
                    if k in n:
                        self.assertTrue(self.made(n[k]), "%s names %s" % (path, n[k]))
                for c in n.get("children", []):
                    walk(c)
            doc = json.loads(text)
            walk(doc["root"])
            for tr in doc.get("timeline", {}).get("tracks", []):
                if tr["property"] == "image":
                    for k in tr["keys"]:
                        self.assertTrue(self.made(k["value"]), path)

    def test_plist_and_atlas_textures(self):
        for path, text in self.text.items():
            folder = os.path.dirname(path)
            names = []
            if path.endswith(".plist"):
                names = re.findall(r"<key>textureFileName</key><string>([^<]+)</string>", text)
            elif path.endswith(".atlas"):
                names = [text.split("\n", 1)[0]]
            elif path.endswith(".fnt"):
                names = re.findall(r'page id=\d+ file="([^"]+)"', text)
            for n in names:
                self.assertTrue(self.made(os.path.join(folder, n)), "%s names %s" % (path, n))

    def test_every_sound_and_font_is_built(self):
        for f in M.sound_files() + sorted(M.FONTS):
            self.assertIn(f, self.binary)

    def test_level_list_matches_files(self):
        with open(os.path.join(RESOURCES, "level", "levels.txt")) as f:
            count = len(json.load(f)["levels"])
        files = [n for n in os.listdir(os.path.join(RESOURCES, "level"))
                 if re.fullmatch(r"\d+\.txt", n)]
        self.assertEqual(sorted(int(n[:-4]) for n in files), list(range(1, count + 1)))


class BinaryOutputFolder(unittest.TestCase):
    """The binary step writes into a folder the caller names; it clears only what it made."""

    def test_only_our_stale_outputs_are_removed(self):
        with tempfile.TemporaryDirectory() as out:
            files = {"images/kept.png": "listed now", "images/renamed.png": "listed before only",
                     "notes/mine.txt": "never ours", "images/half.png.tmp": "interrupted"}
            for rel, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(out, rel)), exist_ok=True)
                with open(os.path.join(out, rel), "w") as f:
                    f.write(text)
            outside = os.path.join(os.path.dirname(out), os.path.basename(out) + "-neighbour")
            with open(outside, "w") as f:
                f.write("a stamp must not reach out of its folder")
            try:
                with open(os.path.join(out, build.STAMP), "w") as f:
                    f.write("images/kept.png\nimages/renamed.png\n../%s\n%s\n"
                            % (os.path.basename(outside), outside))
                build.remove_stale(out, ["images/kept.png", "images/half.png"])
                self.assertTrue(os.path.exists(outside))
            finally:
                os.remove(outside)
            left = sorted(os.path.relpath(os.path.join(b, n), out)
                          for b, _, ns in os.walk(out) for n in ns)
            self.assertEqual(left, sorted([build.STAMP, "images/kept.png", "notes/mine.txt"]))

    def test_a_folder_without_a_stamp_is_left_alone(self):
        with tempfile.TemporaryDirectory() as out:
            with open(os.path.join(out, "level.txt"), "w") as f:
                f.write("{}")
            self.assertEqual(build.remove_stale(out, ["images/touch.png"]), [])
            self.assertTrue(os.path.exists(os.path.join(out, "level.txt")))


class Determinism(unittest.TestCase):
    """Each generator twice, in fresh processes with different hash seeds."""

    def twice(self, code):
        a, b = run_py(code, 1), run_py(code, 2)
        self.assertTrue(a)
        self.assertEqual(hashlib.sha256(a).hexdigest(), hashlib.sha256(b).hexdigest())

    def test_text_content(self):
        with tempfile.TemporaryDirectory() as t1, tempfile.TemporaryDirectory() as t2:
            for t, seed in ((t1, 3), (t2, 4)):
                env = dict(os.environ, PYTHONHASHSEED=str(seed))
                subprocess.run([sys.executable, os.path.join(TOOLS, "build.py"), "--data",
                                "--root", t], env=env, check=True)
            def tree(root):
                out = {}
                for base, _, names in os.walk(root):
                    for n in names:
                        p = os.path.join(base, n)
                        with open(p, "rb") as f:
                            out[os.path.relpath(p, root)] = f.read()
                return out
            a, b = tree(t1), tree(t2)
            self.assertGreater(len(a), 20)
            self.assertEqual(sorted(a), sorted(b))
            for k in a:
                self.assertEqual(a[k], b[k], k)

    def test_texts_map_and_level_generators(self):
        # They compare with the committed files themselves; under two hash seeds both
        # runs must give those same bytes.
        for seed in (5, 6):
            env = dict(os.environ, PYTHONHASHSEED=str(seed))
            r = subprocess.run([sys.executable, os.path.join(TOOLS, "build.py"), "--check",
                                "--only-theirs"], env=env, capture_output=True)
            self.assertEqual(r.returncode, 0, r.stderr.decode()[-2000:])

    def test_svg_instances(self):
        self.twice("import gen_art, gen_contact, hashlib\n"
                   "for p, s in gen_art.jobs() + gen_contact.jobs():\n"
                   "    print(p, hashlib.sha256(s.encode()).hexdigest())")

    def test_sound_samples(self):
        # Every effect (music is long and made from the same code path).
        self.twice("import gen_sounds, hashlib, struct\n"
                   "for p, fn in gen_sounds.jobs():\n"
                   "    if p.startswith(('music/music_game', 'merge/sounds/main')): continue\n"
                   "    s = fn(); print(p, hashlib.sha256(struct.pack('%dd' % len(s), *s)).hexdigest())")

    def test_music_loops_in_whole_bars(self):
        for style, (bpm, chords) in gen_sounds.CHORDS.items():
            n = len(gen_sounds.music(style, seconds=8))
            beat = int(round(60.0 / bpm * gen_sounds.RATE))
            self.assertEqual(n % (4 * beat), 0, style)


if __name__ == "__main__":
    unittest.main(verbosity=1)
