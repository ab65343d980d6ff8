// The scene-file loader on arbitrary bytes: whatever tree it builds is drawn through the CPU
// probe, and the document's timeline is bound to it and played through every animation.
// "File" nodes may name the seed files (nested files, a file including itself, a cycle).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Thread.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"

using namespace engine;

namespace {

void visitAll(Renderer& renderer, Node* node, int budget) {
  Rect box(Vec2(), node->contentSize());
  renderer.probe(node, Vec2(box.midX(), box.midY()));
  for (const auto& child : node->children()) {
    if (--budget <= 0) return;
    visitAll(renderer, child.get(), budget / 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    // The live-program registry must outlive the program cache at exit; touching it first
    // fixes the order of the two statics' destruction.
    (void)Program::liveCount();
    setMainThread();
    // "File" nodes resolve against the seed files, so nesting and cycles get exercised.
    std::string here = __FILE__;
    Files::instance().addSearchPath(here.substr(0, here.find_last_of('/') + 1) + "corpus/scene_json/");
    return new Renderer();
  }();
  std::string json(reinterpret_cast<const char*>(data), size);
  if (RefPtr<Node> root = SceneFile::parse(json, "fuzz/scene.csb")) {
    visitAll(*renderer, root.get(), 64);
    if (RefPtr<Timeline> timeline = SceneFile::parseTimeline(json, "fuzz/scene.csb")) {
      timeline->startWithTarget(root.get());
      int calls = 0;
      timeline->onLastFrame([&] { ++calls; });
      for (const auto& name : {"show", "idle", "spawn", "normal", ""}) {
        timeline->onAnimationEnd(name, [&] { ++calls; });
        timeline->play(name, calls % 2 == 0);
        for (float dt : {0.f, 1.f / 60, 0.5f, 3.f}) timeline->step(dt);
      }
      timeline->playRange(0, true);
      for (float dt : {1.f / 60, 100.f}) timeline->step(dt);
      timeline->pauseAt(timeline->duration() / 2);
      timeline->stop();
    }
  }
  TextureCache::instance().clear();
  ReleasePool::instance().drain();
  log::resetOnce();
  return 0;
}
