// The skeleton atlas reader on arbitrary bytes; each region it accepts is then drawn by a
// skeleton whose attachments name every region (trims and uvs of any value).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonNode.h"

using namespace engine;

namespace {

std::string quoted(const std::string& s) {
  std::string out = "\"";
  // Read as unsigned, because a negative char would pass the control character test below.
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Created on the first run and kept for all later ones.
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    return new Renderer();
  }();
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto atlas = SkeletonAtlas::parse(text, "fuzz/skeleton.atlas")) {
    // One slot per region (up to a few), alternately a region and a mesh attachment.
    std::string slots, skin;
    size_t n = 0;
    for (const AtlasRegion& r : atlas->regions()) {
      // Caps the skeleton at eight slots, however many regions the atlas has.
      if (n == 8) break;
      std::string slot = "s" + std::to_string(n);
      slots += std::string(n ? "," : "") + "{\"name\":\"" + slot + "\",\"bone\":\"root\",\"attachment\":\"a\"}";
      // Even slots get a plain region and odd ones a single-triangle mesh, so two regions already
      // cover both kinds.
      std::string attachment =
          n % 2 ? "{\"type\":\"mesh\",\"path\":" + quoted(r.name) +
                      ",\"uvs\":[0,0,1,0,1,1],\"vertices\":[0,0,10,0,10,10],\"triangles\":[0,1,2]}"
                : "{\"path\":" + quoted(r.name) + "}";
      skin += std::string(n ? "," : "") + "\"" + slot + "\":{\"a\":" + attachment + "}";
      ++n;
    }
    // The rotated root bone means the attachments are not drawn axis-aligned.
    std::string json = "{\"bones\":[{\"name\":\"root\",\"rotation\":30}],\"slots\":[" + slots +
                       "],\"skins\":{\"default\":{" + skin + "}}}";
    if (auto skeleton = SkeletonData::parse(json, atlas.get(), 1, "fuzz/atlas.json"))
      if (SkeletonNode* node = SkeletonNode::create(skeleton.get(), atlas.get())) {
        node->update(0);
        Rect box = node->boundingBox();
        renderer->probe(node, Vec2(box.midX(), box.midY()));
        // A second probe near the minimum corner, one unit in from both edges.
        renderer->probe(node, Vec2(box.minX() + 1, box.minY() + 1));
      }
  }
  // Runs for rejected input too, so each run starts with the texture cache cleared.
  TextureCache::instance().clear();
  ReleasePool::instance().drain();
  log::resetOnce();
  return 0;
}
