"""The match-3 effect files drawn with the effect frames (bursts, sparks, rings, beams,
shards, dust, rays) and particles: candy pops, bomb and plane blasts, rainbow beams, chain
links, the win celebration. Listed nodes keep their names and places in the tree; the
pieces added here start with "_". Animation names and lengths come from the manifest.
Pieces blend normally: an additive sprite draws at full strength whatever its opacity, so
it could not fade."""

import math

import manifest as M

FX = "images/plist/img_effect/"
CANDY = "images/plist/img_candy/"
COLOURS = [c for _, c, _ in M.CANDY_COLOURS]
WHOLE = M.WHOLE


def sprite(name, frame, pos=(0, 0), opacity=0, **kw):
    """An effect piece, hidden until its tracks show it."""
    n = {"type": "Sprite", "name": name, "image": frame if "/" in frame else FX + frame,
         "position": list(pos), "opacity": opacity}
    n.update(kw)
    return n


def keys(*pairs, ease=None):
    out = []
    for f, v in pairs:
        k = {"frame": f, "value": v}
        if ease:
            k["ease"] = ease
        out.append(k)
    return out


def track(target, prop, *pairs, ease=None):
    return {"target": target, "property": prop, "keys": keys(*pairs, ease=ease)}


def flash(target, t0, t1, s0, s1, peak=255, ease="sineOut"):
    """Grows from s0 to s1 between t0 and t1 while it fades in fast and out slowly."""
    rise = t0 + max(1, (t1 - t0) // 6)
    return [track(target, "scale", (t0, s0), (t1, s1), ease=ease),
            track(target, "opacity", (0, 0), (t0, 0), (rise, peak), (t1, 0))]


def fly_out(prefix, count, t0, t1, dist, frame, colour, rot0=0, size=1.0, spin=180):
    """count pieces thrown out in a ring from the centre; (nodes, tracks)."""
    nodes, tracks = [], []
    for i in range(count):
        a = math.radians(rot0 + i * 360.0 / count)
        name = "%s%d" % (prefix, i)
        nodes.append(sprite(name, frame, color=colour, scale=size, rotation=i * 47 % 360))
        end = [round(dist * math.cos(a), 1), round(dist * math.sin(a), 1)]
        tracks += [track(name, "position", (t0, [0, 0]), (t1, end), ease="sineOut"),
                   track(name, "opacity", (0, 0), (t0, 0), (t0 + 1, 255),
                         ((t0 + t1 * 2) // 3, 230), (t1, 0)),
                   track(name, "rotation", (t0, i * 47 % 360), (t1, i * 47 % 360 + spin))]
    return nodes, tracks


def pop(colour, length, scale=1.0, shards=8):
    """A candy bursting: a flash, a ring and coloured shards."""
    nodes = [sprite("_burst", "fx_burst.png", color=colour),
             sprite("_ring", "fx_ring.png", color=colour)]
    tracks = flash("_burst", 0, length * 2 // 3, 0.3 * scale, 1.1 * scale)
    tracks += flash("_ring", 2, length, 0.2 * scale, 1.3 * scale)
    n, t = fly_out("_shard", shards, 0, length, 70 * scale, "fx_shard.png", colour, size=0.7)
    return nodes + n, tracks + t


def spin_rays(prefix, count, colours, length, turn, reach=1.0, loop=True):
    """Light rays round the centre turning by `turn` degrees over the animation."""
    nodes, tracks = [], []
    pivot = prefix + "pivot"
    kids = []
    for i in range(count):
        a = i * 360.0 / count
        r = math.radians(a - 90)
        kids.append(sprite("%s%d" % (prefix, i), "fx_ray.png", opacity=220,
                           position=[round(60 * reach * math.cos(r), 1),
                                     round(-60 * reach * math.sin(r), 1)],
                           rotation=round(a, 1), color=colours[i % len(colours)],
                           scale=reach))
    nodes.append({"type": "Node", "name": pivot, "position": [0, 0], "children": kids})
    tracks.append(track(pivot, "rotation", (0, 0), (length, turn)))
    if not loop:
        tracks.append(track(pivot, "scale", (0, 0.2), (length // 4, 1), ease="backOut"))
    return nodes, tracks


OVERRIDES = {}


def add(file, after, tracks, fx_target=None, nodes=None):
    """tracks: {animation name: [track]} with frames from the animation's start."""
    ov = {"after": after, "tracks": tracks, "fx_target": fx_target or after[0]["name"]}
    if nodes:
        ov["nodes"] = nodes
    OVERRIDES["effect/" + file] = ov


# Candy pops, one per colour.
for c, colour in enumerate(COLOURS):
    n, t = pop(colour, 24)
    add("explode_simple_%d.csb" % c, n, {"animation0": t})

# A special made: a golden flash and sparks.
n, t = pop("#ffe066", 30, 1.2, shards=0)
s, st = fly_out("_spark", 6, 4, 30, 60, "fx_spark.png", "#fff3b0", spin=90)
add("convert_special.csb", n + s + [{"type": "Particles", "name": "_glitter",
                                     "file": "effect/particle/bonus_convert.plist"}],
    {WHOLE: t + st})

# A booster lands: a white ring and sparks.
n, t = pop("#ffffff", 30, 1.4, shards=0)
s, st = fly_out("_spark", 8, 0, 30, 80, "fx_spark.png", "#fff6d0", spin=90)
add("use_booster.csb", n + s, {WHOLE: t + st})

# A booster's hit on the board: the play layer runs this timeline on itself, so its one
# track addresses the root (the layer): a short judder that ends square.
# The hammer picture stays for people looking at the file; the layer never loads it.
OVERRIDES["effect/board_effect.csb"] = {
    "after": [sprite("_hammer", "fx_hammer.png", opacity=255)],
    "fx_target": "",
    "tracks": {"hammer": [track("", "rotation", (0, 0), (6, 1.2), (14, -1.0), (22, 0.6),
                                (30, -0.3), (40, 0), ease="sineInOut")]},
}

# A time bomb going off and the bomb special's 3 x 3 blast.
for file, length, scale, colour in (("timeBomb_bang.csb", 40, 2.4, "#ff9a3d"),
                                    ("explode_bomb_frame.csb", 30, 2.0, "#ffd166")):
    n, t = pop(colour, length, scale, shards=10)
    d, dt = fly_out("_dust", 6, 6, length, 90 * scale / 2, "fx_dust.png", "#e8dcc8", rot0=30,
                    size=1.2, spin=40)
    add(file, n + d, {WHOLE: t + dt})

# Planes take off from the candy and climb off it; the code waits for the end and starts the
# flying plane where the listed plane_flying1 stands then, with its rotation.
for c in range(6):
    plane = CANDY + "plane%d.png" % (c + 1)
    add("explode_plane_%d.csb" % c,
        [{"type": "Particles", "name": "_trail", "file": "effect/particle/smoke.plist",
          "position": [0, -20]}],
        {"plane_flying1": [track("plane_flying1", "position", (0, [0, 0]), (8, [0, 20]),
                                 (30, [0, 64]), ease="sineOut"),
                           track("plane_flying1", "scale", (0, 1), (8, 1.25), (30, 1)),
                           # Gone as the flying plane takes over at the same place.
                           track("plane_flying1", "opacity", (0, 255), (26, 255), (30, 0)),
                           track("plane_flying1", "rotation", (0, 0), (30, -12)),
                           track("_trail", "position", (0, [0, -20]), (30, [0, 20]),
                                 ease="sineOut")]},
        fx_target="plane_flying1",
        nodes={"plane_flying1": {"image": plane, "position": [0, 0], "children": None}})

# Three planes at once: the listed body pops and each plane leaves on its own heading.
bigplane_nodes = {"body": {"image": CANDY + "plane1.png", "position": [0, 0], "children": None}}
bigplane_tracks = flash("_burst", 0, 20, 0.4, 1.6) + [
    track("body", "scale", (0, 1), (6, 1.3), (14, 0)), track("body", "opacity", (0, 255), (14, 0))]
for i in range(1, 4):
    heading = math.radians(90 + (i - 2) * 35)
    end = [round(420 * math.cos(heading), 1), round(420 * math.sin(heading), 1)]
    bigplane_nodes["plane%d" % i] = {"image": CANDY + "plane%d.png" % (i * 2 - 1),
                                     "position": [0, 0], "opacity": 0, "children": None}
    bigplane_nodes["plane_flying%d" % i] = {"image": FX + "fx_spark.png", "position": [0, 0],
                                            "opacity": 0, "children": None}
    bigplane_tracks += [
        track("plane%d" % i, "position", (6, [0, 0]), (40, end), ease="sineIn"),
        track("plane%d" % i, "opacity", (0, 0), (6, 255), (34, 255), (40, 0)),
        track("plane%d" % i, "rotation", (6, 0), (40, (2 - i) * 35)),
        track("plane_flying%d" % i, "position", (6, [0, 0]), (40, [e * 0.9 for e in end]),
              ease="sineIn"),
        track("plane_flying%d" % i, "opacity", (0, 0), (6, 200), (40, 0)),
        track("plane_flying%d" % i, "scale", (6, 1.5), (40, 0.5))]
add("explode_bigplane.csb", [sprite("_burst", "fx_burst.png", color="#ffffff")],
    {WHOLE: bigplane_tracks}, fx_target="body", nodes=bigplane_nodes)

# Where a plane lands.
n, t = pop("#ffffff", 30, 1.3, shards=8)
add("explode_by_plane.csb", n, {WHOLE: t})

# The rainbow piece: rays of every colour turning round a white core (looped).
core = [sprite("_core", "glow.png", opacity=255, scale=1.6)]
r, rt = spin_rays("_ray", 12, COLOURS, 100, 360)
add("explode_rainbow.csb", r + core,
    {WHOLE: rt + [track("_core", "scale", (0, 1.4), (50, 1.8), (100, 1.4), ease="sineInOut")]})

# A rainbow's beam of one colour (looped while it reaches every candy of that colour).
for c, colour in enumerate(COLOURS):
    beam = [sprite("_beam", "fx_beam.png", opacity=255, color=colour,
                   scale=[1, 1.2]),
            sprite("_glow", "glow.png", opacity=255, color=colour)]
    add("explode_rainbow_%d.csb" % c, beam,
        {WHOLE: [track("_beam", "scale", (0, [1, 0.8]), (30, [1, 1.4]), (60, [1, 0.8]),
                       ease="sineInOut"),
                 track("_glow", "scale", (0, 0.8), (30, 1.3), (60, 0.8), ease="sineInOut")]})

# The light a rainbow shines on a candy and the tail of its beam (both looped).
add("explode_rainbow_light_zoo.csb",
    [sprite("_glow", "glow.png", opacity=255, scale=1.4),
     sprite("_spark", "fx_spark.png", opacity=255, scale=1.5)],
    {WHOLE: [track("_glow", "scale", (0, 1.1), (15, 1.6), (30, 1.1), ease="sineInOut"),
             track("_spark", "rotation", (0, 0), (30, 90))]})
add("explode_rainbow_light_tail_zoo.csb",
    [sprite("_tail", "fx_beam.png", opacity=200, position=[-128, 0])],
    {WHOLE: [track("_tail", "opacity", (0, 220), (15, 120), (30, 220)),
             track("_tail", "scale", (0, [1, 0.7]), (15, [1, 1]), (30, [1, 0.7]))]})

# Two rainbows swapped: rays sweep the board, rings go out, glitter falls.
r, rt = spin_rays("_ray", 16, COLOURS, 156, 540, reach=2.5, loop=False)
rings = [sprite("_ring%d" % i, "fx_ring.png", color=COLOURS[i * 2]) for i in range(3)]
ring_tracks = []
for i in range(3):
    ring_tracks += flash("_ring%d" % i, 20 + i * 30, 80 + i * 30, 0.3, 6.0)
add("explode_bigrainbow_zoo.csb", r + rings,
    {WHOLE: rt + ring_tracks + [track("_raypivot", "scale", (0, 0.2), (40, 1), (130, 1),
                                      (156, 0))]},
    fx_target="_raypivot",
    nodes={"Particle_2": {"file": "effect/particle/bonus_flying.plist", "position": [0, 0],
                          "children": None}})

# A rainbow swapped with a seed: every candy of a colour turns; green light pulses out.
n, t = pop("#7be07b", 60, 3.0, shards=12)
add("explode_bigseed_zoo.csb", n + [sprite("_glow", "glow.png")],
    {WHOLE: t + flash("_glow", 0, 120, 1.0, 5.0, peak=200)},
    nodes={"Node_1": {"position": [0, 0], "size": None,
                      "children": [sprite("_seedring", "fx_ring.png", color="#3cc453")]},
           "Particle_2": {"file": "effect/particle/bonus_convert.plist", "position": [0, 0],
                          "children": None}})
OVERRIDES["effect/explode_bigseed_zoo.csb"]["tracks"][WHOLE] += flash(
    "Node_1/_seedring", 30, 120, 0.5, 4.0)

# A chain link between two cells: it shakes when hit and snaps apart when it breaks.
for file, rot in (("chain_link_h.csb", 0), ("chain_link_v.csb", 90)):
    half = [sprite("_left", "fx_chain_link.png", opacity=255, rotation=rot,
                   position=[0, 0])]
    n, t = pop("#d0d6dc", 30, 0.8, shards=6)
    away = [60, 0] if rot == 0 else [0, 60]
    add(file, half + n,
        {"hit": [track("_left", "rotation", (0, rot), (5, rot + 8), (10, rot - 8), (15, rot + 4),
                       (20, rot))],
         "explode": t + [track("_left", "scale", (0, 1), (10, 1.2), (30, 0.4)),
                         track("_left", "opacity", (0, 255), (30, 0)),
                         track("_left", "position", (0, [0, 0]), (30, away))]})

# A bookshelf emptied: books fly out and dust settles.
books = []
book_tracks = []
for i in range(6):
    a = math.radians(200 + i * 28)
    end = [round(110 * math.cos(a), 1), round(110 * math.sin(a) + 60, 1)]
    name = "_book%d" % i
    books.append(sprite(name, CANDY + "book_%d.png" % i, scale=0.6))
    book_tracks += [track(name, "position", (0, [0, 0]), (20, [end[0] * 0.6, end[1] + 40]),
                          (40, end), ease="sineOut"),
                    track(name, "rotation", (0, 0), (40, 200 - i * 70)),
                    track(name, "opacity", (0, 255), (30, 255), (40, 0))]
d, dt = fly_out("_dust", 6, 0, 40, 70, "fx_dust.png", "#c9a26b", size=1.2, spin=30)
add("explode_bookshelf.csb", books + d, {WHOLE: book_tracks + dt})

# A mouse caught: a puff of dust and a few sparks.
d, dt = fly_out("_dust", 7, 0, 40, 60, "fx_dust.png", "#d8d4cf", size=1.3, spin=30)
s, st = fly_out("_spark", 4, 6, 36, 70, "fx_spark.png", "#fff6d0", rot0=45)
add("explode_mouse.csb", d + s, {WHOLE: dt + st})

# The umbrella opens: its inner light, the glow and the ring that goes out.
add("explode_umbrella.csb", [sprite("_picture", FX + "piece_umbrella.png", opacity=255)],
    {WHOLE: [track("inner", "scale", (0, 0.5), (40, 1.6), (156, 2.2), ease="sineOut"),
             track("inner", "opacity", (0, 255), (100, 255), (156, 0)),
             track("glow1", "scale", (0, 0.5), (60, 3.0), (156, 4.0)),
             track("glow1", "opacity", (0, 0), (20, 230), (156, 0)),
             track("explose_out", "scale", (30, 0.3), (120, 5.0), ease="sineOut"),
             track("explose_out", "opacity", (0, 0), (30, 255), (120, 0)),
             track("_picture", "scale", (0, 1), (20, 1.3), (50, 0)),
             track("_picture", "opacity", (0, 255), (50, 0))]},
    fx_target="inner",
    nodes={"explose_out": {"image": FX + "fx_ring.png", "position": [0, 0], "opacity": 0,
                           "children": None},
           "glow1": {"image": FX + "glow.png", "position": [0, 0],
                     "opacity": 0, "children": None},
           "inner": {"image": FX + "fx_burst.png", "position": [0, 0], "color": "#ffe6a0",
                     "children": None}})

# A button's line: a beam across the row (1) or down the column (2).
beam = [sprite("_beam", "fx_beam.png", color="#ff8a80")]
add("button_line.csb", beam,
    {"explode1": [track("_beam", "rotation", (0, 0), (30, 0)),
                  track("_beam", "scale", (0, [0.1, 1]), (10, [3.5, 1.2]), (30, [3.5, 0.2])),
                  track("_beam", "opacity", (0, 255), (20, 255), (30, 0))],
     "explode2": [track("_beam", "rotation", (0, 90), (30, 90)),
                  track("_beam", "scale", (0, [0.1, 1]), (10, [3.5, 1.2]), (30, [3.5, 0.2])),
                  track("_beam", "opacity", (0, 255), (20, 255), (30, 0))]})

# Buttons pressed down: a red flash and sparks.
for i in (1, 2):
    n, t = pop("#ff6b6b", 30, 1.0 + 0.4 * i, shards=6 * i)
    add("explode_button_%d.csb" % i, n, {WHOLE: t})

# The win celebration: stars burst from the middle (under the listed node) and rings go out.
stars, star_tracks = fly_out("_star", 10, 0, 70, 320, "star.png", "#ffe066", size=1.4, spin=360)
n, t = pop("#fff1b0", 60, 3.0, shards=0)
add("efx_win_celebration.csb", n + stars, {WHOLE: t + star_tracks},
    nodes={"Node_3": {"position": [0, 0], "size": None, "children": None}})

# Five moves left: the number in a pulsing ring (the number is the picture's content).
add("five_left.csb",
    [sprite("_ring", "fx_ring.png", color="#ffcc33"), sprite("_burst", "fx_burst.png",
                                                             color="#ffcc33"),
     {"type": "Text", "name": "_count", "text": "5", "font": M.FONT, "fontSize": 64,
      "color": "#ffffff", "hAlign": "center", "vAlign": "center", "position": [0, 0],
      "opacity": 0}],
    {WHOLE: flash("_burst", 0, 40, 0.4, 1.6) + flash("_ring", 10, 70, 0.4, 2.2) +
     [track("_count", "scale", (0, 0.2), (16, 1.2), (30, 1), ease="backOut"),
      track("_count", "opacity", (0, 0), (10, 255), (70, 255), (90, 0))]})

# A small score star: it pops, turns and fades.
add("efx_score_star_small.csb",
    [sprite("_star", "star.png", opacity=255), sprite("_spark", "fx_spark.png")],
    {WHOLE: [track("_star", "scale", (0, 0.2), (12, 1.2), (40, 0.8), ease="backOut"),
             track("_star", "rotation", (0, 0), (40, 120)),
             track("_star", "opacity", (0, 255), (30, 255), (40, 0))] +
     flash("_spark", 4, 30, 0.5, 1.8)})

# Drop-outs leave at the bottom: an arrow of light pointing down, pulsing (looped).
add("drop_out.csb",
    [sprite("_ray", "fx_ray.png", opacity=200, rotation=180, color="#b3f0ff",
            position=[0, -20]),
     sprite("_ring", "fx_ring.png", color="#b3f0ff")],
    {WHOLE: [track("_ray", "position", (0, [0, 10]), (30, [0, -30]), (60, [0, 10]),
                   ease="sineInOut"),
             track("_ray", "opacity", (0, 220), (30, 120), (60, 220))] +
     flash("_ring", 0, 60, 0.3, 1.0, peak=200)})
