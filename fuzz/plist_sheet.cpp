// FrameCache's sprite-sheet reader on arbitrary bytes, then every frame it accepted drawn
// through the CPU probe (frame rectangles, trims and uvs of any value).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    return new Renderer();
  }();
  std::string xml(reinterpret_cast<const char*>(data), size);
  FrameCache& frames = FrameCache::instance();
  if (frames.addSheetFromString(xml, "fuzz/sheet.plist")) {
    for (const auto& [name, frame] : frames.frames()) {
      Sprite* s = Sprite::createWithFrame(frame.get());
      if (!s) continue;
      Size box = s->contentSize();
      renderer->probe(s, Vec2(box.width / 2, box.height / 2));
      s->setFlippedX(true);
      renderer->probe(s, Vec2(0.5f, 0.5f));
    }
  }
  frames.clear();
  TextureCache::instance().clear();
  ReleasePool::instance().drain();
  log::resetOnce();
  return 0;
}
