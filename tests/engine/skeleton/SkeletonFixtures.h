#pragma once
// Small skeleton documents shared by the skeleton tests.

namespace skeleton_fixtures {

// The scene-change curtain: one full-screen cover faded in by "show_1" and out by "show_2".
inline const char* kCurtainJson = R"({ "bones": [ { "name": "root" } ],
  "slots": [ { "name": "cover", "bone": "root", "attachment": "cover", "color": "ffffffff" } ],
  "skins": [ { "name": "default", "attachments": {
      "cover": { "cover": { "type": "region", "width": 1280, "height": 720 } } } } ],
  "animations": {
    "show_1": { "slots": { "cover": { "color": [ { "time": 0, "color": "ffffff00" },
                                               { "time": 0.5, "color": "ffffffff" } ] } } },
    "show_2": { "slots": { "cover": { "color": [ { "time": 0, "color": "ffffffff" },
                                               { "time": 0.5, "color": "ffffff00" } ] } } } } })";

inline const char* kCurtainAtlas =
    "loading.png\n"
    "size: 64, 64\n"
    "format: RGBA8888\n"
    "filter: Linear, Linear\n"
    "repeat: none\n"
    "cover\n"
    "  bounds: 0, 0, 64, 64\n";

// Animations of known lengths for the completion rules: "one" 1 s, "half" 0.5 s, "zero" none.
inline const char* kTimedJson = R"({ "bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ],
  "slots": [ { "name": "s", "bone": "arm", "attachment": "box" } ],
  "skins": { "default": { "s": { "box": { "width": 10, "height": 10 } } } },
  "animations": {
    "one":  { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "half": { "bones": { "arm": { "translate": [ { "time": 0.5, "x": 10 } ] } } },
    "zero": { } } })";

}  // namespace skeleton_fixtures
