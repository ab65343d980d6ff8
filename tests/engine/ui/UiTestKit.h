#pragma once
// Shared helpers for the widget tests: in-memory sprite frames of known colours and a
// recorder of touch phases.
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/Widget.h"

namespace uitest {

using namespace engine;

constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kYellow{255, 255, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// Registers a frame of vertical stripes of equal width, left to right.
inline void addStripes(const std::string& name, int w, int h, const std::vector<Rgba>& colours) {
  Image img = Image::filled(w, h);
  int n = static_cast<int>(colours.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, colours[x * n / w]);
  Texture* t = Texture::create(img, name);
  FrameCache::instance().addFrame(name, SpriteFrame::create(t, Rect(0, 0, static_cast<float>(w), static_cast<float>(h))));
}

inline void addSolid(const std::string& name, int w, int h, Rgba c) { addStripes(name, w, h, {c}); }

// "B M E" style record of the phases a widget sent.
struct PhaseLog {
  std::string text;
  void attach(ui::Widget* w) {
    w->onTouchPhase([this](Ref*, ui::TouchPhase p) {
      static const char* names[] = {"B", "M", "E", "C"};
      if (!text.empty()) text += ' ';
      text += names[static_cast<int>(p)];
    });
  }
};

}  // namespace uitest
