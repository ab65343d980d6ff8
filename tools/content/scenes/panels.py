"""Layout of the item panels and tips: each sits above its item (the board draws panels at
0.65, centred on the item's origin), its button clear of the picture, bars centred so the
step dividers spread evenly across them."""

OVERRIDES = {}

# A box of an offer: what it shows above, its one button below, all over the item.
_OFFER_Y = 150


def _box(nodes):
    out = {"box": {"position": [0, _OFFER_Y]}}
    for path, pos in nodes.items():
        out["box/" + path] = {"position": pos}
    return {"nodes": out}


OVERRIDES["merge/additive/item_collecting.csb"] = {"nodes": {
    "time": {"position": [-115, 250]},
    "btn_dlg": {"position": [115, 250], "scale": 0.6},
    "btn_diam": {"position": [-115, 160]},
    "btn_ad": {"position": [115, 160]},
}}
OVERRIDES["merge/additive/house_build.csb"] = _box({"time": [0, 70], "btn": [0, 0]})
OVERRIDES["merge/additive/tree_remove.csb"] = _box({"time": [0, 70], "btn": [0, 0]})
OVERRIDES["merge/additive/resource_collect.csb"] = _box(
    {"bar": [0, 70], "gap": [0, 70], "btn": [0, 0]})
OVERRIDES["merge/additive/resource_collect_time.csb"] = _box(
    {"bar": [0, 70], "gap": [0, 70], "time": [0, 110], "btn": [0, 0]})
OVERRIDES["merge/additive/tree_collect_time.csb"] = _box(
    {"bar": [0, 70], "gap": [0, 70], "time": [0, 110], "btn": [0, 0]})
OVERRIDES["merge/additive/item_step_bar.csb"] = {"nodes": {
    "bar": {"position": [0, 110]},
    "gap": {"position": [0, 110], "scale": 0.2},
}}
OVERRIDES["merge/additive/item_status_tip.csb"] = {"nodes": {"btn": {"position": [0, 130]}}}
