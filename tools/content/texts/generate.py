#!/usr/bin/env python3
"""Builds the seven language files from the text tables in this folder.

Every *.tsv here (read in sorted order) has the header
    key<TAB>en<TAB>ja<TAB>de<TAB>fr<TAB>zh<TAB>ko<TAB>es
and one row per key. Cells may not be empty. Inside a cell "\\n" is a line feed,
"\\r" a carriage return and "\\\\" a backslash; any other backslash pair is a typo.

    generate.py            write Resources/merge/texts/*.xml
    generate.py --out DIR  write into DIR instead
    generate.py --check    fail when the shipped files differ from the tables
"""

import argparse
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "..", "Resources", "merge", "texts"))

# Column of each language and the file the game loads for it, in the game's index order.
LANGUAGES = [
    ("en", "en.xml"),
    ("ja", "jp.xml"),
    ("de", "de.xml"),
    ("fr", "fr.xml"),
    ("zh", "cn.xml"),
    ("ko", "ko.xml"),
    ("es", "es.xml"),
]
HEADER = "key\ten\tja\tde\tfr\tzh\tko\tes"
COLUMNS = HEADER.split("\t")

# Keys the code formats with printf: every value holds exactly one %d and no other %.
FORMAT_KEYS = {"Level", "Streak:", "%d Continue!", "%d Buy", "Magic Island Des"}

# Keys that are not English text; their English value is written out instead.
ID_LIKE_KEYS = {
    "AdsIsNotReady", "NewTask", "Grass11", "Butterfly_house", "Unicorn_house", "Unicorn_res",
    "chinese", "language", "OpenGame", "MakeAnyMerges", "MergeFiveObjects", "UseMagicStick",
    "CollectFoods", "CompleteOrder", "OpenChests", "CollectGolds", "BuyEnergy", "WatchAds",
    "SpendDiamond", "MagicBall", "Level", "Streak:", "Magic Island Des",
}
# Identifiers with an underscore ("witch_dialog_3", "AnimalDes_1", "level_tutorial_bomb") too.
ID_LIKE_PATTERN = re.compile(r"^[A-Za-z0-9]+(_[A-Za-z0-9]+)+$")


class TableError(Exception):
    pass


def unescape(cell, where):
    out = []
    i = 0
    while i < len(cell):
        c = cell[i]
        if c == "\\":
            nxt = cell[i + 1] if i + 1 < len(cell) else ""
            if nxt == "n":
                out.append("\n")
            elif nxt == "r":
                out.append("\r")
            elif nxt == "\\":
                out.append("\\")
            else:
                raise TableError("%s: unknown escape '\\%s'" % (where, nxt))
            i += 2
            continue
        if ord(c) < 0x20:
            raise TableError("%s: control character U+%04X in a cell" % (where, ord(c)))
        out.append(c)
        i += 1
    return "".join(out)


def percent_signs(text):
    return text.count("%")


def check_row(key, values, where):
    for col, value in zip(COLUMNS[1:], values):
        if key in FORMAT_KEYS:
            if value.count("%d") != 1 or percent_signs(value) != 1:
                raise TableError("%s: %s value of format key %r needs exactly one %%d: %r"
                                 % (where, col, key, value))
        elif percent_signs(value) != percent_signs(values[0]):
            raise TableError("%s: %s value of %r has a different number of %%: %r"
                             % (where, col, key, value))
    is_id = key in ID_LIKE_KEYS or ID_LIKE_PATTERN.match(key)
    if not is_id and values[0] != key:
        raise TableError("%s: English value of %r must be the key itself" % (where, key))
    if is_id and values[0] == key:
        raise TableError("%s: %r is not English text; give its English value" % (where, key))


def read_tables(folder):
    files = sorted(glob.glob(os.path.join(folder, "*.tsv")))
    if not files:
        raise TableError("no *.tsv tables in %s" % folder)
    rows = []
    seen = {}
    for path in files:
        name = os.path.basename(path)
        with open(path, "rb") as f:
            raw = f.read()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            raise TableError("%s: not UTF-8 (%s)" % (name, e))
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        lines = [l[:-1] if l.endswith("\r") else l for l in lines]
        if not lines or lines[0] != HEADER:
            raise TableError("%s: the first line must be exactly %r" % (name, HEADER))
        for number, line in enumerate(lines[1:], start=2):
            where = "%s:%d" % (name, number)
            if line == "":
                continue
            cells = line.split("\t")
            if len(cells) != len(COLUMNS):
                raise TableError("%s: %d cells, expected %d" % (where, len(cells), len(COLUMNS)))
            cells = [unescape(c, where) for c in cells]
            for col, cell in zip(COLUMNS, cells):
                if cell.strip() == "":
                    raise TableError("%s: empty %s cell" % (where, col))
            key = cells[0]
            if key in seen:
                raise TableError("%s: duplicate key %r (first at %s)" % (where, key, seen[key]))
            seen[key] = where
            check_row(key, cells[1:], where)
            rows.append((key, cells[1:]))
    return rows


def escape_attr(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\n", "&#10;").replace("\r", "&#13;"))


def render(rows, column):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', "<Dictionaries>", "  <Dictionary>"]
    for key, values in rows:
        out.append('    <String Key="%s" Value="%s"/>'
                   % (escape_attr(key), escape_attr(values[column])))
    out += ["  </Dictionary>", "</Dictionaries>", ""]
    return "\n".join(out).encode("utf-8")


def main(argv):
    parser = argparse.ArgumentParser(description="Write the language files from the tables.")
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder of the XML files")
    parser.add_argument("--check", action="store_true",
                        help="compare with the files in --out instead of writing")
    args = parser.parse_args(argv)
    try:
        rows = read_tables(HERE)
    except TableError as e:
        print("texts: %s" % e, file=sys.stderr)
        return 1
    stale = []
    for column, (_, filename) in enumerate(LANGUAGES):
        data = render(rows, column)
        path = os.path.join(args.out, filename)
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        stale.append(filename)
            except OSError:
                stale.append(filename)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
    if stale:
        print("texts: out of date: %s (run tools/content/texts/generate.py)" % ", ".join(stale),
              file=sys.stderr)
        return 1
    print("texts: %d keys, %d languages %s" % (len(rows), len(LANGUAGES),
                                              "checked" if args.check else "written"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
