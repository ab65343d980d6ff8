// The timeline reader on arbitrary bytes (a timeline object), bound to a fixed tree with
// sprites, pictures and nested names, then played through every animation it declares and
// through ranges past its ends.
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Thread.h"
#include "engine/render/Program.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Node* tree = [] {
    log::setStderrEnabled(false);
    // The live-program registry must outlive the program cache at exit; touching it first
    // fixes the order of the two statics' destruction.
    (void)Program::liveCount();
    setMainThread();
    Node* root = SceneFile::parse(R"({"scene":1,"root":{"name":"root","children":[
        {"type":"Sprite","name":"s","image":"a.png"},
        {"type":"Picture","name":"p","image":"b.png"},
        {"type":"Text","name":"title","text":"Shop"},
        {"name":"panel","children":[{"name":"btn","children":[{"name":"icon"}]}]}]}})",
                                  "fuzz/tree.csb");
    root->retain();
    ReleasePool::instance().drain();
    return root;
  }();
  rapidjson::Document doc;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (!json::parse(text, doc)) return 0;
  RefPtr<Timeline> timeline(Timeline::create(TimelineData::fromJson(doc, "fuzz/timeline")));
  if (!timeline) return 0;
  // Half the inputs bind to a subtree, so the first-name fallback is exercised too.
  Node* target = (size % 2 == 0) ? tree : tree->child("panel");
  if (size % 3 == 0) timeline->pauseAt(static_cast<int>(size) - 50);
  timeline->startWithTarget(target);
  int calls = 0;
  timeline->onLastFrame([&] { ++calls; });
  for (const auto& info : {"a", "b", "show", "idle", ""}) {
    timeline->onAnimationEnd(info, [&, info] {
      if (++calls % 3 == 0) timeline->play(info, false);
    });
    timeline->play(info, calls % 2 == 0);
    for (float dt : {0.f, 1.f / 60, 0.25f, 7.f}) timeline->step(dt);
  }
  timeline->playRange(-5, timeline->duration() + 5, true);
  for (float dt : {1.f / 60, 1000.f}) timeline->step(dt);
  timeline->setSpeed(static_cast<float>(size % 7));
  timeline->playRange(timeline->duration(), false);
  timeline->step(1.f / 60);
  timeline->stop();
  TextureCache::instance().clear();
  ReleasePool::instance().drain();
  log::resetOnce();
  return 0;
}
