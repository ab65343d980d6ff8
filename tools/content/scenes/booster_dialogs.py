"""The item store, the booster caption and the streak-end warning. The store and the warning
are centred panels; the caption is a strip along the top, clear of the board, as the board
is picked through it."""

import os
import runpy

_base = runpy.run_path(os.path.join(os.path.dirname(__file__), "match_dialogs.py"))
text, panel, button = _base["text"], _base["panel"], _base["button"]


def _close(position):
    return {"btn_close": {"position": position, "scale": 0.4},
            "btn_close/_label": dict(position=[110, 42], **text("X", 60, "#ffffff"))}


_buy = {
    "Text_10": dict(position=[640, 550], **text("Item Store", 40)),
    "pic_explain": {"position": [640, 475], "scale": 0.8},
    "pic_explain/_label": {"visible": False},
    "lbl_explain": dict(position=[640, 360], **text("The pickax can remove a block.", 22)),
    "lbl_totalGold": dict(position=[640, 285], **text("0", 30, "#3a70c0")),
    "btn_buy": {"position": [640, 210], "scale": 1.0},
    "btn_buy/_label": {"visible": False},
    # A root child of its own, drawn over the button.
    "lbl_price": dict(position=[640, 210], z=2, **text("750 Buy", 30, "#ffffff")),
}
_buy.update(_close([890, 550]))

_explain = {
    "eSprite": {"position": [200, 650], "scale": 0.6},
    "eSprite/_label": {"visible": False},
    "eLabel": dict(position=[690, 650], **text(" The pickax can remove a block.", 22)),
}

_streak = {
    "Node_1": {"position": [640, 428], "scale": 0.4},
    "Node_1/_label": {"visible": False},
    "lbl_title": dict(position=[640, 570], **text("End Streak", 40)),
    "lbl_text": dict(position=[640, 380], **text("If you quit now, you will\nlose your winning streaks.", 24)),
    "lbl_current": dict(position=[600, 305], **text("current Streak:", 26)),
    "lbl_streak": dict(position=[760, 305], **text("0", 30, "#3a70c0")),
}
_streak.update(_close([880, 570]))
_streak["btn_return"], _streak["btn_return/label"] = button("Return", [640, 205])

OVERRIDES = {
    "dialog/BoosterBuyDlg.csb": {"panel": False, "before": [panel(600, 460, 380)], "nodes": _buy},
    "dialog/BoosterExplainDlg.csb": {"panel": False, "before": [panel(1000, 120, 650)], "nodes": _explain},
    "dialog/StreakEndDlg.csb": {"panel": False, "before": [panel(560, 460)], "nodes": _streak},
}
