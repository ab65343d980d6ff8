"""Fixed shelf packing: the same frame sizes always give the same rectangles, so the
committed plist and atlas files are computed without rendering anything."""

PAD = 2


def shelf_pack(items, width=None):
    """The narrowest power-of-two width from 256 whose page is no taller than wide."""
    if width is not None:
        return _shelf(items, width)
    for w in (256, 512, 1024, 2048, 4096):
        pos, size = _shelf(items, w)
        if size[1] <= size[0]:
            return pos, size
    return _shelf(items, 4096)


def _shelf(items, width):
    """items: [(name, w, h)]. Returns ({name: (x, y)}, (page w, page h)); tallest first,
    then by name, left to right in rows."""
    width = max([width] + [w + 2 * PAD for _, w, _ in items])
    order = sorted(items, key=lambda it: (-it[2], -it[1], it[0]))
    pos, x, y, row_h = {}, PAD, PAD, 0
    for name, w, h in order:
        if x + w + PAD > width:
            x, y, row_h = PAD, y + row_h + PAD, 0
        pos[name] = (x, y)
        x += w + PAD
        row_h = max(row_h, h)
    used_h = y + row_h + PAD
    page_w = 1
    while page_w < width:
        page_w *= 2
    page_h = 1
    while page_h < used_h:
        page_h *= 2
    return pos, (page_w, page_h)
