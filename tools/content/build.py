#!/usr/bin/env python3
"""The content build's one entry point.

    build.py --data            write the committed text content into Resources/ (scene files,
                               skeletons, sheet and particle plists, the score font, the
                               manifest export) and run the texts, map and level generators
    build.py --check           fail when any committed file differs from what the
                               generators make now
    build.py --binary OUT      render pictures, encode sounds and copy fonts into OUT
    build.py --list-binary     print the files --binary makes (one a line)
    build.py --contact DIR     draw one contact sheet per sprite sheet into DIR (with
                               --binary: after the binary content)

Options: --root DIR writes or checks the text content under DIR instead of Resources/;
--only-ours skips the texts, map and level generators; --check --only-theirs runs only
their checks."""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import gen_art  # noqa: E402
import gen_bmfont  # noqa: E402
import gen_contact  # noqa: E402
import gen_particles  # noqa: E402
import gen_scenes  # noqa: E402
import gen_sheets  # noqa: E402
import gen_skeletons  # noqa: E402
import gen_sounds  # noqa: E402
import manifest as M  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
RESOURCES = os.path.join(REPO, "Resources")
MANIFEST_JSON = os.path.join(HERE, "manifest.json")
STAMP = ".content-stamp"


def text_content():
    """{path relative to Resources/: text} of everything this pipeline commits."""
    out = {}
    for gen in (gen_scenes, gen_skeletons, gen_sheets, gen_particles, gen_bmfont):
        for path, text in gen.generate().items():
            if path in out:
                raise ValueError("two generators write " + path)
            out[path] = text
    for path, text in M.SHADERS.items():
        out[path] = text
    return out


def manifest_json():
    return json.dumps(M.export(), indent=1, sort_keys=True) + "\n"


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def other_generators(check):
    """The texts, map and level generators (theirs); in check mode they only compare."""
    py = sys.executable
    texts = os.path.join(HERE, "texts", "generate.py")
    island = os.path.join(HERE, "map", "generate.py")
    levels = os.path.join(HERE, "levels", "gen_levels.py")
    ok = True
    if check:
        # The level generator writes into its repository, so it runs in a copy.
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, "tools", "content", "levels"))
            os.makedirs(os.path.join(tmp, "tools", "content", "texts"))
            shutil.copy(levels, os.path.join(tmp, "tools", "content", "levels"))
            r = subprocess.run([py, os.path.join(tmp, "tools", "content", "levels",
                                                 "gen_levels.py")], capture_output=True)
            if r.returncode != 0:
                print(r.stderr.decode(), file=sys.stderr)
                ok = False
            else:
                made = os.path.join(tmp, "Resources", "level")
                for name in sorted(set(os.listdir(made)) |
                                   set(os.listdir(os.path.join(RESOURCES, "level")))):
                    a, b = os.path.join(made, name), os.path.join(RESOURCES, "level", name)
                    if not (os.path.exists(a) and os.path.exists(b)) or \
                            open(a, "rb").read() != open(b, "rb").read():
                        print("out of date: level/" + name, file=sys.stderr)
                        ok = False
        for script in (texts, island):
            r = subprocess.run([py, script, "--check"])
            ok = ok and r.returncode == 0
        return ok
    for cmd in ([py, levels], [py, texts], [py, island]):
        subprocess.run(cmd, check=True)
    return True


def do_data(root, ours_only):
    for path, text in sorted(text_content().items()):
        write(os.path.join(root, path), text)
    if root == RESOURCES:
        write(MANIFEST_JSON, manifest_json())
        if not ours_only:
            other_generators(check=False)


def do_check(root, ours_only):
    ok = True
    for path, text in sorted(text_content().items()):
        full = os.path.join(root, path)
        try:
            with open(full, encoding="utf-8", newline="") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            print("out of date: %s (run tools/content/build.py --data)" % path, file=sys.stderr)
            ok = False
    if root == RESOURCES:
        with open(MANIFEST_JSON, encoding="utf-8") as f:
            if f.read() != manifest_json():
                print("out of date: tools/content/manifest.json", file=sys.stderr)
                ok = False
        if not ours_only:
            ok = other_generators(check=True) and ok
    return ok


def binary_files():
    files = [p for p, _ in gen_art.jobs()] + [p for p, _ in gen_art.jpeg_jobs()]
    files += [p for p, _ in gen_sounds.jobs()]
    for name in sorted(M.FONTS):
        files += [name, os.path.splitext(name)[0] + ".LICENSE.txt"]
    return sorted(files)


def do_binary(out):
    os.makedirs(out, exist_ok=True)
    missing = [t for t in ("rsvg-convert", "lame", "oggenc", "cjpeg") if not shutil.which(t)]
    if missing:
        print("content: missing tools %s (tools/install-deps.sh installs them)"
              % ", ".join(missing), file=sys.stderr)
        return False
    workers = os.cpu_count() or 4
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        list(pool.map(lambda j: gen_art.render(j[0], j[1], out), gen_art.jobs()))
    with tempfile.TemporaryDirectory() as tmp, \
            concurrent.futures.ProcessPoolExecutor(workers) as pool:
        jpegs = [pool.submit(gen_art.render_jpeg, p, svg, out) for p, svg in gen_art.jpeg_jobs()]
        list(pool.map(_sound, [(rel, out, tmp) for rel, _ in gen_sounds.jobs()]))
        for j in jpegs:
            j.result()
    for name, (src, licence, package) in sorted(M.FONTS.items()):
        if not os.path.exists(src):
            print("content: %s missing (Debian package %s)" % (src, package), file=sys.stderr)
            return False
        dest = os.path.join(out, name)
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copyfile(src, dest)
        shutil.copyfile(licence, os.path.splitext(dest)[0] + ".LICENSE.txt")
    remove_stale(out, binary_files())
    with open(os.path.join(out, STAMP), "w") as f:
        f.write("\n".join(binary_files()) + "\n")
    return True


def remove_stale(out, listed):
    """Removes what an earlier build wrote into OUT (its stamp lists it) that is no longer
    made, since the game would still find it. Files this pipeline did not write stay: OUT
    may be any folder the caller names."""
    listed = set(listed)
    removed = []
    for rel in sorted(listed):  # half-written outputs of an interrupted build
        if os.path.isfile(os.path.join(out, rel + ".tmp")):
            os.remove(os.path.join(out, rel + ".tmp"))
            removed.append(rel + ".tmp")
    try:
        with open(os.path.join(out, STAMP), encoding="utf-8") as f:
            before = [line.strip() for line in f if line.strip()]
    except OSError:
        return removed
    for rel in before:
        norm = os.path.normpath(rel)
        outside = os.path.isabs(norm) or norm == os.pardir or norm.startswith(os.pardir + os.sep)
        if rel in listed or outside or norm == STAMP:
            continue
        path = os.path.join(out, norm)
        if os.path.isfile(path):
            os.remove(path)
            removed.append(norm)
    return removed


def _sound(args):
    rel, out, tmp = args
    jobs = dict(gen_sounds.jobs())
    return gen_sounds.build_one((rel, jobs[rel]), out, tmp)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    g = ap.add_mutually_exclusive_group()
    g.add_argument("--data", action="store_true")
    g.add_argument("--check", action="store_true")
    g.add_argument("--binary", metavar="OUT")
    g.add_argument("--list-binary", action="store_true")
    ap.add_argument("--contact", metavar="DIR")
    ap.add_argument("--root", default=RESOURCES)
    ap.add_argument("--only-ours", action="store_true")
    ap.add_argument("--only-theirs", action="store_true")
    a = ap.parse_args(argv)
    root = os.path.abspath(a.root)
    if a.data:
        do_data(root, a.only_ours)
        return 0
    if a.check and a.only_theirs:
        return 0 if other_generators(check=True) else 1
    if a.check:
        return 0 if do_check(root, a.only_ours) else 1
    if a.list_binary:
        print("\n".join(binary_files()))
        return 0
    if a.binary and not do_binary(os.path.abspath(a.binary)):
        return 1
    if a.contact:
        return 0 if do_contact(os.path.abspath(a.contact)) else 1
    if not a.binary:
        ap.error("one of --data, --check, --binary, --list-binary or --contact is needed")
    return 0


def do_contact(out):
    if not shutil.which("rsvg-convert"):
        print("content: rsvg-convert missing, no contact sheets", file=sys.stderr)
        return False
    os.makedirs(out, exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 4) as pool:
        list(pool.map(lambda j: gen_art.render(j[0], j[1], out), gen_contact.jobs()))
    return True


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
