// The particle plist reader on arbitrary bytes, then a few seconds of simulation of every
// config it accepts in each position type, checking that particles stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Renderer* renderer = [] {
    log::setStderrEnabled(false);
    return new Renderer();
  }();
  static RefPtr<Texture> dot = Texture::create(Image::filled(2, 2, Rgba(255, 255, 255, 255)), "dot");
  std::string xml(reinterpret_cast<const char*>(data), size);
  auto config = ParticleConfig::parse(xml, "fuzz.plist");
  if (config) {
    // Keep each run short; the limit itself is covered by the unit tests.
    config->maxParticles = std::min(config->maxParticles, 500);
    random::seed(static_cast<uint32_t>(size));
    using PT = ParticleSystem::PositionType;
    for (PT type : {PT::Free, PT::Relative, PT::Grouped}) {
      RefPtr<Node> parent = Node::create();
      RefPtr<ParticleSystem> ps = ParticleSystem::createWithConfig(*config, dot.get());
      if (!ps) std::abort();
      ps->setPositionType(type);
      parent->setPosition(Vec2(10, 20));
      parent->setScale(1.5f, 0.5f);
      parent->addChild(ps.get());
      ps->setAutoRemove(type == PT::Relative);
      for (int frame = 0; frame < 40; ++frame) {
        ps->update(frame % 10 == 9 ? 0.5f : 1.0f / 60);
        ps->setPosition(Vec2(static_cast<float>(frame), 0));
      }
      for (int i = 0; i < ps->particleCount(); ++i) {
        Vec2 p = ps->particleWorldPosition(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(ps->particleSize(i))) std::abort();
      }
      renderer->render(parent.get());  // builds and executes the triangles on the null device
      renderer->probe(ps.get(), Vec2(0, 0));
    }
  }
  ReleasePool::instance().drain();
  TextureCache::instance().clear();  // nothing cached may outlive the run (exit order)
  log::resetOnce();
  return 0;
}
