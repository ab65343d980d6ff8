"""Match-3 timelines that must address nodes of the node they run on."""

OVERRIDES = {
    # Run on each booster%d node of the level scene: only its own children can be animated.
    "dialog/BoosterNode.csb": {
        "fx_target": "btn/selected",
        "tracks": {
            "show": [{"target": "btn/selected", "property": "opacity",
                      "keys": [{"frame": 0, "value": 255}, {"frame": 20, "value": 140},
                               {"frame": 40, "value": 255}]}],
            "unshow": [{"target": "btn/selected", "property": "opacity",
                        "keys": [{"frame": 0, "value": 0}, {"frame": 40, "value": 0}]}],
        },
    },
}
