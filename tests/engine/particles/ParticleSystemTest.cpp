// Particle systems: lifetime and auto-remove, position types, reproducible randomness,
// emission rates, pause and visibility, the two emitter modes, and bad files.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Files.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

using Keys = std::map<std::string, std::string>;  // key -> value element, e.g. "<real>1</real>"

// std::to_string prints six decimals, so 0.5 becomes 0.500000; a value below about 5e-7 would be
// written as zero.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
std::string integer(long v) { return "<integer>" + std::to_string(v) + "</integer>"; }

// Values are pasted in as finished elements, without escaping or checking, which lets a test put a
// <string> where the loader wants a number. The map hands keys over in sorted order, so the same
// keys give the same text.
std::string plist(const Keys& keys) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
  for (const auto& [k, v] : keys) s += "<key>" + k + "</key>" + v + "\n";
  return s + "</dict></plist>\n";
}

// Still particles (no speed, no variance) that live 10 s, ten per second.
Keys stillKeys() {
  // At ten per second the limit of 50 is reached after 5 s and no particle dies before 10 s, so in
  // shorter runs the particle count is simply ten times the seconds elapsed. A duration of -1
  // emits without end. The texture is the picture that Fixture writes.
  return {{"maxParticles", integer(50)}, {"duration", real(-1)},      {"emitterType", integer(0)},
          {"particleLifespan", real(10)}, {"emissionRate", real(10)}, {"startParticleSize", real(8)},
          {"finishParticleSize", real(8)}, {"textureFileName", "<string>dot.png</string>"}};
}

// dir is declared before h, so it is created first and destroyed last: the folder object outlives
// the harness that uses it as content root.
struct Fixture {
  TempDir dir;
  std::unique_ptr<Harness> h;
  Fixture() {
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor. The 4x4 size also serves to recognise this picture in the texture
    // tests.
    EXPECT_TRUE(Image::filled(4, 4, Rgba(255, 255, 255, 255)).savePng(dir.path() + "dot.png"));
    HarnessOptions o;
    o.contentRoot = dir.path();
    h = std::make_unique<Harness>(o);
  }
  // The stream is a temporary, so the file is flushed and closed before the name is returned to a
  // caller that loads it. A folder in the name must already exist, since ofstream does not create
  // one. The name stays relative to the content root.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path() + name) << text;
    return name;
  }
  // The default name is overwritten on each call. Tests that build systems from differing keys in
  // one fixture pass their own names to keep the files apart. The result is null when the loader
  // rejects the keys.
  ParticleSystem* make(const Keys& keys, const std::string& name = "p.plist") {
    return ParticleSystem::create(write(name, plist(keys)));
  }
};

// Compares each axis on its own with a strict limit; a NaN coordinate makes the comparison false,
// so it counts as not near.
bool near(Vec2 a, Vec2 b, float eps = 1e-3f) { return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps; }

}  // namespace

// Emission ends at 0.5 s and the last particle, living 0.3 s, dies by 0.8 s. The test looks just
// before and at that moment, with a second system that lacks auto-remove as the control.
TEST(ParticleSystem, AutoRemoveTakesAFinishedSystemOutOfItsParent) {
  Fixture f;
  Keys keys = stillKeys();
  keys["duration"] = real(0.5);
  keys["particleLifespan"] = real(0.3);
  keys["emissionRate"] = real(60);
  // 60 per second for 0.5 s is about 30 particles, well under 100, so the limit does not affect
  // the timing.
  keys["maxParticles"] = integer(100);
  Node* root = Node::create();
  f.h->show(root);

  // The references keep both systems alive after the parent lets go; without them the checks on
  // the removed system could touch a destroyed node.
  RefPtr<ParticleSystem> removed = f.make(keys);
  RefPtr<ParticleSystem> kept = f.make(keys);
  ASSERT_TRUE(removed && kept);
  EXPECT_FALSE(kept->autoRemove());  // off unless asked
  removed->setAutoRemove(true);
  root->addChild(removed.get());
  root->addChild(kept.get());

  // Emission stopped 0.25 s ago, so particles born after about 0.45 s are still within their 0.3 s
  // life.
  f.h->advance(0.75);
  EXPECT_EQ(removed->parent(), root);  // the last particles still live
  EXPECT_FALSE(removed->isActive());
  EXPECT_GT(removed->particleCount(), 0);
  f.h->advance(0.05);  // the frame at 0.8 s
  EXPECT_EQ(removed->parent(), nullptr);
  EXPECT_FALSE(removed->isUpdateScheduled());  // removed with clean-up
  EXPECT_EQ(kept->parent(), root);
  EXPECT_FALSE(kept->isActive());
  EXPECT_EQ(kept->particleCount(), 0);
  // One more second shows that an idle, empty system stays in the tree when auto-remove is off.
  f.h->advance(1);
  EXPECT_EQ(kept->parent(), root);
}

TEST(ParticleSystem, PositionTypesDecideWhatParticlesMoveWith) {
  struct Case {
    ParticleSystem::PositionType type;
    bool moveEmitter;  // else move the parent
    Vec2 expectedShift;
  };
  using PT = ParticleSystem::PositionType;
  // Free particles stay put in the world, Relative ones follow the parent but not the emitter, and
  // Grouped ones follow both.
  const std::vector<Case> cases = {
      {PT::Free, true, {0, 0}},       {PT::Free, false, {0, 0}},
      {PT::Relative, true, {0, 0}},   {PT::Relative, false, {100, 0}},
      {PT::Grouped, true, {100, 0}},  {PT::Grouped, false, {100, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + (c.moveEmitter ? " emitter" : " parent"));
    // A new fixture for each case, so no node or particle carries over from the one before.
    Fixture f;
    Node* root = Node::create();
    Node* parent = Node::create();
    parent->setPosition(Vec2(100, 100));
    root->addChild(parent);
    ParticleSystem* ps = f.make(stillKeys());
    ASSERT_NE(ps, nullptr);
    ps->setPositionType(c.type);
    ps->setPosition(Vec2(50, 0));
    parent->addChild(ps);
    f.h->show(root);
    // 0.3 s at ten per second gives the three particles checked below.
    f.h->advance(0.3);
    // Stops new births but leaves the living particles, so the count is still three after the
    // later frames.
    ps->stopEmitting();
    ASSERT_EQ(ps->particleCount(), 3);
    std::vector<Vec2> before;
    for (int i = 0; i < ps->particleCount(); ++i) {
      before.push_back(ps->particleWorldPosition(i));
      // The parent at (100, 100) plus the emitter's offset (50, 0) gives (150, 100) for each
      // particle, as they have no speed or position variance.
      EXPECT_TRUE(near(before.back(), Vec2(150, 100))) << before.back().x << "," << before.back().y;
    }
    Node* moved = c.moveEmitter ? static_cast<Node*>(ps) : parent;
    // Position is in the space of the node's own parent. Nothing here is scaled or turned, so 100
    // points locally are 100 points in the world whichever node moves.
    moved->setPosition(moved->position() + Vec2(100, 0));
    f.h->step(3);
    ASSERT_EQ(ps->particleCount(), 3);
    for (int i = 0; i < 3; ++i) {
      Vec2 shift = ps->particleWorldPosition(i) - before[static_cast<size_t>(i)];
      EXPECT_TRUE(near(shift, c.expectedShift)) << shift.x << "," << shift.y;
    }
  }
}

TEST(ParticleSystem, FreeParticlesKeepTheirWorldMotionWhenTheEmitterMoves) {
  Fixture f;
  Keys keys = stillKeys();
  keys["speed"] = real(60);
  keys["angle"] = real(0);  // +x
  keys["emissionRate"] = real(60);
  ParticleSystem* ps = f.make(keys);
  Node* root = Node::create();
  root->addChild(ps);
  f.h->show(root);
  // One frame of 1/60 s at 60 per second emits exactly one particle, which can then be followed by
  // index 0.
  f.h->step();
  ps->stopEmitting();
  ASSERT_EQ(ps->particleCount(), 1);
  Vec2 a = ps->particleWorldPosition(0);
  // The jump of 500 points would show up in b.y if the particle were still tied to the emitter.
  ps->setPosition(Vec2(0, 500));
  f.h->step(30);
  Vec2 b = ps->particleWorldPosition(0);
  EXPECT_NEAR(b.x - a.x, 30, 1e-3);  // half a second at 60 points per second
  EXPECT_NEAR(b.y - a.y, 0, 1e-3);
}

// Runs the same file three times: twice from the same seed, then once more with the generator left
// where the second run ended. Equal traces show that the seed settles everything, and the third
// shows that the variances do have an effect.
TEST(ParticleSystem, ASeededSystemIsReproducible) {
  Fixture f;
  Keys keys = stillKeys();
  keys["speed"] = real(80);
  keys["speedVariance"] = real(40);
  keys["angleVariance"] = real(180);
  keys["sourcePositionVariancex"] = real(20);
  // A life of 10 s give or take 5 is never shorter than the one-second run, so all 30 particles
  // are there to be traced.
  keys["particleLifespanVariance"] = real(5);
  keys["startParticleSizeVariance"] = real(4);
  keys["startColorVarianceRed"] = real(0.5);
  keys["emissionRate"] = real(30);
  Node* root = Node::create();
  f.h->show(root);

  auto run = [&](bool reseed) {
    // Seeding comes before the system is made, so that any random number drawn from creation
    // onwards is repeated.
    if (reseed) random::seed(1234);
    ParticleSystem* ps = f.make(keys);
    root->addChild(ps);
    f.h->advance(1);
    std::vector<float> trace;
    for (int i = 0; i < ps->particleCount(); ++i) {
      Vec2 p = ps->particleWorldPosition(i);
      // Four floats per particle, covering position, size and red, so 30 particles give the 120
      // values expected below.
      trace.insert(trace.end(), {p.x, p.y, ps->particleSize(i), ps->particleColor(i).r});
    }
    // Taken out before the next run, so that an older system does not go on emitting and drawing
    // from the shared generator.
    ps->removeFromParent();
    return trace;
  };
  std::vector<float> first = run(true);
  std::vector<float> second = run(true);
  std::vector<float> unseeded = run(false);
  ASSERT_EQ(first.size(), 30u * 4);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, unseeded);
}

TEST(ParticleSystem, EmissionRateDurationAndRestart) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);
  struct Case {
    const char* name;
    Keys changes;
    double seconds;
    int count;
    bool active;
  };
  // With no emissionRate the rate is maxParticles over lifespan: 10 / 2 = 5 per second. The
  // forever case would emit 100 in 20 s but holds at its limit of 10. A duration of 0.25 s at ten
  // per second leaves room for two births, at 0.1 s and 0.2 s.
  const std::vector<Case> cases = {
      {"rate from maxParticles / lifespan", {{"maxParticles", integer(10)}, {"particleLifespan", real(2)}}, 1, 5, true},
      {"given rate", {{"emissionRate", real(30)}, {"maxParticles", integer(100)}}, 1, 30, true},
      {"capped by maxParticles", {{"emissionRate", real(100)}, {"maxParticles", integer(7)}}, 1, 7, true},
      {"forever", {{"maxParticles", integer(10)}, {"emissionRate", real(5)}, {"particleLifespan", real(100)}}, 20, 10, true},
      {"duration ends emission", {{"duration", real(0.25)}}, 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Keys keys = stillKeys();
    keys.erase("emissionRate");
    keys["emissionRate"] = real(10);
    // A case that changes maxParticles without giving a rate wants the derived rate, so the
    // default of ten per second has to go. Left in, it would give the first case about 10
    // particles instead of 5.
    if (c.changes.count("maxParticles") && !c.changes.count("emissionRate")) keys.erase("emissionRate");
    for (const auto& [k, v] : c.changes) keys[k] = v;
    // The loop variable must stay a reference: its address minus the start of the vector is the
    // case's index, and a copy would give a meaningless number.
    ParticleSystem* ps = f.make(keys, "rate" + std::to_string(&c - cases.data()) + ".plist");
    ASSERT_NE(ps, nullptr);
    root->addChild(ps);
    f.h->advance(c.seconds);
    EXPECT_EQ(ps->particleCount(), c.count);
    EXPECT_EQ(ps->isActive(), c.active);
    ps->removeFromParent();
  }

  ParticleSystem* ps = f.make(stillKeys());
  root->addChild(ps);
  // Overrides the endless duration from the file. At ten per second, 0.1 s is enough for one
  // particle, which is still alive at 0.5 s because it lives for 10 s.
  ps->setDuration(0.1f);
  f.h->advance(0.5);
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 1);
  // Restart drops the living particles as well as turning emission on again, hence the count of
  // zero before any frame has run.
  ps->restart();
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 0);
  // Set before the next frame, or the 0.1 s duration would end emission again.
  ps->setDuration(-1);
  f.h->advance(1);
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST(ParticleSystem, PauseFreezesAndHidingDoesNot) {
  Fixture f;
  Keys keys = stillKeys();
  keys["speed"] = real(50);
  Node* root = Node::create();
  ParticleSystem* paused = f.make(keys);
  ParticleSystem* hidden = f.make(keys);
  root->addChild(paused);
  root->addChild(hidden);
  f.h->show(root);
  f.h->advance(0.5);
  ASSERT_EQ(paused->particleCount(), 5);
  ASSERT_EQ(hidden->particleCount(), 5);
  paused->pause();
  hidden->setVisible(false);
  // Both positions are kept as values, taken at the same moment, to compare with those half a
  // second later.
  Vec2 frozen = paused->particleWorldPosition(0);
  Vec2 moving = hidden->particleWorldPosition(0);
  f.h->advance(0.5);
  EXPECT_EQ(paused->particleCount(), 5);
  EXPECT_EQ(paused->particleWorldPosition(0), frozen);
  EXPECT_EQ(hidden->particleCount(), 10);
  EXPECT_NE(hidden->particleWorldPosition(0), moving);
  paused->resume();
  f.h->advance(0.5);
  // Time spent paused is not made up: 5 before and 5 after the pause make 10, where catching up
  // would give 15.
  EXPECT_EQ(paused->particleCount(), 10);
}

TEST(ParticleSystem, GravityAndRadialModesMoveParticles) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);

  // Gravity: straight up at 100 points per second, aligned to the direction of travel.
  Keys up = stillKeys();
  up["speed"] = real(100);
  up["angle"] = real(90);
  up["emissionRate"] = real(60);
  up["rotationIsDir"] = "<true/>";
  ParticleSystem* g = f.make(up, "up.plist");
  EXPECT_TRUE(g->config().rotationIsDir);
  root->addChild(g);
  // One frame gives one particle; stopping right after keeps index 0 the same particle for the
  // whole measurement.
  f.h->step();
  g->stopEmitting();
  ASSERT_EQ(g->particleCount(), 1);
  Vec2 start = g->particleWorldPosition(0);
  f.h->advance(0.5);
  Vec2 end = g->particleWorldPosition(0);
  EXPECT_NEAR(end.x - start.x, 0, 1e-3);
  // 100 points per second for 0.5 s is 50 points, with no gravity key set to bend the path.
  EXPECT_NEAR(end.y - start.y, 50, 1e-2);
  EXPECT_NEAR(g->particleRotation(0), -90, 1e-3);  // clockwise degrees: up is -90

  // Radial: from radius 100 down to 0 over the one-second life.
  Keys radial = stillKeys();
  radial["emitterType"] = integer(1);
  radial["maxRadius"] = real(100);
  radial["minRadius"] = real(0);
  radial["angle"] = real(0);
  radial["particleLifespan"] = real(1);
  radial["emissionRate"] = real(60);
  ParticleSystem* r = f.make(radial, "radial.plist");
  r->setPosition(Vec2(300, 300));
  root->addChild(r);
  f.h->step();
  r->stopEmitting();
  ASSERT_EQ(r->particleCount(), 1);
  // The particle has already aged by the frame that emitted it: 1/60 of its life takes 1.67 off
  // the radius, leaving 98.33.
  EXPECT_NEAR(r->particleWorldPosition(0).distance(Vec2(300, 300)), 100 - 100.0 / 60, 1e-2);
  f.h->advance(0.5);
  // 30 more frames make 31 in all, so the radius is 100 - 51.67 = 48.33.
  EXPECT_NEAR(r->particleWorldPosition(0).distance(Vec2(300, 300)), 100 - 100 * (31.0 / 60), 1e-2);
}

TEST(ParticleSystem, BlendTextureAndDrawing) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);
  struct Case {
    const char* src;
    const char* dst;
    BlendFunc expected;
    bool logged;
  };
  // A factor the loader does not know replaces the whole pair with the normal blend and leaves a
  // log line; the usable destination beside it is not kept.
  const std::vector<Case> cases = {
      {"1", "1", BlendFunc::Additive, false},
      {"770", "771", BlendFunc::Normal, false},
      {"774", "0", BlendFunc{BlendFunc::DstColor, BlendFunc::Zero}, false},
      {"12345", "1", BlendFunc::Normal, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.src) + "/" + c.dst);
    // The log is cleared for each case, so the check on its size counts lines from this case
    // alone.
    f.h->log().clear();
    Keys keys = stillKeys();
    keys["blendFuncSource"] = std::string("<integer>") + c.src + "</integer>";
    keys["blendFuncDestination"] = std::string("<integer>") + c.dst + "</integer>";
    ParticleSystem* ps = f.make(keys, std::string("blend") + c.src + c.dst + ".plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->blendFunc(), c.expected);
    EXPECT_EQ(f.h->log().lines().size() > 0, c.logged);
  }

  // The texture is found next to the plist; a missing one is the placeholder.
  ASSERT_EQ(std::system(("mkdir -p '" + f.dir.path() + "fx' '" + f.dir.path() + "other'").c_str()), 0);
  // 8x8 here against 4x4 in the root, so the size of the loaded texture tells which dot.png was
  // picked.
  ASSERT_TRUE(Image::filled(8, 8, Rgba(255, 0, 0, 255)).savePng(f.dir.path() + "fx/dot.png"));
  ParticleSystem* inFx = f.make(stillKeys(), "fx/inner.plist");
  EXPECT_FALSE(inFx->texture()->isPlaceholder());
  EXPECT_EQ(inFx->texture()->size(), Size(8, 8));  // fx/dot.png, not the root's dot.png
  ParticleSystem* elsewhere = f.make(stillKeys(), "other/far.plist");
  EXPECT_TRUE(elsewhere->texture()->isPlaceholder());  // no dot.png beside it
  ParticleSystem* found = f.make(stillKeys(), "found.plist");
  EXPECT_FALSE(found->texture()->isPlaceholder());
  EXPECT_EQ(found->texture()->size(), Size(4, 4));

  // The other systems were never added to the scene, so the frame statistics below belong to this
  // one alone.
  root->addChild(found);
  f.h->advance(0.3);  // three particles: six triangles in one draw call
  EXPECT_EQ(f.h->lastFrameStats().triangles, 6);
  EXPECT_EQ(f.h->lastFrameStats().drawCalls, 1);
  found->setVisible(false);
  f.h->step();
  EXPECT_EQ(f.h->lastFrameStats().triangles, 0);
}

// Built pictures and text content live under different search roots: the plist is found in one,
// its texture (named relative to the plist's folder) in whichever root holds it.
TEST(ParticleSystem, TheTextureIsFoundUnderAnySearchRoot) {
  Fixture f;  // the fixture's folder plays the text content root
  TempDir built;
  // The flag puts this root ahead of the fixture's folder, which is what the 2x2 result for
  // top.plist further down depends on.
  Files::instance().addSearchPath(built.path(), true);
  // The folders are made in both roots first, because writing a file does not create them.
  ASSERT_EQ(std::system(("mkdir -p '" + f.dir.path() + "fx' '" + built.path() + "fx'").c_str()), 0);
  ASSERT_TRUE(Image::filled(6, 6, Rgba(0, 255, 0, 255)).savePng(built.path() + "fx/spark.png"));
  ASSERT_TRUE(Image::filled(2, 2, Rgba(0, 0, 255, 255)).savePng(built.path() + "dot.png"));
  Keys keys = stillKeys();
  keys["textureFileName"] = "<string>spark.png</string>";
  // The plist goes into the fixture's fx folder while the picture lies in the other root's fx. The
  // two meet through the relative path fx/spark.png.
  ParticleSystem* spark = f.make(keys, "fx/spark.plist");
  ASSERT_NE(spark, nullptr);
  EXPECT_FALSE(spark->texture()->isPlaceholder());
  EXPECT_EQ(spark->texture()->size(), Size(6, 6));
  EXPECT_EQ(f.h->log().count("placeholder"), 0);

  // A plist at the top of the content root: the root that comes first in the search order wins.
  ParticleSystem* top = f.make(stillKeys(), "top.plist");
  ASSERT_NE(top, nullptr);
  // 2x2 is the picture in the added root. The plist's own folder has a 4x4 dot.png, which loses
  // because its root comes later in the search order.
  EXPECT_EQ(top->texture()->size(), Size(2, 2));

  // Beside the plist only: still found through its own root.
  ASSERT_TRUE(Image::filled(3, 3, Rgba(255, 255, 0, 255)).savePng(f.dir.path() + "fx/ember.png"));
  keys["textureFileName"] = "<string>ember.png</string>";
  ParticleSystem* ember = f.make(keys, "fx/ember.plist");
  ASSERT_NE(ember, nullptr);
  EXPECT_FALSE(ember->texture()->isPlaceholder());
  EXPECT_EQ(ember->texture()->size(), Size(3, 3));
}

// Broken structure or an unusable maxParticles gives null; a wrong type or value elsewhere falls
// back to something usable. Whatever is created must then hold a configuration within its limits.
TEST(ParticleSystem, MalformedFilesGiveNullOrDefaults) {
  Fixture f;
  struct Case {
    const char* name;
    std::string text;
    bool created;
    const char* logged;  // a substring of the log, or ""
  };
  Keys stringAngle = stillKeys();
  stringAngle["angle"] = "<string>ninety</string>";
  Keys huge = stillKeys();
  huge["maxParticles"] = integer(1000000000);
  Keys badType = stillKeys();
  badType["emitterType"] = integer(7);
  Keys noMax = stillKeys();
  noMax.erase("maxParticles");
  Keys textMax = stillKeys();
  textMax["maxParticles"] = "<string>50</string>";
  Keys arrayTexture = stillKeys();
  arrayTexture["textureFileName"] = "<array><integer>1</integer></array>";
  Keys negative = stillKeys();
  negative["particleLifespan"] = real(-4);
  negative["duration"] = real(-7);
  negative["maxParticles"] = integer(-3);
  const std::vector<Case> cases = {
      {"not xml", "<plist><dict><key>maxParticles", false, "not a property list"},
      {"empty", "", false, "not a property list"},
      {"root array", "<plist><array><integer>1</integer></array></plist>", false, "not a dict"},
      {"no maxParticles", plist(noMax), false, "maxParticles"},
      {"maxParticles as text", plist(textMax), false, "maxParticles"},
      {"nan value", plist({{"maxParticles", "<real>nan</real>"}}), false, ""},
      {"string where a number goes", plist(stringAngle), true, "angle"},
      {"array where a string goes", plist(arrayTexture), true, "textureFileName"},
      {"too many particles", plist(huge), true, "capped"},
      {"unknown emitter type", plist(badType), true, "emitterType 7"},
      {"negative values", plist(negative), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.h->log().clear();
    // The case name doubles as the file name, and the file called "negative values.plist" is
    // loaded again after the loop.
    ParticleSystem* ps = ParticleSystem::create(f.write(std::string(c.name) + ".plist", c.text));
    EXPECT_EQ(ps != nullptr, c.created);
    if (*c.logged) {
      EXPECT_TRUE(f.h->log().contains(c.logged));
    }
    // Rejected files have no configuration to look at, so the range checks below are for created
    // systems.
    if (!ps) continue;
    const ParticleConfig& cfg = ps->config();
    EXPECT_GE(cfg.maxParticles, 0);
    EXPECT_LE(cfg.maxParticles, ParticleConfig::kMaxParticlesLimit);
    EXPECT_GE(cfg.lifespan, 0);
    // -1 is the one negative duration allowed, as the mark for endless emission; the -7 in the
    // file must not come through.
    EXPECT_TRUE(cfg.duration == -1 || cfg.duration >= 0);
  }
  EXPECT_EQ(ParticleSystem::create("no/such.plist"), nullptr);
  EXPECT_TRUE(f.h->log().contains("no/such.plist"));

  // The system made from the odd file still runs.
  ParticleSystem* ps = ParticleSystem::create("negative values.plist");
  ASSERT_NE(ps, nullptr);
  // The -3 in the file is raised to 0. Such a system is valid but has no room for a particle, so
  // the count stays 0 after half a second of frames.
  EXPECT_EQ(ps->config().maxParticles, 0);
  EXPECT_EQ(ps->config().mode, ParticleConfig::Mode::Gravity);
  Node* root = Node::create();
  root->addChild(ps);
  f.h->show(root);
  f.h->advance(0.5);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, ReaddedAfterCleanUpSimulatesAgain) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);
  // The reference keeps the system alive while it is out of the tree; a plain pointer could dangle
  // after removeFromParent.
  RefPtr<ParticleSystem> ps = f.make(stillKeys());
  root->addChild(ps.get());
  f.h->advance(0.5);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->removeFromParent(true);  // clean-up drops the per-frame update
  f.h->advance(0.5);
  // Half a second passes outside the tree without a birth. Adding the node again must bring its
  // update back, and the next half second then takes the count from 5 to 10.
  EXPECT_EQ(ps->particleCount(), 5);
  root->addChild(ps.get());
  f.h->advance(0.5);
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST(ParticleSystem, SettersOverrideTheFile) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);
  Keys keys = stillKeys();
  keys["speed"] = real(100);
  keys["angle"] = real(180);  // towards -x
  keys["emissionRate"] = real(60);
  ParticleSystem* ps = f.make(keys);
  EXPECT_EQ(ps->blendFunc(), BlendFunc::Normal);  // no blend keys: the normal blend
  ps->setBlendFunc(BlendFunc::Additive);
  EXPECT_EQ(ps->blendFunc(), BlendFunc::Additive);
  ps->setTexture("missing_spark.png");
  EXPECT_TRUE(ps->texture()->isPlaceholder());
  // The missing name is logged once, and the system gets the placeholder instead of keeping its
  // old texture.
  EXPECT_EQ(f.h->log().count("missing_spark.png"), 1);
  ps->setTexture(static_cast<Texture*>(nullptr));  // ignored: a system always has a texture
  EXPECT_NE(ps->texture(), nullptr);
  ps->setAlignToDirection(true);
  root->addChild(ps);
  f.h->step(2);
  ASSERT_GT(ps->particleCount(), 0);
  // Both 180 and -180 point towards -x, so the sign is left out of the comparison.
  EXPECT_NEAR(std::fabs(ps->particleRotation(0)), 180, 1e-3);
  // A NaN cannot be compared with the elapsed time in any useful way; it is turned into -1,
  // endless emission.
  ps->setDuration(std::nanf(""));
  EXPECT_EQ(ps->duration(), -1);
}

TEST(ParticleSystem, ParticlesTakeTheEmittersScaleAndTurnAtEmission) {
  Fixture f;
  Node* root = Node::create();
  f.h->show(root);
  struct Case {
    ParticleSystem::PositionType type;
    float scale, rotation;
    Vec2 expectedMove;  // world displacement over half a second at 60 points per second along +x
  };
  using PT = ParticleSystem::PositionType;
  // The basic distance is 60 * 0.5 = 30 points. Scale 2 doubles it to 60, scale 0.5 halves it to
  // 15, and a quarter turn keeps the length but changes the direction.
  const std::vector<Case> cases = {
      {PT::Free, 2, 0, {60, 0}},
      {PT::Free, 1, 90, {0, -30}},  // clockwise turn: +x becomes -y
      {PT::Relative, 0.5f, 0, {15, 0}},
      {PT::Grouped, 2, 0, {60, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Keys keys = stillKeys();
    // No angle is given, so the particles leave along the emitter's own +x, and the turn and scale
    // alone account for the differences between the cases.
    keys["speed"] = real(60);
    keys["emissionRate"] = real(60);
    ParticleSystem* ps = f.make(keys, "turn" + std::to_string(&c - cases.data()) + ".plist");
    ps->setPositionType(c.type);
    ps->setScale(c.scale);
    ps->setRotation(c.rotation);
    ps->setPosition(Vec2(400, 300));
    root->addChild(ps);
    f.h->step();
    ps->stopEmitting();
    ASSERT_EQ(ps->particleCount(), 1);
    // Measured after the emitting frame, so the difference covers just the 0.5 s that follows.
    Vec2 a = ps->particleWorldPosition(0);
    f.h->advance(0.5);
    EXPECT_TRUE(near(ps->particleWorldPosition(0) - a, c.expectedMove, 1e-2f));
    ps->removeFromParent();
  }
}

namespace {

// Keeps the vertices of every batch, in index order.
class RecordingDevice : public NullDevice {
 public:
  std::vector<std::vector<Vertex>> batches;
  // Looks up each index and copies the vertex, so a quad is stored as the six corners of its two
  // triangles and remains readable after the call.
  void draw(const Batch& b) override {
    NullDevice::draw(b);
    std::vector<Vertex> v;
    for (size_t i = 0; i < b.indexCount; ++i) v.push_back(b.vertices[b.indices[i]]);
    batches.push_back(std::move(v));
  }
};

}  // namespace

TEST(ParticleSystem, QuadsAreDrawnWhereTheParticlesAre) {
  using PT = ParticleSystem::PositionType;
  for (PT type : {PT::Free, PT::Relative, PT::Grouped}) {
    SCOPED_TRACE(static_cast<int>(type));
    Fixture f;
    Renderer& renderer = Director::instance().renderer();
    auto device = std::make_unique<RecordingDevice>();
    // Taken before the move, since the renderer owns the device from then on.
    RecordingDevice* rec = device.get();
    renderer.setDevice(std::move(device));

    Node* root = Node::create();
    Node* parent = Node::create();
    parent->setPosition(Vec2(200, 100));
    parent->setScale(2);
    root->addChild(parent);
    Keys keys = stillKeys();
    keys["emissionRate"] = real(60);
    // A particle's alpha moves towards its finish value with age; finishing at 1 lets the colour
    // check below expect 255.
    keys["finishColorAlpha"] = real(1);
    ParticleSystem* ps = f.make(keys);
    ps->setPositionType(type);
    ps->setColor(Rgb(255, 0, 0));
    ps->setPosition(Vec2(50, 25));
    parent->addChild(ps);
    f.h->show(root);
    f.h->step();
    ps->stopEmitting();
    ASSERT_EQ(ps->particleCount(), 1);
    // Emitter and parent both move after the emission, so each type ends elsewhere: Free stays at
    // (300, 150), Relative shifts with the parent to (360, 150), and Grouped goes to 260 + 2 * 100
    // = 460, so (460, 150).
    ps->setPosition(Vec2(100, 25));
    parent->setPosition(Vec2(260, 100));
    // Drops what earlier frames drew, so the single batch expected below comes from the frame
    // after the move.
    rec->batches.clear();
    f.h->step();
    ASSERT_EQ(rec->batches.size(), 1u);
    const std::vector<Vertex>& v = rec->batches[0];
    ASSERT_EQ(v.size(), 6u);
    Vec2 centre = (v[0].position + v[5].position) * 0.5f;  // bottom-left and top-right
    EXPECT_TRUE(near(centre, ps->particleWorldPosition(0))) << centre.x << "," << centre.y;
    // Emitted while the parent had scale 2: an 8-point particle covers 16 world points.
    EXPECT_NEAR(v[5].position.x - v[0].position.x, 16, 1e-3);
    EXPECT_NEAR(v[5].position.y - v[0].position.y, 16, 1e-3);
    EXPECT_EQ(v[0].color, Rgba(255, 0, 0, 255));
    // Texture v runs downwards while the scene's y runs up, so the bottom-left corner has v = 1
    // and the top-right has v = 0.
    EXPECT_EQ(v[0].uv, Vec2(0, 1));
    EXPECT_EQ(v[5].uv, Vec2(1, 0));
    // Gives up the recording device before the next case. The renderer owned it, so rec and v must
    // not be used after this.
    renderer.setDevice(nullptr);
  }
}
