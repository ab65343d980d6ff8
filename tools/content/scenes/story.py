"""Layout of the intro story: the skeleton's full-screen pictures centred on the screen,
the caption in a band along the foot and the button that moves the story on at its right
end."""

W, H = 1280, 720

OVERRIDES = {"merge/scene/StoryLayer.csb": {"nodes": {
    "_panel": {"position": [W / 2, 80], "scale": [4.0, 0.8], "z": 1},
    "snode": {"position": [W / 2, H / 2], "size": [0, 0]},
    "snode/_label": {"text": ""},
    "text": {"position": [560, 80], "fontSize": 28, "color": "#4a2c12", "size": [900, 110],
             "z": 2},
    "btn_click": {"position": [1130, 80], "size": [200, 84], "z": 2},
    "btn_click/_label": {"text": ">>", "fontSize": 36, "color": "#ffffff", "position": [100, 42]},
}}}
