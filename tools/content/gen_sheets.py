"""Sprite-sheet plists (format 2) with rectangles from the fixed shelf packing."""

import os
from xml.sax.saxutils import escape

import manifest as M
import pack


def layout(sheet):
    items = [(name, pic["w"], pic["h"]) for name, pic in sheet.frames]
    return pack.shelf_pack(items)


def plist(sheet):
    pos, (tw, th) = layout(sheet)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
    for name, pic in sorted(sheet.frames):
        x, y = pos[name]
        w, h = pic["w"], pic["h"]
        out += ['    <key>%s</key>' % escape(name), '    <dict>',
                '      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '      <key>offset</key><string>{0,0}</string>',
                '      <key>rotated</key><false/>',
                '      <key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>' % (w, h),
                '      <key>sourceSize</key><string>{%d,%d}</string>' % (w, h), '    </dict>']
    out += ['  </dict>', '  <key>metadata</key>', '  <dict>',
            '    <key>format</key><integer>2</integer>',
            '    <key>textureFileName</key><string>%s</string>'
            % escape(os.path.basename(sheet.texture)),
            '    <key>size</key><string>{%d,%d}</string>' % (tw, th), '  </dict>', '</dict>',
            '</plist>']
    return "\n".join(out) + "\n"


def check_unique():
    seen = {}
    for s in M.SHEETS:
        for name, _ in s.frames:
            if name in seen:
                raise ValueError("frame %s in %s and %s" % (name, seen[name], s.plist))
            seen[name] = s.plist


def generate():
    check_unique()
    return {s.plist: plist(s) for s in M.SHEETS}
