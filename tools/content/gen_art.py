"""Every picture of the manifest as an SVG instance, rendered to PNG by rsvg-convert:
loose files, each sheet's texture (one document with every frame at its packed rectangle)
and each frame again as a loose file, the skeleton atlas pages and the score-font page."""

import os
import subprocess

import art
import gen_bmfont
import gen_sheets
import gen_skeletons
import manifest as M


def jobs():
    """[(relative PNG path, SVG text)], each path once."""
    out = {}

    def add(path, text):
        if path in out and out[path] != text:
            raise ValueError("two pictures for " + path)
        out[path] = text

    for path, pic in sorted(M.LOOSE.items()):
        add(path, art.svg(pic))
    for sheet in M.SHEETS:
        pos, (tw, th) = gen_sheets.layout(sheet)
        add(sheet.texture, art.sheet_svg(tw, th, [(pos[n][0], pos[n][1], s)
                                                   for n, s in sorted(sheet.frames)]))
        if sheet.loose:
            for name, pic in sheet.frames:
                add(name, art.svg(pic))
    for page, ((pw, ph), placed) in sorted(gen_skeletons.page_regions().items()):
        add(page, art.sheet_svg(pw, ph, placed))
    path, (pw, ph), glyphs = gen_bmfont.page()
    cw, ch = gen_bmfont.CELL
    add(path, '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>\n' % (
        pw, ph, "".join('<svg x="%d" y="%d" width="%d" height="%d">%s</svg>' % (x, y, cw, ch, g)
                        for x, y, g in glyphs)))
    return sorted(out.items())


def jpeg_jobs():
    return [(path, art.svg(pic)) for path, pic in sorted(M.JPEGS.items())]


def render_jpeg(path, svg_text, out_root):
    """SVG -> PNG (rsvg-convert) -> PPM (png2ppm) -> JPEG (cjpeg)."""
    import png2ppm
    dest = os.path.join(out_root, path)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    png = subprocess.run(["rsvg-convert", "-f", "png"], input=svg_text.encode(),
                         capture_output=True, check=True).stdout
    ppm = png2ppm.to_ppm(png)
    subprocess.run(["cjpeg", "-quality", "88", "-optimize", "-outfile", dest + ".tmp"],
                   input=ppm, check=True)
    os.replace(dest + ".tmp", dest)
    return path


def render(path, svg_text, out_root):
    dest = os.path.join(out_root, path)
    os.makedirs(os.path.dirname(dest), exist_ok=True)
    tmp = dest + ".tmp"
    subprocess.run(["rsvg-convert", "-f", "png", "-o", tmp], input=svg_text.encode(),
                   check=True)
    os.replace(tmp, dest)
    return path
