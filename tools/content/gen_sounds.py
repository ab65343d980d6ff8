"""Sound effects and music, synthesised to WAV with the standard library and encoded with
Debian's lame (.mp3) and oggenc (.ogg). Each effect's recipe is picked from its name
(blips for clicks and pops, noise bursts for the Break- family, bells for stars and rewards,
two-note stings for win and lose); the noise is seeded from the name, so output is fixed."""

import math
import os
import random
import struct
import subprocess
import wave
import zlib

import manifest as M

RATE = 22050


def _env(i, n, attack=0.01, release=0.6):
    t = i / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    rel_start = n * (1 - release)
    r = 1.0 if i < rel_start else max(0.0, (n - i) / (n - rel_start))
    return a * r


def blip(f0, f1, dur, wave_kind="sine", vol=0.6):
    n = int(dur * RATE)
    out, ph = [], 0.0
    for i in range(n):
        f = f0 + (f1 - f0) * i / n
        ph += 2 * math.pi * f / RATE
        s = math.sin(ph) if wave_kind == "sine" else (1.0 if math.sin(ph) >= 0 else -1.0) * 0.5
        out.append(vol * s * _env(i, n))
    return out


def noise(dur, cutoff, rng, vol=0.6, decay=8.0):
    n = int(dur * RATE)
    out, y = [], 0.0
    k = min(1.0, 2 * math.pi * cutoff / RATE)
    for i in range(n):
        y += k * (rng.uniform(-1, 1) - y)  # one-pole low-pass
        out.append(vol * 2.5 * y * math.exp(-decay * i / n) * _env(i, n, 0.002, 0.3))
    return out


def bell(freqs, dur, vol=0.45):
    n = int(dur * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        s = sum(math.sin(2 * math.pi * f * t) + 0.3 * math.sin(2 * math.pi * 2.01 * f * t)
                for f in freqs) / len(freqs)
        out.append(vol * s * math.exp(-4.0 * t / dur) * _env(i, n, 0.003, 0.1))
    return out


def seq(*parts):
    out = []
    for p in parts:
        out += p
    return out


def mix(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]


def effect(name):
    """Samples of the effect whose file is name (recipe by name)."""
    base = os.path.basename(name).rsplit(".", 1)[0]
    rng = random.Random(zlib.crc32(base.encode()))
    low = base.lower()
    pitch = 1.0 + (zlib.crc32(base.encode()) % 7) * 0.06  # relatives differ a little
    if "click" in low:
        return blip(900 * pitch, 600 * pitch, 0.06, "square", 0.5)
    if low.startswith("break-"):
        cutoff = 600 + (zlib.crc32(base.encode()) % 9) * 450
        dur = 0.18 + (zlib.crc32(base.encode()) % 5) * 0.05
        body = noise(dur, cutoff, rng)
        if "bomb" in low or "thunder" in low:
            body = mix(noise(0.5, 300, rng, 0.8, 5), blip(120, 40, 0.4, "sine", 0.5))
        if "star" in low or "orb" in low:
            body = mix(body, bell([1318 * pitch], 0.35))
        return body
    if "star" in low or "rating" in low or "complete" in low or "reward" in low or "done" in low:
        return bell([880 * pitch, 1320 * pitch], 0.5)
    if "failed" in low or "dead" in low or "lock" == low.split("_")[-1]:
        return seq(blip(440, 420, 0.18, "square", 0.4), blip(330, 260, 0.3, "square", 0.4))
    if "pop" in low or "bubble" in low or "create" in low or "get" in low:
        return blip(300 * pitch, 900 * pitch, 0.12, "sine", 0.6)
    if "merge" in low or "levelup" in low or "unlock" in low or "magic" in low:
        return seq(blip(523 * pitch, 523 * pitch, 0.08), blip(659 * pitch, 659 * pitch, 0.08),
                   blip(784 * pitch, 784 * pitch, 0.16))
    if "fly" in low or "move" in low or "walk" in low or "swap" in low or "drop" in low:
        return blip(400 * pitch, 1200 * pitch, 0.2, "sine", 0.4)
    if "witch" in low:
        return mix(blip(220 * pitch, 160 * pitch, 0.4, "square", 0.35), noise(0.4, 900, rng, 0.3))
    if "telephone" in low:
        return seq(*[blip(1200, 1200, 0.05, "square", 0.35) + [0.0] * 600 for _ in range(4)])
    return blip(500 * pitch, 700 * pitch, 0.12, "sine", 0.5)


CHORDS = {
    "calm": (90, [[261.6, 329.6, 392.0], [220.0, 261.6, 329.6], [174.6, 220.0, 261.6],
                  [196.0, 246.9, 293.7]]),
    "brisk": (120, [[293.7, 370.0, 440.0], [246.9, 293.7, 370.0], [196.0, 246.9, 293.7],
                    [220.0, 277.2, 329.6]]),
}


def music(style, seconds=30):
    """Whole bars of a four-chord loop; the sample count is exact, so it loops cleanly."""
    bpm, chords = CHORDS[style]
    beat = 60.0 / bpm
    bars = max(1, round(seconds / (4 * beat)))
    n_beat = int(round(beat * RATE))
    out = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        for b in range(4):
            for i in range(n_beat):
                t = i / RATE
                pad = sum(math.sin(2 * math.pi * f * (t + b * beat)) for f in chord) / 3
                pluck_f = chord[(b + bar) % 3] * 2
                pluck = math.sin(2 * math.pi * pluck_f * t) * math.exp(-6 * t)
                bass = math.sin(2 * math.pi * chord[0] / 2 * t) * (0.5 if b % 2 == 0 else 0.3)
                out.append(0.18 * pad + 0.22 * pluck + 0.18 * bass)
    return out


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
                               for s in samples))


def encode(wav, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if out.endswith(".ogg"):
        cmd = ["oggenc", "-Q", "--serial", "1", "-q", "3", "-o", out, wav]
    else:
        cmd = ["lame", "--quiet", "-b", "64", "-m", "m", "--noreplaygain", wav, out]
    subprocess.run(cmd, check=True)


def jobs():
    """[(relative path, samples function)] of every sound file."""
    out = []
    seen = set()
    for f in M.SOUND_EFFECTS:
        if f in seen:
            continue
        seen.add(f)
        out.append((f, lambda f=f: effect(f)))
    for f, style in M.MUSIC:
        out.append((f, lambda style=style: music(style)))
    return out


def build_one(job, out_root, tmp):
    rel, fn = job
    wav = os.path.join(tmp, rel.replace("/", "_") + ".wav")
    write_wav(wav, fn())
    encode(wav, os.path.join(out_root, rel))
    os.remove(wav)
    return rel
