"""Particle plists (the engine's particle dictionary) from the manifest's recipes."""

import manifest as M


def _real(k, v):
    return "  <key>%s</key><real>%s</real>" % (k, ("%.4f" % v).rstrip("0").rstrip("."))


def plist(texture, r):
    c0, c1 = r["colour"], r["end_colour"]
    vals = [
        ("maxParticles", r["count"]), ("duration", r["duration"]), ("emitterType", 0),
        ("angle", r.get("angle", 90)), ("angleVariance", r["spread"] / 2),
        ("speed", r["speed"]), ("speedVariance", r["speed"] * 0.3),
        ("particleLifespan", r["life"]), ("particleLifespanVariance", r["life"] * 0.25),
        ("sourcePositionVariancex", 6), ("sourcePositionVariancey", 6),
        ("gravityx", r["gravity"][0]), ("gravityy", r["gravity"][1]),
        ("radialAcceleration", 0), ("radialAccelVariance", 0),
        ("tangentialAcceleration", 0), ("tangentialAccelVariance", 0),
        ("startParticleSize", r["size"]), ("startParticleSizeVariance", r["size"] * 0.3),
        ("finishParticleSize", r["end_size"]), ("finishParticleSizeVariance", 0),
        ("rotationStart", 0), ("rotationStartVariance", 180), ("rotationEnd", 0),
        ("rotationEndVariance", 180),
        ("startColorRed", c0[0]), ("startColorGreen", c0[1]), ("startColorBlue", c0[2]),
        ("startColorAlpha", c0[3]), ("startColorVarianceRed", 0),
        ("startColorVarianceGreen", 0), ("startColorVarianceBlue", 0),
        ("startColorVarianceAlpha", 0),
        ("finishColorRed", c1[0]), ("finishColorGreen", c1[1]), ("finishColorBlue", c1[2]),
        ("finishColorAlpha", c1[3]), ("finishColorVarianceRed", 0),
        ("finishColorVarianceGreen", 0), ("finishColorVarianceBlue", 0),
        ("finishColorVarianceAlpha", 0),
        ("maxRadius", 0), ("maxRadiusVariance", 0), ("minRadius", 0), ("rotatePerSecond", 0),
        ("rotatePerSecondVariance", 0), ("blendFuncSource", 770), ("blendFuncDestination", 1),
        ("emissionRate", r["count"] / r["life"]),
    ]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">', '<plist version="1.0">', '<dict>']
    out += [_real(k, v) for k, v in vals]
    out += ["  <key>textureFileName</key><string>%s</string>" % texture, "</dict>", "</plist>"]
    return "\n".join(out) + "\n"


def generate():
    return {f: plist(t, r) for f, t, r, _ in M.PARTICLES}
