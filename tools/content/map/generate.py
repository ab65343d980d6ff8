#!/usr/bin/env python3
"""Builds the island map "merge/map.txt" from the description island.json next to it.

    generate.py              write Resources/merge/map.txt
    generate.py --out FILE   write FILE instead
    generate.py --check      fail when the shipped map differs from the description
    generate.py --preview    print the regions and items as text, write nothing

The output is deterministic: every random choice comes from the description's seed.
"""

import argparse
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DESCRIPTION = os.path.join(HERE, "island.json")
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "..", "Resources", "merge", "map.txt"))

ROWS, COLS = 44, 40
CELL_W, CELL_H, MARGIN_Y, BOARD_H = 130, 78, 100, 1955
CASTLE_LEVELS = [6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12]
REGION_SIZE = (40, 70)
# How strongly region growth prefers cells closed in by water or other regions (points^2
# per closed side), so that no pockets are left behind.
HEMMED_BONUS = 250000

# Item words of the description and their types.
TYPES = {"resource": 2, "key": 3, "cage": 4, "castle": 5, "tree": 6, "diamond": 8, "gold": 9,
         "ball": 10, "chest": 11, "wand": 13}
CHAINED = {"resource", "key", "cage", "castle", "tree"}


class MapError(Exception):
    pass


def inside(r, c):
    return 0 <= r < ROWS and 0 <= c < COLS


def centre(r, c):
    """Board-space centre of a cell, as the game computes it."""
    x = CELL_W * (c + (1.0 if r & 1 else 0.5))
    y = BOARD_H - (MARGIN_Y + CELL_H * (r + 1) / 2)
    return x, y


def diagonals(r, c):
    """Up-left, up-right, down-right, down-left: the cells that touch on the staggered grid."""
    o = r & 1
    return [(r - 1, c - 1 + o), (r - 1, c + o), (r + 1, c + o), (r + 1, c - 1 + o)]


def near(r, c):
    """The diagonals plus the cells one step straight away."""
    return diagonals(r, c) + [(r - 2, c), (r + 2, c), (r, c - 1), (r, c + 1)]


def dist2(a, b):
    (ax, ay), (bx, by) = centre(*a), centre(*b)
    return (ax - bx) ** 2 + (ay - by) ** 2


def castle_cells(r, c):
    """Master first, then the parts marked 253, 254, 255."""
    dl, dr = diagonals(r, c)[3], diagonals(r, c)[2]
    return [(r, c), dl, dr, (r + 2, c)]


def pack_item(t, chain=0, level=0, extra=0):
    n = (t & 255) | (chain & 255) << 8 | (level & 255) << 16 | (extra & 255) << 24
    return n - (1 << 32) if n & (1 << 31) else n


def pack_cell(land, activated, region, cloud, picture):
    n = (1 if land else 0) | (0 if activated else 2) | (region & 255) << 8 | (cloud & 15) << 16
    n |= (picture & 255) << 24
    return n - (1 << 32) if n & (1 << 31) else n


def parse_item(text):
    words = text.split()
    name = words[0]
    if name not in TYPES:
        raise MapError("unknown item %r" % text)
    nums = [int(w) for w in words[1:]]
    if name in ("cage", "castle"):
        if len(nums) != 1:
            raise MapError("%r needs a chain" % text)
        chain = nums[0]
        level = CASTLE_LEVELS[chain - 1] if name == "castle" else 0
        return name, TYPES[name], chain, level
    if name in CHAINED:
        if len(nums) != 2:
            raise MapError("%r needs a chain and a level" % text)
        return name, TYPES[name], nums[0], nums[1]
    if name == "wand":
        return name, TYPES[name], 0, 0
    if len(nums) != 1:
        raise MapError("%r needs a level" % text)
    return name, TYPES[name], 0, nums[0]


class Noise:
    """Smooth value noise on a coarse lattice, bilinear between lattice points."""

    def __init__(self, rng, step):
        self.step = step
        self.values = [[rng.random() for _ in range(COLS // step + 3)] for _ in range(ROWS // step + 3)]

    def __call__(self, r, c):
        fr, fc = r / self.step, c / self.step
        r0, c0 = int(fr), int(fc)
        tr, tc = fr - r0, fc - c0
        v = self.values
        top = v[r0][c0] * (1 - tc) + v[r0][c0 + 1] * tc
        bottom = v[r0 + 1][c0] * (1 - tc) + v[r0 + 1][c0 + 1] * tc
        return top * (1 - tr) + bottom * tr


def ellipse(shape, r, c):
    """Above 0 inside the ellipse; columns are taken at the cell's staggered centre."""
    col = c + (0.5 if r & 1 else 0.0)
    return 1.0 - ((col - shape["col"]) / shape["cols"]) ** 2 - ((r - shape["row"]) / shape["rows"]) ** 2


def components(cells):
    """Groups of cells connected through diagonals, largest first (ties by first cell)."""
    left, out = set(cells), []
    for start in sorted(cells):
        if start not in left:
            continue
        group, todo = [], [start]
        left.discard(start)
        while todo:
            cell = todo.pop()
            group.append(cell)
            for n in diagonals(*cell):
                if n in left:
                    left.discard(n)
                    todo.append(n)
        out.append(sorted(group))
    out.sort(key=lambda g: (-len(g), g[0]))
    return out


class Island:
    def __init__(self, desc):
        self.desc = desc
        self.seed = desc["seed"]
        self.region = {}  # land cell -> region id
        self.asleep = set()
        self.items = {}  # cell -> (type, chain, level, extra)

    def rng(self, salt):
        return random.Random(self.seed * 1000 + salt)

    # ---- land and regions ----

    def make_land(self):
        noise = Noise(self.rng(1), 4)
        amp = self.desc["shoreNoise"]
        (r0, r1), (c0, c1) = self.desc["mainland"]["rows"], self.desc["mainland"]["cols"]
        land = set()
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                f = max(ellipse(s, r, c) for s in self.desc["land"])
                if f + amp * (2 * noise(r, c) - 1) > 0:
                    land.add((r, c))
        self.region_one = set()
        for r, first, last in self.desc["regionOne"]:
            for c in range(first, last + 1):
                self.region_one.add((r, c))
        land |= self.region_one
        main = set(components(land)[0])
        if not self.region_one <= main:
            raise MapError("region 1 is cut off from the island")
        # Lakes become land: the sea is what the grid's edge reaches through water.
        sea, todo = set(), [(r, c) for r in range(ROWS) for c in range(COLS)
                            if (r in (0, ROWS - 1) or c in (0, COLS - 1)) and (r, c) not in main]
        sea.update(todo)
        while todo:
            cell = todo.pop()
            for n in near(*cell):
                if inside(*n) and n not in main and n not in sea:
                    sea.add(n)
                    todo.append(n)
        self.main = {(r, c) for r in range(ROWS) for c in range(COLS) if (r, c) not in sea}

    def make_regions(self):
        """Grows regions 2, 3, ... one after another, each from the edge of the one before,
        towards its point on the path; leftover pockets join a neighbour, then border cells
        move from big regions to small ones."""
        count = self.desc["regionCount"]
        for cell in self.region_one:
            self.region[cell] = 1
        forced = {tuple(f["cell"]): f["region"] for f in self.desc["fixed"] if "region" in f}
        seeds = self.path_seeds(count - 1)
        left = set(self.main - self.region_one)
        for region in range(2, count + 1):
            target = int(round(len(left) / (count + 1 - region)))
            sx, sy = seeds[region - 2]

            def cost(cell):
                x, y = centre(*cell)
                # Cells closed in by water or taken land go first, so no pockets stay behind.
                hemmed = sum(1 for n in diagonals(*cell) if n not in left)
                return ((x - sx) ** 2 + (y - sy) ** 2) - HEMMED_BONUS * hemmed, cell

            mine = [c for c, k in forced.items() if k == region]
            if not mine:
                edge = sorted({n for c, k in self.region.items() if k == region - 1
                               for n in diagonals(*c) if n in left and n not in forced})
                if not edge:
                    raise MapError("region %d has no room next to region %d" % (region, region - 1))
                mine = [min(edge, key=cost)]
            for cell in mine:
                self.region[cell] = region
                left.discard(cell)
            size = len(mine)
            while size < target:
                grow = sorted({n for c in list(self.region) if self.region[c] == region
                               for n in diagonals(*c) if n in left and n not in forced})
                if not grow:
                    break
                cell = min(grow, key=cost)
                self.region[cell] = region
                left.discard(cell)
                size += 1
        # Pockets nobody reached join the smallest region they touch.
        for piece in components(left):
            around = {self.region.get(n) for cell in piece for n in diagonals(*cell)} - {None, 1}
            if not around:
                raise MapError("land at %r touches no region" % (piece[0],))
            sizes = {}
            for k in self.region.values():
                sizes[k] = sizes.get(k, 0) + 1
            k = min(around, key=lambda k: (sizes[k], k))
            for cell in piece:
                self.region[cell] = k
        target = (len(self.main) - len(self.region_one)) / (count - 1)
        self.balance(set(forced), target)

    def path_seeds(self, n):
        pts = [centre(r, c) for r, c in self.desc["path"]]
        legs = [math.dist(a, b) for a, b in zip(pts, pts[1:])]
        total = sum(legs)
        seeds = []
        for i in range(n):
            s = total * i / (n - 1)
            for (a, b), leg in zip(zip(pts, pts[1:]), legs):
                if s <= leg or (a, b) == (pts[-2], pts[-1]):
                    t = min(1.0, s / leg)
                    seeds.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
                    break
                s -= leg
        return seeds

    def balance(self, pinned, target):
        """Moves border cells from big regions to small neighbours, keeping both connected."""
        low, high = int(target) - 5, int(target) + 6
        by_region = {}
        for cell, region in self.region.items():
            by_region.setdefault(region, set()).add(cell)

        def touches(cells, other):
            return any(self.region.get(n) == other for c in cells for n in diagonals(*c))

        def stays_connected(region, cell):
            """Still one piece, and still touching the regions before and after it."""
            rest = by_region[region] - {cell}
            if len(components(rest)) != 1:
                return False
            self.region[cell] = None
            ok = all(touches(rest, k) == touches(by_region[region], k)
                     for k in (region - 1, region + 1) if k in by_region)
            self.region[cell] = region
            return ok

        def touching(region):
            out = {}
            for cell in sorted(by_region[region]):
                for n in diagonals(*cell):
                    other = self.region.get(n)
                    if other not in (None, region, 1):
                        out.setdefault(other, []).append(cell)
            return out

        def move(src, dst):
            """One cell of src that touches dst goes to dst, the one nearest dst's middle."""
            cells = by_region[dst]
            mx = sum(centre(*c)[0] for c in cells) / len(cells)
            my = sum(centre(*c)[1] for c in cells) / len(cells)
            border = sorted({c for c in by_region[src] if c not in pinned and
                             any(self.region.get(n) == dst for n in diagonals(*c))},
                            key=lambda c: ((centre(*c)[0] - mx) ** 2 + (centre(*c)[1] - my) ** 2, c))
            for cell in border:
                if stays_connected(src, cell):
                    by_region[src].discard(cell)
                    by_region[dst].add(cell)
                    self.region[cell] = dst
                    return True
            return False

        for _ in range(3000):
            path = [k for k in sorted(by_region) if k != 1]
            worst = max(path, key=lambda k: (abs(len(by_region[k]) - target), -k))
            size = len(by_region[worst])
            if low <= size <= high:
                return
            if size > high:
                order = sorted(touching(worst), key=lambda k: (len(by_region[k]), k))
                if not any(move(worst, k) for k in order):
                    return
            else:
                others = {}
                for k in path:
                    if k != worst and worst in touching(k):
                        others[k] = len(by_region[k])
                order = sorted(others, key=lambda k: (-others[k], k))
                if not any(move(k, worst) for k in order):
                    return

    def add_islets(self):
        for islet in self.desc["islets"]:
            cells = [(r, c) for r in range(ROWS) for c in range(COLS) if ellipse(islet, r, c) > 0]
            for cell in cells:
                if any(n in self.main for n in near(*cell)):
                    raise MapError("islet %d touches the island at %r" % (islet["region"], cell))
                self.region[cell] = islet["region"]

    def check_regions(self):
        count = self.desc["regionCount"]
        by_region = {}
        for cell, region in self.region.items():
            by_region.setdefault(region, []).append(cell)
        for region in range(1, count + 1):
            cells = by_region.get(region, [])
            if not REGION_SIZE[0] <= len(cells) <= REGION_SIZE[1]:
                raise MapError("region %d has %d cells" % (region, len(cells)))
            if len(components(cells)) != 1:
                raise MapError("region %d is not connected" % region)
            if region < count and not any(self.region.get(n) == region + 1
                                          for cell in cells for n in diagonals(*cell)):
                raise MapError("region %d does not touch region %d" % (region, region + 1))
        self.cells_of = {k: sorted(v) for k, v in by_region.items()}

    # ---- items ----

    def put(self, cell, t, chain, level, extra=0):
        if cell in self.items:
            raise MapError("two items on %r" % (cell,))
        if cell not in self.region:
            raise MapError("item on water at %r" % (cell,))
        self.items[cell] = (t, chain, level, extra)

    def place_items(self):
        for f in self.desc["fixed"]:
            _, t, chain, level = parse_item(f["item"])
            self.put(tuple(f["cell"]), t, chain, level)
        for key in sorted(self.desc["regions"], key=int):
            self.fill_region(int(key), self.desc["regions"][key])
        for islet in self.desc["islets"]:
            self.fill_region(islet["region"], {"items": islet["items"]})

    def fill_region(self, region, plan):
        rng = self.rng(100 + region)
        cells = self.cells_of[region]
        mx = sum(centre(*c)[0] for c in cells) / len(cells)
        my = sum(centre(*c)[1] for c in cells) / len(cells)

        def from_middle(cell):
            x, y = centre(*cell)
            return (x - mx) ** 2 + (y - my) ** 2

        band = set()
        if plan.get("band"):
            before = self.cells_of[region - 1]
            far = sorted(cells, key=lambda c: (-min(dist2(c, b) for b in before), c))
            band = set(far[:int(round(plan["band"] * len(cells)))])
        awake = [c for c in cells if c not in band]

        def free(cell):
            return cell in self.region and self.region[cell] == region and cell not in band \
                and cell not in self.items

        if "castle" in plan:
            chain = plan["castle"]
            spots = [c for c in awake if all(free(p) for p in castle_cells(*c))]
            if not spots:
                raise MapError("no room for castle %d in region %d" % (chain, region))
            spots.sort(key=lambda c: (from_middle(c), c))
            master = rng.choice(spots[:4])
            level = CASTLE_LEVELS[chain - 1]
            for k, cell in enumerate(castle_cells(*master)):
                self.put(cell, 5, chain, level, 0 if k == 0 else 252 + k)
        if "cage" in plan:
            spots = [c for c in awake if free(c) and all(free(n) for n in diagonals(*c))]
            if not spots:
                raise MapError("no room for cage %d in region %d" % (plan["cage"], region))
            spots.sort(key=lambda c: (from_middle(c), c))
            self.put(rng.choice(spots[:4]), 4, plan["cage"], 0)

        band_cells = sorted(band)
        rng.shuffle(band_cells)
        # Items next to a sleeping band are what wakes it when they leave.
        edge = [c for c in awake if any(n in band for n in diagonals(*c))]
        rest = [c for c in awake if c not in edge]
        rng.shuffle(edge)
        rng.shuffle(rest)
        open_cells = edge + rest
        for text in plan["items"]:
            name, t, chain, level = parse_item(text)
            pool = band_cells if name == "resource" and band_cells else open_cells
            while pool and pool[0] in self.items:
                pool.pop(0)
            if not pool:
                pool = open_cells
                while pool and pool[0] in self.items:
                    pool.pop(0)
            if not pool:
                raise MapError("region %d is too small for its items" % region)
            self.put(pool.pop(0), t, chain, level)
        self.asleep |= band

    # ---- pictures and output ----

    def grids(self):
        ground = Noise(self.rng(2), 3)
        clouds = self.rng(3)
        cell_rows, item_rows = [], []
        for r in range(ROWS):
            cell_row, item_row = [], []
            for c in range(COLS):
                cloud = clouds.randrange(16)
                region = self.region.get((r, c))
                if region is not None:
                    g = ground(r, c)
                    picture = 0 if g < 0.5 else 1 if g < 0.7 else 2 if g < 0.85 else 3
                    cell_row.append(pack_cell(True, (r, c) not in self.asleep, region, cloud, picture))
                else:
                    mask = 0
                    for bit, n in zip((1, 2, 4, 8), diagonals(r, c)):
                        if n in self.region:
                            mask |= bit
                    shore = mask or any(n in self.region for n in near(r, c))
                    cell_row.append(pack_cell(False, True, 0, 0, 1 + mask if shore else 0))
                item = self.items.get((r, c))
                item_row.append(pack_item(*item) if item else 0)
            cell_rows.append(cell_row)
            item_rows.append(item_row)
        return cell_rows, item_rows

    def build(self):
        self.make_land()
        self.make_regions()
        self.add_islets()
        self.check_regions()
        self.place_items()
        return self.grids()


def render(cell_rows, item_rows):
    out = ["{"]
    for name, rows in (("map", cell_rows), ("layout", item_rows)):
        out.append('"%s": [' % name)
        for i, row in enumerate(rows):
            out.append("[" + ",".join(str(v) for v in row) + "]" + ("," if i < len(rows) - 1 else ""))
        out.append("]," if name == "map" else "]")
    out.append("}")
    return "\n".join(out) + "\n"


def preview(island):
    marks = {2: "r", 3: "k", 4: "C", 5: "H", 6: "t", 8: "d", 9: "g", 10: "b", 11: "x", 13: "w"}
    digits = "0123456789abcdefghijklmnopqrstuvwxyz"
    lines = []
    for r in range(ROWS):
        line = " " if r & 1 else ""
        for c in range(COLS):
            region = island.region.get((r, c))
            item = island.items.get((r, c))
            if region is None:
                line += " ."
            elif item:
                line += (marks[item[0]] if item[3] < 253 else "h") + \
                    ("~" if (r, c) in island.asleep else " ")
            else:
                mark = "*" if region >= 90 else digits[region]
                line += mark + ("~" if (r, c) in island.asleep else " ")
        lines.append("%2d %s" % (r, line))
    sizes = {}
    for region in island.region.values():
        sizes[region] = sizes.get(region, 0) + 1
    lines.append("sizes: " + ", ".join("%d:%d" % kv for kv in sorted(sizes.items())))
    return "\n".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description="Write the island map from island.json.")
    parser.add_argument("--out", default=DEFAULT_OUT, help="map file to write")
    parser.add_argument("--check", action="store_true", help="compare with the shipped map")
    parser.add_argument("--preview", action="store_true", help="print the island as text")
    args = parser.parse_args(argv)
    with open(DESCRIPTION, encoding="utf-8") as f:
        island = Island(json.load(f))
    try:
        text = render(*island.build())
    except MapError as e:
        if args.preview:
            print(preview(island))
        print("island.json: %s" % e, file=sys.stderr)
        return 1
    if args.preview:
        print(preview(island))
        return 0
    if args.check:
        try:
            with open(args.out, encoding="utf-8") as f:
                shipped = f.read()
        except OSError:
            shipped = None
        if shipped != text:
            print("%s is out of date; run %s" % (args.out, os.path.basename(__file__)), file=sys.stderr)
            return 1
        return 0
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
