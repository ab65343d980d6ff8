"""Layout of the splash, the start panel and the two pooled effects the splash preloads."""

import manifest as M

W, H = 1280, 720

OVERRIDES = {
    "dialog/SplashScene.csb": {
        "panel": False,
        "nodes": {
            # Moved out by the splash and kept behind everything while it loads.
            "Image_2": {"image": "images/splash_bg.png", "position": [W / 2, H / 2], "z": -1,
                        "children": None},
            # The caption rides on the bar: the splash moves the background out of the file.
            "loadingbar": {"position": [W / 2, 96], "percent": 0,
                           "children": [{"type": "Sprite", "name": "_bar_bg", "z": -1,
                                         "image": M.AUTO_BAR_BG, "position": [200, 18]},
                                        dict(type="Text", name="_loading", text="Loading...",
                                             font=M.FONT, fontSize=30, color="#fff3c4",
                                             hAlign="center", vAlign="center",
                                             position=[200, 62])]},
        },
    },
    "dialog/FirstScene_0.csb": {
        "panel": False,  # drawn over the splash's logo
        "nodes": {
            "btnPlay": {"normal": "images/plist/UI/play_button.png", "position": [W / 2, 150],
                        "children": None},
        },
        "tracks": {
            "active": [
                {"target": "btnPlay", "property": "scale",
                 "keys": [{"frame": 0, "value": 0.2, "ease": "backOut"}, {"frame": 30, "value": 1},
                          {"frame": 40, "value": 1}]},
                {"target": "btnPlay", "property": "opacity",
                 "keys": [{"frame": 0, "value": 0}, {"frame": 16, "value": 255},
                          {"frame": 40, "value": 255}]},
            ],
            "last": [
                {"target": "btnPlay", "property": "scale",
                 "keys": [{"frame": 0, "value": 1, "ease": "sineInOut"},
                          {"frame": 60, "value": 1.07, "ease": "sineInOut"},
                          {"frame": 120, "value": 1}]},
            ],
        },
    },
    "effect/plane_flying.csb": {
        "nodes": {
            "smoke": {"file": "effect/particle/smoke.plist", "position": [0, -20],
                      "children": None},
            "body": {"image": "images/plist/img_candy/plane1.png", "position": [0, 0],
                     "children": None},
        },
        "fx_target": "body",
        "tracks": {
            M.WHOLE: [{"target": "body", "property": "rotation",
                       "keys": [{"frame": 0, "value": -8, "ease": "sineInOut"},
                                {"frame": 18, "value": 8, "ease": "sineInOut"},
                                {"frame": 36, "value": -8}]}],
        },
    },
    "effect/explode_bomb_new.csb": {
        "nodes": {
            "candy": {"image": "images/plist/img_candy/block_bomb_0.png", "position": [0, 0],
                      "children": None},
        },
        "tracks": {
            M.WHOLE: [{"target": "candy", "property": "scale",
                       "keys": [{"frame": 0, "value": 1, "ease": "sineOut"},
                                {"frame": 30, "value": 1.8}]},
                      {"target": "candy", "property": "opacity",
                       "keys": [{"frame": 0, "value": 255}, {"frame": 30, "value": 0}]}],
        },
    },
}
