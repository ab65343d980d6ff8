// The skeleton JSON reader on arbitrary bytes; whatever it accepts is then animated through
// every animation, looping and not, and drawn through the CPU probe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    return new Renderer();
  }();
  // A small atlas with a trimmed region, so region lookups and trims are exercised too.
  static RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::parse(
      "page.png\nsize: 64, 64\nbody\n  bounds: 0, 0, 32, 16\n  offsets: 2, 3, 40, 20\nhead\n  bounds: 32, 0, 32, 32\n",
      "fuzz/skeleton.atlas");
  std::string json(reinterpret_cast<const char*>(data), size);
  if (auto skeleton = SkeletonData::parse(json, atlas.get(), 0.5f, "fuzz/skeleton.json")) {
    if (SkeletonNode* node = SkeletonNode::create(skeleton.get(), atlas.get())) {
      int completes = 0;
      node->setCompleteListener([&](TrackEntry&) { ++completes; });
      for (const auto& skin : skeleton->skins()) node->setSkin(skin->name());
      const auto& animations = skeleton->animations();
      for (size_t i = 0; i < animations.size() && i < 16; ++i) {
        node->setAnimation(0, animations[i]->name(), i % 2 == 0);
        node->addAnimation(1, animations[i]->name(), false, -0.1f);
        for (float dt : {0.f, 0.1f, 0.37f, 5.f}) {
          node->update(dt);
          Rect box = node->boundingBox();
          renderer->probe(node, Vec2(box.midX(), box.midY()));
        }
      }
      node->clearTracks();
      std::vector<float> vertices;
      for (const Slot& slot : node->skeleton().slots())
        if (slot.attachment()) slot.attachment()->computeWorldVertices(slot, vertices);
    }
  }
  TextureCache::instance().clear();
  ReleasePool::instance().drain();
  log::resetOnce();
  return 0;
}
