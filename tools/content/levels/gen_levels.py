#!/usr/bin/env python3
"""Writes the packaged match-3 levels from the designs below.

Each level is a header (moves, targets, star scores, colour weights) and one ASCII grid per
board: 9 lines of 12 tokens. Stamps put small ASCII blocks onto a base grid; a stamp token
'*' keeps the square, a token starting with '+' adds to it. Levels 41 and up mix building
blocks at places drawn with a fixed seed.

Tokens, joined with '+' on one square (e.g. "J1+F2+r"):
  .  cell with a random candy     #  hole        ~  hole pieces fall through
  -  cell without a piece         D  drop-out    Dn drop-out without its marker
  E^ Ev  grows the board up/down  Wo<n> Wi<n>  warp out/in, pairs by id
  G^ G< Gv G>  side pieces fall in from   g<n>  ground 1..6   C<n>  belt 1..12
  T  tile   J1..J3 jelly   I1..I3 ice cookie   F1..F3 frozen   t1..t3 tied   X chained
  k<n> chain group   n<n> button group   pc<dddd> pencil colours (0 = random)
  g b r y p o  candy of that colour; a piece name from PIECES with an optional variant
  and colour, e.g. wood3, lock@r, mouse12, puzzle4.

Outputs Resources/level/<n>.txt, Resources/level/levels.txt and
tools/content/texts/level_tutorials.tsv. Run: python3 tools/content/levels/gen_levels.py
"""
import json
import os
import random
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
ROWS, COLS = 9, 12
SEED = 20261226
LEVEL_COUNT = 100  # 1-40 designed, the rest mixed from building blocks

# ---------------------------------------------------------------- tokens

PIECES = {  # name -> piece code (bits 0-7 of "layout")
    "candy": 1, "hs": 2, "vs": 3, "bomb": 4, "jar": 5, "cbox": 6, "lock": 7, "tbomb": 8,
    "rainbow": 9, "stone": 10, "drop": 11, "wood": 12, "fire": 13, "keybag": 14,
    "compass": 15, "crown": 16, "letter": 17, "crystal": 18, "iron": 19, "lava": 20,
    "mirror": 21, "bear": 22, "lamp": 23, "button": 24, "vault": 25, "cup": 26, "shelf": 27,
    "umbrella": 28, "plane": 29, "fan": 30, "phone": 31, "pencils": 32, "gramo": 33,
    "watch": 34, "puzzle": 35, "fishbox": 36, "mouse": 37, "seed": 38,
}
COLOURS = {"g": 1, "b": 2, "r": 3, "y": 4, "p": 5, "o": 6}
# Rows x columns of multi-cell pieces; the puzzle's size goes by its variant.
BIG = {"vault": (2, 2), "cup": (2, 2), "shelf": (2, 2), "umbrella": (2, 2), "fishbox": (2, 2)}
PUZZLE = {1: (2, 2), 2: (3, 2), 3: (2, 3), 4: (3, 3)}
GROUND = {1: (2, 1), 2: (1, 2), 3: (2, 2), 4: (3, 2), 5: (2, 3), 6: (3, 3)}
FALL = {"^": 1, "<": 2, "v": 4, ">": 8}


class Square:
    def __init__(self):
        self.map = 0
        self.piece = 0  # code 0: a candy of a random colour
        self.layer = 0  # bits 8-31 of the piece code
        self.extra = 0  # "layout2"
        self.name = None
        self.variant = 0

    @property
    def layout(self):
        return (self.piece & 0xFF) | self.layer


def parse_token(tok):
    sq = Square()
    sq.map = 1
    for part in [p for p in tok.split("+") if p]:
        apply_part(sq, part, tok)
    return sq


def apply_part(sq, part, tok):
    m = re.fullmatch
    if part == ".":
        sq.map |= 1
    elif part == "#":
        sq.map, sq.piece = 0, 255
    elif part == "~":
        sq.map, sq.piece = 2, 255
    elif part == "-":
        sq.piece = 255
    elif part == "D":
        sq.map |= 8
    elif part == "Dn":
        sq.map |= 8 | 4
    elif part in ("E^", "Ev"):
        sq.map |= (1 if part == "E^" else 4) << 4
    elif m(r"Wo(\d+)", part):
        sq.map |= int(part[2:]) << 8
    elif m(r"Wi(\d+)", part):
        sq.map |= int(part[2:]) << 14
    elif m(r"G[\^<v>]", part):
        sq.map |= FALL[part[1]] << 20
    elif m(r"g[1-6]", part):
        sq.map |= int(part[1]) << 24
    elif m(r"C(\d+)", part):
        assert 1 <= int(part[1:]) <= 12, tok
        sq.map |= int(part[1:]) << 28
    elif part == "T":
        sq.layer |= 1 << 12
    elif m(r"J[1-3]", part):
        sq.layer |= (1 + int(part[1])) << 12
    elif m(r"I[1-3]", part):
        sq.layer |= (4 + int(part[1])) << 12
    elif m(r"F[1-3]", part):
        sq.layer |= int(part[1]) << 16
    elif m(r"t[1-3]", part):
        sq.layer |= int(part[1]) << 18
    elif part == "X":
        sq.layer |= 1 << 20
    elif m(r"k\d+", part):
        sq.extra |= int(part[1:]) << 8
    elif m(r"n\d+", part):
        sq.extra |= int(part[1:])
    elif m(r"pc[0-6]{4}", part):
        sq.extra |= sum(int(d) << (4 * i) for i, d in enumerate(part[2:])) << 16
    elif part in COLOURS:
        sq.piece = 1
        sq.layer |= COLOURS[part] << 8
        sq.name = "candy"
    else:
        mm = m(r"([a-z]+)(\d*)(?:@([gbrypo]))?", part)
        if not mm or mm.group(1) not in PIECES:
            sys.exit("unknown token %r in %r" % (part, tok))
        sq.name = mm.group(1)
        sq.piece = PIECES[sq.name]
        sq.variant = int(mm.group(2) or 0)
        sq.layer |= sq.variant << 24
        if mm.group(3):
            sq.layer |= COLOURS[mm.group(3)] << 8


# ---------------------------------------------------------------- grids

def grid(text):
    rows = [line.split() for line in text.strip().splitlines()]
    assert len(rows) == ROWS and all(len(r) == COLS for r in rows), text
    return rows


def shape(r0=0, r1=ROWS - 1, c0=0, c1=COLS - 1, fill="."):
    """A rectangle of cells with holes around it."""
    return [[fill if r0 <= r <= r1 and c0 <= c <= c1 else "#" for c in range(COLS)]
            for r in range(ROWS)]


def stamp(g, r, c, block):
    for dr, line in enumerate(block.strip().splitlines()):
        for dc, tok in enumerate(line.split()):
            if tok == "*":
                continue
            rr, cc = r + dr, c + dc
            assert 0 <= rr < ROWS and 0 <= cc < COLS, (r, c, block)
            g[rr][cc] = g[rr][cc] + tok if tok.startswith("+") else tok
    return g


def everywhere(g, extra):
    """Adds a token part to every existing square."""
    return [[t if t.startswith(("#", "~")) else t + extra for t in row] for row in g]


def belt_loop(g, r0, c0, r1, c1, clockwise):
    """A rectangle of belt squares that closes on itself."""
    cells = [(r0, c) for c in range(c0, c1 + 1)] + [(r, c1) for r in range(r0 + 1, r1 + 1)]
    cells += [(r1, c) for c in range(c1 - 1, c0 - 1, -1)]
    cells += [(r, c0) for r in range(r1 - 1, r0, -1)]
    if not clockwise:
        cells.reverse()
    n = len(cells)
    step = {(0, 1): "R", (0, -1): "L", (1, 0): "D", (-1, 0): "U"}
    # Belt type by (side it enters from, side it exits to).
    types = {("L", "R"): 1, ("R", "L"): 2, ("U", "D"): 3, ("D", "U"): 4, ("D", "L"): 5,
             ("L", "U"): 6, ("U", "R"): 7, ("R", "D"): 8, ("L", "D"): 9, ("U", "L"): 10,
             ("R", "U"): 11, ("D", "R"): 12}
    opposite = {"R": "L", "L": "R", "U": "D", "D": "U"}
    for i, (r, c) in enumerate(cells):
        pr, pc = cells[i - 1]
        nr, nc = cells[(i + 1) % n]
        enter = opposite[step[(r - pr, c - pc)]]
        leave = step[(nr - r, nc - c)]
        g[r][c] += "+C%d" % types[(enter, leave)]
    return g


def encode(g):
    sq = [[parse_token(t) for t in row] for row in g]
    # The other squares of a multi-cell piece carry no piece of their own.
    for r in range(ROWS):
        for c in range(COLS):
            s = sq[r][c]
            size = BIG.get(s.name) or (PUZZLE.get(s.variant) if s.name == "puzzle" else None)
            if s.name == "puzzle" and size is None:
                sys.exit("puzzle at %d,%d needs a size 1..4" % (r, c))
            for dr in range(size[0] if size else 0):
                for dc in range(size[1]):
                    if dr == dc == 0:
                        continue
                    o = sq[r + dr][c + dc]
                    if not o.map & 1:
                        sys.exit("%s at %d,%d covers a hole" % (s.name, r, c))
                    o.piece, o.name = 255, None
    return sq


# ---------------------------------------------------------------- levels

TARGETS = {n: i + 1 for i, n in enumerate(
    "green blue red yellow purple orange line bomb rainbow jar drop1 drop2 woodenbox colorbox "
    "fireplace key compass crown letter crystal ironbox lava bear lamp button goldbar bigcup "
    "book umbrella ground tile jelly tied frozen fan telephone pencil note watch puzzle fish "
    "mouse".split())}
AUTO = None  # count what the boards hold

# Target -> what on the boards makes it, for AUTO counts.
AUTO_RULES = {
    "jar": lambda s: s.name == "jar", "woodenbox": lambda s: s.name == "wood",
    "colorbox": lambda s: s.name == "cbox", "fireplace": lambda s: s.name == "fire",
    "compass": lambda s: s.name == "compass", "crown": lambda s: s.name == "crown",
    "letter": lambda s: s.name == "letter", "crystal": lambda s: s.name == "crystal",
    "ironbox": lambda s: s.name == "iron", "lava": lambda s: s.name == "lava",
    "bear": lambda s: s.name == "bear", "lamp": lambda s: s.name == "lamp",
    "button": lambda s: s.name == "button", "bigcup": lambda s: s.name == "cup",
    "umbrella": lambda s: s.name == "umbrella", "fan": lambda s: s.name == "fan",
    "telephone": lambda s: s.name == "phone", "watch": lambda s: s.name == "watch",
    "puzzle": lambda s: s.name == "puzzle",
    "ground": lambda s: (s.map >> 24) & 0xF != 0,
    "jelly": lambda s: 2 <= (s.layer >> 12) & 0xF <= 4,
    "tied": lambda s: (s.layer >> 18) & 3 != 0,
    "frozen": lambda s: (s.layer >> 16) & 3 != 0,
    "mouse": lambda s: s.name == "mouse" and s.variant > 10,
}

# Tutorial texts by step name: (en, ja, de, fr, zh, ko, es); the English text is the key.
TEXTS = {
    "swap": (
        "Swap two candies to line up three of the same colour!",
        "キャンディを入れかえて、同じ色を3つそろえよう！",
        "Tausche zwei Bonbons, um drei gleiche Farben in eine Reihe zu bringen!",
        "Échange deux bonbons pour aligner trois bonbons de la même couleur !",
        "交换两颗糖果，把三颗同色糖果连成一排！",
        "사탕 두 개를 바꿔서 같은 색 세 개를 맞춰 보세요!",
        "¡Intercambia dos caramelos para juntar tres del mismo color!"),
    "goals": (
        "Reach every goal before you run out of moves.",
        "手数がなくなる前に、すべての目標を達成しよう。",
        "Erfülle alle Ziele, bevor dir die Züge ausgehen.",
        "Atteins tous les objectifs avant d'épuiser tes coups.",
        "在步数用完之前完成所有目标。",
        "이동 횟수가 다 떨어지기 전에 모든 목표를 달성하세요.",
        "Cumple todos los objetivos antes de quedarte sin movimientos."),
    "stripe": (
        "Match four in a row to make a striped candy!",
        "4つそろえると、しましまキャンディができるよ！",
        "Bilde eine Viererreihe, um ein gestreiftes Bonbon zu machen!",
        "Aligne quatre bonbons pour créer un bonbon rayé !",
        "四颗连成一排，就能做出条纹糖果！",
        "네 개를 한 줄로 맞추면 줄무늬 사탕이 만들어져요!",
        "¡Junta cuatro en línea para crear un caramelo rayado!"),
    "bomb": (
        "Match candies in an L or T shape to make a bomb!",
        "L字かT字にそろえると、ボムができるよ！",
        "Bilde eine L- oder T-Form, um eine Bombe zu machen!",
        "Forme un L ou un T pour créer une bombe !",
        "摆成L形或T形，就能做出炸弹！",
        "L자나 T자 모양으로 맞추면 폭탄이 만들어져요!",
        "¡Junta caramelos en forma de L o T para crear una bomba!"),
    "plane": (
        "Match four candies in a square to make a plane!",
        "4つを四角にそろえると、飛行機ができるよ！",
        "Bilde ein Quadrat aus vier Bonbons, um ein Flugzeug zu machen!",
        "Forme un carré de quatre bonbons pour créer un avion !",
        "把四颗糖果摆成正方形，就能做出飞机！",
        "사탕 네 개를 네모 모양으로 맞추면 비행기가 만들어져요!",
        "¡Junta cuatro caramelos en un cuadrado para crear un avión!"),
    "rainbow": (
        "Match five in a row to make a rainbow candy!",
        "5つそろえると、レインボーキャンディができるよ！",
        "Bilde eine Fünferreihe, um ein Regenbogenbonbon zu machen!",
        "Aligne cinq bonbons pour créer un bonbon arc-en-ciel !",
        "五颗连成一排，就能做出彩虹糖！",
        "다섯 개를 한 줄로 맞추면 무지개 사탕이 만들어져요!",
        "¡Junta cinco en línea para crear un caramelo arcoíris!"),
    "seed": (
        "Match candies with the seed to help it grow!",
        "タネといっしょにそろえて、タネを育てよう！",
        "Bilde Reihen mit dem Samen, damit er wächst!",
        "Aligne des bonbons avec la graine pour la faire pousser !",
        "让种子和糖果连成一排，帮助它长大！",
        "씨앗과 함께 사탕을 맞춰서 씨앗을 키워 보세요!",
        "¡Junta caramelos con la semilla para que crezca!"),
}


def move(cells, key, hand=1, direction=2, text_pos=1):
    return {"kind": 1, "pos": text_pos, "cells": cells, "key": key, "hand": hand, "dir": direction}


def message(key, text_pos=2):
    return {"kind": 0, "pos": text_pos, "cells": [], "key": key, "hand": 0, "dir": 0}


UP, RIGHT, LEFT, DOWN = 2, 3, 4, 1
NINE = dict(c0=1, c1=9)  # a 9 x 9 board in the middle of the grid


def L(moves, targets, colours, boards, scores=None, tutorials=()):
    return {"moves": moves, "targets": targets, "colours": colours, "boards": boards,
            "scores": scores, "tutorials": list(tutorials)}


def B(g, link=0):
    return {"grid": g, "link": link}


def designed():
    lv = []
    c4 = [(1, 12), (2, 10), (3, 10), (4, 8)]
    c5 = [(1, 10), (2, 12), (3, 10), (4, 10), (5, 8)]
    c6 = [(1, 10), (2, 10), (3, 8), (4, 8), (5, 12), (6, 12)]
    c3 = [(3, 12), (4, 10), (5, 9)]

    # 1-5: plain colours and the five specials, each with a guided move.
    lv.append(L(20, [("green", 12)], c4,
                [B(stamp(shape(**NINE), 4, 4, "g g b\n* * g"))],
                tutorials=[move([(4, 6), (5, 6)], "swap"),
                           message("goals")]))
    lv.append(L(22, [("line", 2), ("blue", 15)], c5,
                [B(stamp(shape(**NINE), 4, 3, "r r b r\n* * r *"))],
                tutorials=[move([(4, 5), (5, 5)], "stripe")]))
    lv.append(L(24, [("bomb", 2), ("red", 15), ("yellow", 15)], c5,
                [B(stamp(shape(**NINE), 2, 3, "* * y\n* * y\ny y r\n* * y"))],
                tutorials=[move([(4, 5), (5, 5)], "bomb")]))
    lv.append(L(25, [("purple", 15), ("orange", 15), ("green", 15), ("blue", 15)], c6,
                [B(stamp(shape(**NINE), 4, 4, "p p\np g p"))],
                tutorials=[move([(5, 5), (5, 6)], "plane", direction=LEFT)]))
    lv.append(L(25, [("rainbow", 1), ("orange", 20)], c6,
                [B(stamp(shape(**NINE), 4, 2, "o o b o o\n* * o * *"))],
                tutorials=[move([(4, 4), (5, 4)], "rainbow")]))

    # 6-10: jelly, tile, frozen, tied, wooden boxes with stones.
    lv.append(L(25, [("jelly", AUTO)], c4, [B(stamp(shape(**NINE), 2, 2, """
J1 J1 J2 J2 J1 J1
J1 J2 J3 J3 J2 J1
J1 J2 J3 J3 J2 J1
J1 J1 J2 J2 J1 J1"""))]))
    lv.append(L(28, [("tile", 20), ("red", 15)], c4, [B(stamp(shape(**NINE), 3, 3, """
T T T T
T # # T
T T T T"""))]))
    lv.append(L(26, [("frozen", AUTO)], c5, [B(stamp(shape(**NINE), 2, 2, """
F1 F1 F2 F2 F1 F1
F1 F2 F3 F3 F2 F1
* * F3+r F3+b * *"""))]))
    lv.append(L(26, [("tied", AUTO), ("blue", 10)], c5, [B(stamp(shape(**NINE), 3, 2, """
t1 t2 t3 t3 t2 t1
t1+r t1+g * * t1+y t1+p"""))]))
    lv.append(L(28, [("woodenbox", AUTO)], c3, [B(stamp(shape(**NINE), 1, 2, """
wood1 wood1 stone stone wood1 wood1
wood2 wood3 wood3 wood3 wood3 wood2
. . . . . .
stone . . . . stone"""))]))

    # 11-20: jar, colour box, drops, fireplace, compass, key bag, crown, crystal, letter,
    # bear, iron box, mirror, lava, lamp, button, padlock with chains.
    lv.append(L(26, [("jar", AUTO), ("colorbox", AUTO)], c4, [B(stamp(shape(**NINE), 2, 2, """
jar . jar@r . jar@b jar
. . . . . .
cbox@g . cbox@r cbox@b . cbox@y"""))]))
    drops = shape(**NINE)
    stamp(drops, 8, 1, "D D Dn D D D Dn D D")
    stamp(drops, 1, 3, "drop1 . drop2 . drop1")
    lv.append(L(30, [("drop1", 4), ("drop2", 2), ("green", 10)], c4, [B(drops)]))
    lv.append(L(28, [("fireplace", AUTO), ("compass", AUTO)], c5, [B(stamp(shape(**NINE), 2, 2, """
fire . . . . fire
. compass+F1 . . compass+F2 .
. . compass+t1 compass+F3 . ."""))]))
    lv.append(L(28, [("key", 3), ("crown", AUTO)], c5, [B(stamp(shape(**NINE), 2, 3, """
keybag . . keybag
. crown crown1 .
crown1 . . crown"""))]))
    lv.append(L(28, [("crystal", AUTO), ("letter", AUTO)], c5, [B(stamp(shape(**NINE), 2, 2, """
crystal . . . . crystal
letter1 letter2 letter3 letter3 letter2 letter1
. . crystal crystal . ."""))]))
    lv.append(L(30, [("bear", AUTO), ("ironbox", AUTO)], c5, [B(stamp(shape(**NINE), 2, 2, """
bear1 . bear2 bear2 . bear1
. iron . . iron .
. . bear3 bear3 . ."""))]))
    lv.append(L(30, [("lava", AUTO), ("red", 15)], c5, [B(stamp(shape(**NINE), 3, 2, """
lava . mirror mirror . lava
. . lava lava . .
mirror . . . . mirror"""))]))
    lv.append(L(28, [("lamp", AUTO)], c4, [B(stamp(shape(**NINE), 2, 3, """
lamp . . lamp
. . . .
lamp . . lamp"""))]))
    lv.append(L(30, [("button", AUTO)], c5, [B(stamp(shape(**NINE), 2, 2, """
button1+n1 button2+n1 . . button3+n2 button4+n2
button2+n1 button1+n1 . . button4+n2 button3+n2"""))]))
    lv.append(L(30, [("frozen", AUTO), ("green", 20)], c5, [B(stamp(shape(**NINE), 1, 1, """
lock@r+k1 X+k1 X+k1 . . . X+k2 X+k2 lock@b+k2
X+k1 X+k1+r . . . . . X+k2+g X+k2
. . . . lock@g+F1 . . . .
. . . F2 F2 F2 . . ."""))]))

    # 21-33: time bomb, vault, big cup, bookshelf, umbrella, ground under ice cookies, fan,
    # telephone, pencil box, gramophone, watch, puzzle, fish box.
    lv.append(L(24, [("blue", 20), ("yellow", 20)], c4, [B(stamp(shape(**NINE), 3, 3, """
tbomb3 . . tbomb12
. . . .
. tbomb8@b . ."""))]))
    lv.append(L(30, [("goldbar", 12)], c4, [B(stamp(shape(**NINE), 2, 2, """
vault . . vault
. . . ."""))]))
    cups = stamp(shape(**NINE), 1, 2, "cup . . cup")
    stamp(cups, 8, 1, "D D D D D D D D D")
    lv.append(L(30, [("bigcup", AUTO)], c4, [B(cups)]))
    lv.append(L(30, [("book", 10), ("red", 12)], c5, [B(stamp(shape(**NINE), 2, 2, """
shelf . . shelf@r
. . . ."""))]))
    lv.append(L(28, [("umbrella", AUTO)], c5, [B(stamp(shape(**NINE), 2, 3, """
umbrella . umbrella
. . .
. . .
* . umbrella"""))]))
    ground = shape()
    stamp(ground, 0, 0, """
g6+I1 I2 I1 . g5+I2 I1 I2 . g4+I1 I2
I2 I3 I2 . I1 I1 I3 . I2 I1
I1 I2 I1 . . . . . I1 I3""")
    stamp(ground, 4, 0, """
g3+I1 I2 . . g2+I1 I2 . . g1+I2
I2 I1 . . . . . . I3""")
    lv.append(L(34, [("ground", AUTO), ("yellow", 10)], c5, [B(ground)]))
    lv.append(L(28, [("fan", AUTO)], c5, [B(stamp(shape(**NINE), 3, 2, """
fan1 . . . . fan2
. . fan2 fan1 . ."""))]))
    lv.append(L(28, [("telephone", AUTO), ("purple", 15)], c5, [B(stamp(shape(**NINE), 2, 3, """
phone . . phone
. . . .
. phone . ."""))]))
    lv.append(L(30, [("pencil", 8)], c5, [B(stamp(shape(**NINE), 3, 2, """
pencils+pc1234 . . . . pencils+pc0000"""))]))
    lv.append(L(30, [("note", 4), ("blue", 10)], c5, [B(stamp(shape(**NINE), 4, 5, "gramo"))]))
    lv.append(L(28, [("watch", AUTO)], c5, [B(stamp(shape(**NINE), 3, 3, """
watch . . watch
. . . .
. watch . ."""))]))
    lv.append(L(32, [("puzzle", AUTO)], c5, [B(stamp(shape(), 0, 0, """
puzzle1 . . puzzle2 . . puzzle3 . . . . .
. . . . . . . . . . . .
. . . . . . . . . . . .
. . . . . . . . . . . .
. . . . . . . . . . . .
puzzle4 . . . . . . . . . . ."""))]))
    lv.append(L(30, [("fish", 4)], c5, [B(stamp(shape(**NINE), 2, 3, "fishbox . . fishbox"))]))

    # 34-40: mouse box, seed, conveyors, warps, gravity sides, expansion, linked boards.
    lv.append(L(32, [("mouse", AUTO)], c5, [B(stamp(shape(), 1, 1, """
mouse0 . mouse1 . mouse2 . mouse3 . mouse4
. . . . . . . . .
mouse10 . mouse11 . mouse12 . mouse13 . mouse14"""))]))
    lv.append(L(25, [("green", 20)], c4,
                [B(stamp(shape(**NINE), 4, 4, "seed@g g b\n* * g"))],
                tutorials=[move([(4, 6), (5, 6)], "seed")]))
    belts = shape()
    belt_loop(belts, 1, 0, 4, 4, True)
    belt_loop(belts, 1, 6, 4, 11, False)
    lv.append(L(30, [("red", 20), ("blue", 20)], c4, [B(belts)]))
    warps = shape()
    stamp(warps, 3, 0, "* * +Wo1 +Wo2 +Wo3")
    stamp(warps, 4, 0, "~ ~ # # # # # # # # ~ ~")
    stamp(warps, 5, 7, "+Wi1 +Wi2 +Wi3")
    lv.append(L(30, [("yellow", 25)], c4, [B(warps)]))
    # Linked boards carry jelly, so a board is left once its jelly is gone.
    jelly_row = "+J1 +J1 +J2 +J2 +J1 +J1"
    lv.append(L(32, [("green", 20), ("purple", 20), ("jelly", AUTO)], c5,
                [B(stamp(everywhere(shape(**NINE), "+Gv"), 4, 2, jelly_row), link=1),
                 B(stamp(everywhere(shape(1, 7, 1, 10), "+G<"), 4, 3, jelly_row))]))
    grow = shape(3, 5, 1, 10)
    stamp(grow, 3, 1, "+E^ * +E^ * +E^ * +E^ * +E^ *")
    stamp(grow, 5, 1, "* +Ev * +Ev * +Ev * +Ev * +Ev")
    lv.append(L(32, [("orange", 20)], c6, [B(grow)]))
    lv.append(L(40, [("red", 15), ("blue", 15), ("green", 15), ("jelly", AUTO)], c5,
                [B(stamp(shape(1, 7, 1, 9), 4, 2, jelly_row), link=1),
                 B(stamp(everywhere(shape(1, 7, 2, 10), "+G>"), 4, 3, jelly_row), link=1),
                 B(stamp(shape(0, 8, 1, 10), 4, 3, jelly_row))]))
    return lv


# Building blocks for the mixed levels: (block, targets it gives).
BLOCKS = [
    ("J1 J2 J1\nJ2 J3 J2\nJ1 J2 J1", ["jelly"]),
    ("wood1 wood2 wood3\nstone . stone", ["woodenbox"]),
    ("F1+r F2\nF3+T F1", ["frozen"]),
    ("t1+T t2+J1\nt3 t1", ["tied"]),
    ("jar . jar@g\ncbox@b . cbox@r", ["jar", "colorbox"]),
    ("crystal letter2\nletter1 crystal", ["crystal", "letter"]),
    ("bear1 . bear3\n. iron .", ["bear", "ironbox"]),
    ("lamp . lamp", ["lamp"]),
    ("fan1 . fan2", ["fan"]),
    ("watch . phone", ["watch", "telephone"]),
    ("J2+F1 J2+F1\nJ1 J1", ["jelly", "frozen"]),
    ("crown . crown1", ["crown"]),
    ("button1+n3 button2+n3", ["button"]),
    ("fire . mirror . fire", ["fireplace"]),
]
SPECIALS = "hs@r vs@b bomb@g\nrainbow plane@y candy@p"


def mixed(rng, number):
    g = shape()
    used = [[False] * COLS for _ in range(ROWS)]
    targets = []
    blocks = list(BLOCKS)
    rng.shuffle(blocks)
    placed = []
    if number == 41:
        placed.append((SPECIALS, []))
    placed += blocks[:3]
    for block, names in placed:
        h = len(block.splitlines())
        w = len(block.splitlines()[0].split())
        for _ in range(200):
            r, c = rng.randrange(0, ROWS - h + 1), rng.randrange(0, COLS - w + 1)
            if not any(used[rr][cc] for rr in range(max(0, r - 1), min(ROWS, r + h + 1))
                       for cc in range(max(0, c - 1), min(COLS, c + w + 1))):
                break
        else:
            sys.exit("no room for a block in level %d" % number)
        for rr in range(r, r + h):
            for cc in range(c, c + w):
                used[rr][cc] = True
        stamp(g, r, c, block)
        targets += [(t, AUTO) for t in names if (t, AUTO) not in targets]
    targets = targets[:3]
    count = rng.randrange(3, 7)
    colours = [(c, rng.randrange(5, 16)) for c in sorted(rng.sample(range(1, 7), count))]
    targets.append((["green", "blue", "red", "yellow", "purple", "orange"][colours[0][0] - 1],
                    rng.randrange(10, 25)))
    return L(rng.randrange(26, 36), targets, colours, [B(g)])


# ---------------------------------------------------------------- output

def board_json(board, index):
    sq = encode(board["grid"])
    layout2 = []
    for r in range(ROWS):
        for c in range(COLS):
            if sq[r][c].extra:
                layout2 += [r, c, sq[r][c].extra]
    rows = lambda f: "[\n" + ",\n".join("    " + json.dumps([f(s) for s in row],
                                                           separators=(",", ":"))
                                        for row in sq) + "]"
    return sq, ('  {"map":' + rows(lambda s: s.map) + ',\n   "layout":' +
                rows(lambda s: s.layout) + ',\n   "layout2":' +
                json.dumps(layout2, separators=(",", ":")) + ',\n   "link":%d}' % board["link"])


def level_json(level, number):
    boards, squares = [], []
    for i, b in enumerate(level["boards"]):
        sq, text = board_json(b, i)
        squares.append(sq)
        boards.append(text)
    targets = []
    for name, count in level["targets"]:
        if count is AUTO:
            rule = AUTO_RULES[name]
            count = sum(rule(s) for sq in squares for row in sq for s in row)
        if count < 1:
            sys.exit("level %d: nothing on the boards for target %s" % (number, name))
        targets.append({"target": TARGETS[name], "count": count})
    assert 1 <= len(targets) <= 4, number
    colours = []
    for c, w in level["colours"]:
        colours += [c, w]
    scores = level["scores"] or [1000 + 150 * number, 2500 + 300 * number, 4500 + 500 * number]
    tutorials = []
    for t in level["tutorials"]:
        if t["key"] not in TEXTS:
            sys.exit("level %d: tutorial %s has no texts" % (number, t["key"]))
        num = [t["kind"], t["pos"]] + [v for cell in t["cells"] for v in cell]
        tutorials.append('{"num":%s,"key":%s,"hand_cell":%d,"hand_dir":%d}' % (
            json.dumps(num, separators=(",", ":")), json.dumps(TEXTS[t["key"]][0], ensure_ascii=False),
            t["hand"], t["dir"]))
    out = ['{"movecount":%d,' % level["moves"],
           ' "targets":%s,' % json.dumps(targets, separators=(",", ":")),
           ' "scores":%s,' % json.dumps(scores, separators=(",", ":")),
           ' "colors":%s,' % json.dumps(colours, separators=(",", ":")),
           ' "boards":[\n' + ",\n".join(boards) + "],",
           ' "tutorials":[' + ",\n  ".join(tutorials) + "]}"]
    return "\n".join(out) + "\n"


def main():
    levels = designed()
    rng = random.Random(SEED)
    while len(levels) < LEVEL_COUNT:
        levels.append(mixed(rng, len(levels) + 1))
    out_dir = os.path.join(ROOT, "Resources", "level")
    os.makedirs(out_dir, exist_ok=True)
    for name in os.listdir(out_dir):  # stale numbered files would break the list's length
        if re.fullmatch(r"\d+\.txt", name) and int(name[:-4]) > len(levels):
            os.remove(os.path.join(out_dir, name))
    for n, level in enumerate(levels, 1):
        with open(os.path.join(out_dir, "%d.txt" % n), "w", encoding="utf-8") as f:
            f.write(level_json(level, n))
    with open(os.path.join(out_dir, "levels.txt"), "w", encoding="utf-8") as f:
        f.write('{"levels":[\n' + ",\n".join('  {"n":%d}' % n for n in
                                           range(1, len(levels) + 1)) + "]}\n")
    tsv = os.path.join(ROOT, "tools", "content", "texts", "level_tutorials.tsv")
    with open(tsv, "w", encoding="utf-8") as f:
        f.write("key\ten\tja\tde\tfr\tzh\tko\tes\n")
        for name in sorted(TEXTS):
            texts = TEXTS[name]
            assert all("\t" not in t and "\\" not in t for t in texts), name
            f.write(texts[0] + "\t" + "\t".join(texts) + "\n")
    print("wrote %d levels to %s" % (len(levels), out_dir))


if __name__ == "__main__":
    main()
