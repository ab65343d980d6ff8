/*
 * Gives each test an empty content folder, empty caches and a harness that reads from that folder.
 * Tests write their files with write and writePng, load them by the same relative names, and reach
 * the running engine through h(). The scene, frame and texture caches are shared by the whole
 * process, so clearing them keeps one test's documents and pictures out of the next.
 */
#pragma once
// A harness whose content root is a fresh folder the test writes scene files and pictures into.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

namespace engine {

class SceneFileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneFile::clearCache();
    FrameCache::instance().clear();
    HarnessOptions options;
    // Must be set before the harness is built, which takes the options in its constructor.
    options.contentRoot = dir_.path();
    harness_ = std::make_unique<Harness>(options);
  }
  void TearDown() override {
    // The harness goes first, so the caches are emptied only after the engine run that used them
    // has ended.
    harness_.reset();
    SceneFile::clearCache();
    FrameCache::instance().clear();
    TextureCache::instance().clear();
  }

  Harness& h() { return *harness_; }
  const std::string& dir() const { return dir_.path(); }

  void write(const std::string& name, const std::string& text) {
    // Truncating lets a test rewrite a file under the same name. The stream closes on return, so a
    // load right after sees the full text.
    std::ofstream out(dir_.path() + name, std::ios::binary | std::ios::trunc);
    out << text;
  }
  void writePng(const std::string& name, int w, int h, Rgba colour = Rgba(200, 10, 10, 255)) {
    // A failed save ends only this helper; the test is marked failed but its body runs on.
    ASSERT_TRUE(Image::filled(w, h, colour).savePng(dir_.path() + name));
  }

 private:
  // Declared before the harness, so the folder is destroyed after it.
  TempDir dir_;
  std::unique_ptr<Harness> harness_;
};

// An example dialog: a title that pops in, a close button shown once it has, an idle loop.
inline const char* kExampleScene = R"({ "scene": 1,
  "root": { "name": "root", "size": [1280, 720], "children": [
    { "type": "Picture", "name": "bg", "image": "merge/images/ui/dlg_bg.png", "position": [640, 360] },
    { "type": "Text", "name": "title", "text": "Shop", "font": "merge/fonts/Poetsen One.ttf",
      "fontSize": 40, "position": [640, 600], "color": "#ffe08a" },
    { "type": "Button", "name": "btn_close", "normal": "merge/images/ui/btn_close.png",
      "position": [1080, 600], "children": [
        { "type": "Text", "name": "label", "text": "X", "position": [30, 30] } ] },
    { "name": "Node_1", "position": [300, 200],
      "components": [ { "type": "ComExtensionData", "customProperty": "Koala" } ] } ] },
  "timeline": { "fps": 60, "speed": 1,
    "animations": [ { "name": "show", "start": 0, "end": 12 }, { "name": "idle", "start": 12, "end": 72 } ],
    "tracks": [
      { "target": "title", "property": "scale",
        "keys": [ { "frame": 0, "value": 0.2, "ease": "backOut" }, { "frame": 12, "value": 1 },
                  { "frame": 42, "value": 1.05, "ease": "sineInOut" }, { "frame": 72, "value": 1 } ] },
      { "target": "btn_close", "property": "visible",
        "keys": [ { "frame": 0, "value": false }, { "frame": 12, "value": true } ] } ] } })";

}  // namespace engine
