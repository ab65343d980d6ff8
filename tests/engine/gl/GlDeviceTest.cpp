// The GL device as the game sees it: draw calls per frame (the same count as the null
// device, and the count the device really issued), render textures, a rebuilt renderer.
#include <functional>
#include <string>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"
#include "engine/gl/GlTestKit.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace engine;
using rendertest::Scissored;

namespace {

// Reads a pixel by scene coordinates. Images keep their top row first while the scene has y up, so
// in a shot 64 high y 10 is row 53.
Rgba at(const Image& shot, int x, int y) { return shot.pixel(x, shot.height - 1 - y); }

// A sprite cut from one of two sheets (placeholder pictures stand in for the sheets).
Sprite* fromSheet(int sheet, int i) {
  Texture* t = TextureCache::instance().add(sheet == 0 ? "sheets/a.png" : "sheets/b.png", Size(64, 64));
  // Cuts one of four cells from the bottom or top row of the sheet by i % 4, and spaces the
  // sprites 6 apart. At 16 wide neighbours overlap, so their drawing order matters and they cannot
  // be regrouped by sheet.
  Sprite* s = Sprite::createWithTexture(t, Rect(static_cast<float>((i % 4) * 16), 0, 16, 16));
  s->setPosition(Vec2(8.f + (i % 8) * 6, 8.f + (i / 8) * 6));
  return s;
}

// Multiplies the picture, the vertex colour and u_tint. The varying names have to match those
// written by the standard vertex source it is linked with.
const char* kTintFragment =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec4 v_color;\n"
    "uniform sampler2D u_texture;\n"
    "uniform vec4 u_tint;\n"
    "void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * v_color * u_tint; }\n";

}  // namespace

TEST(GlDevice, DrawCallsMatchTheNullDeviceAndTheCallsMade) {
  REQUIRE_GL();
  struct Case {
    const char* name;
    // Called twice per case, so it has to return a new tree each time: one for the null device and
    // one for the real one.
    std::function<Node*()> build;
    int drawCalls;
  };
  const Case cases[] = {
      {"twelve sprites of one sheet",
       [] {
         Node* root = Node::create();
         for (int i = 0; i < 12; ++i) root->addChild(fromSheet(0, i));
         return root;
       }, 1},
      {"alternating two sheets",
       [] {
         Node* root = Node::create();
         // Each sprite uses a different sheet from the one before it, so no two neighbours can
         // share a call and twelve sprites cost twelve.
         for (int i = 0; i < 12; ++i) root->addChild(fromSheet(i % 2, i));
         return root;
       }, 12},
      {"an additive sprite in the middle",
       [] {
         Node* root = Node::create();
         for (int i = 0; i < 9; ++i) {
           Sprite* s = fromSheet(0, i);
           // Splits the run into four sprites, the additive one, and four more: three calls,
           // though the texture stays the same.
           if (i == 4) s->setBlendFunc(BlendFunc::Additive);
           root->addChild(s);
         }
         return root;
       }, 3},
      {"a clipping node between sprites",
       [] {
         Node* root = Node::create();
         root->addChild(fromSheet(0, 0));
         auto* clip = ClippingNode::create(ColorLayer::create(Rgba(255, 255, 255, 255), 30, 30));
         // The two clipped sprites share a sheet and make up one call, so the clip adds a stencil
         // call and a content call.
         clip->addChild(fromSheet(0, 1));
         clip->addChild(fromSheet(0, 2));
         root->addChild(clip);
         root->addChild(fromSheet(0, 3));
         return root;
       }, 4},  // before, stencil, content, after
      {"colour layers share the white texture",
       [] {
         Node* root = Node::create();
         for (int i = 0; i < 5; ++i) {
           // The five colours differ and still share one call, so a layer's colour must not break
           // a batch.
           auto* l = ColorLayer::create(Rgba(static_cast<uint8_t>(i * 40), 100, 50, 255), 10, 10);
           l->setPosition(Vec2(i * 10.f, 0));
           root->addChild(l);
         }
         return root;
       }, 1},
  };
  for (const auto& c : cases) {
    // No real count is negative, so a value that was never filled in cannot match.
    int nullCalls = -1;
    {
      // The inner block ends this harness before the next one starts, since both work through the
      // single Director.
      auto h = gltest::harness({64, 64}, Backend::Null);
      h->show(c.build());
      nullCalls = h->lastFrameStats().drawCalls;
    }
    auto h = gltest::harness();
    h->show(c.build());
    GraphicsDevice& device = Director::instance().renderer().device();
    // Taken after show and followed by exactly one step, so the difference below covers a single
    // frame and can be compared with that frame's statistics.
    int64_t before = device.drawCallsMade();
    h->step();
    EXPECT_EQ(h->lastFrameStats().drawCalls, c.drawCalls) << c.name;
    EXPECT_EQ(nullCalls, c.drawCalls) << c.name << " (null device)";
    EXPECT_EQ(device.drawCallsMade() - before, c.drawCalls) << c.name << ": calls the device issued";
  }
}

// On screen, additive sprites and particle systems fade with their node's opacity.
TEST(GlDevice, AdditiveDrawingFadesWithOpacity) {
  REQUIRE_GL();
  auto h = gltest::harness();
  Texture* white = TextureCache::instance().white();
  ParticleConfig still;  // one white particle as big as the frame, alive all through the test
  still.maxParticles = 1;
  still.lifespan = 100;
  // Births at 100 a second over the 0.1 seconds advanced below would give ten particles;
  // maxParticles holds it at one, so exactly one is alive when the shot is taken.
  still.emissionRate = 100;
  still.startSize = still.finishSize = 200;
  // With equal start and finish colours the particle does not change as it ages, which leaves the
  // node's opacity as the only thing that fades it.
  still.finishColor = still.startColor;
  still.blend = BlendFunc::Additive;
  for (uint8_t opacity : {255, 128, 0}) {
    // The cast makes the trace print a number; a uint8_t would be printed as a character.
    SCOPED_TRACE(static_cast<int>(opacity));
    Node* root = Node::create();
    root->addChild(ColorLayer::create(Rgba(0, 0, 60, 255), 64, 64));
    Sprite* s = Sprite::createWithTexture(white, Rect(0, 0, 1, 1));
    s->setScale(32);
    s->setPosition(Vec2(16, 32));  // the left half
    s->setColor(Rgb(200, 100, 0));
    s->setBlendFunc(BlendFunc::Additive);
    s->setOpacity(opacity);
    root->addChild(s);
    ParticleSystem* ps = ParticleSystem::createWithConfig(still, white);
    ps->setPosition(Vec2(48, 32));
    // 200 * 0.16 = 32 across, centred on x 48, so it spans 32 to 64. The height stays 200 and
    // covers the whole frame.
    ps->setScaleX(0.16f);  // 32 wide: the right half
    ps->setColor(Rgb(0, 200, 100));
    ps->setOpacity(opacity);
    root->addChild(ps);
    h->show(root);
    h->advance(0.1);
    ASSERT_EQ(ps->particleCount(), 1);
    Image shot = h->screenshot();
    // Scales a colour part by the opacity, rounded to the nearest value: 200 at opacity 128 is
    // (25600 + 127) / 255 = 100. At opacity 0 it is 0 and the background alone remains.
    auto scaled = [&](int c) { return static_cast<uint8_t>((c * opacity + 127) / 255); };
    EXPECT_TRUE(gltest::near(at(shot, 10, 32), Rgba(scaled(200), scaled(100), 60, 255)));
    // Additive drawing adds to the background's blue of 60. On this side it becomes 160 at full
    // opacity, 110 at 128 and 60 at 0; on the left the sprite has no blue, so it stays 60.
    EXPECT_TRUE(gltest::near(at(shot, 54, 32), Rgba(0, scaled(200), std::min(255, 60 + scaled(100)), 255)));
  }
}

TEST(GlDevice, RenderTextureDrawsUprightAndReadsTopRowFirst) {
  REQUIRE_GL();
  auto h = gltest::harness();
  RefPtr<RenderTexture> rt = RenderTexture::create(16, 8);
  ASSERT_TRUE(rt);
  // Never joins a scene, so this reference is what keeps it alive for the draw.
  RefPtr<Node> content = Node::create();
  auto* red = ColorLayer::create(Rgba(255, 0, 0, 255), 8, 4);
  red->setPosition(Vec2(0, 4));  // the top-left quarter, y up
  content->addChild(red);
  rt->beginWithClear(RgbaF(0, 0, 1, 1));
  rt->draw(content.get(), Affine::identity());
  rt->end();
  Image px = rt->readPixels();
  ASSERT_EQ(px.width, 16);
  ASSERT_EQ(px.height, 8);
  // Row 0 is the top of the picture. Red fills columns 0 to 7 and rows 0 to 3, so the four points
  // test two opposite corners of the red and the blue to its right and below it.
  EXPECT_EQ(px.pixel(0, 0), Rgba(255, 0, 0, 255));
  EXPECT_EQ(px.pixel(7, 3), Rgba(255, 0, 0, 255));
  EXPECT_EQ(px.pixel(8, 0), Rgba(0, 0, 255, 255));
  EXPECT_EQ(px.pixel(0, 7), Rgba(0, 0, 255, 255));

  // Its texture draws like any picture: red stays at the top-left.
  Sprite* s = Sprite::createWithTexture(rt->texture());
  s->setPosition(Vec2(32, 32));  // covers 24..40 x 28..36
  h->show(s);
  Image shot = h->screenshot();
  // The samples lie one pixel inside the sprite's corners: top left, bottom right, bottom left. A
  // texture drawn upside down would swap the first and the last.
  EXPECT_EQ(at(shot, 25, 35), Rgba(255, 0, 0, 255));
  EXPECT_EQ(at(shot, 39, 29), Rgba(0, 0, 255, 255));
  EXPECT_EQ(at(shot, 25, 29), Rgba(0, 0, 255, 255));
  EXPECT_EQ(h->lastFrameStats().drawCalls, 1);  // the pass is not part of the frame

  // A clear with nothing drawn still applies; a second pass draws over the first.
  rt->beginWithClear(RgbaF(0, 1, 0, 1));
  rt->end();
  // This pixel was red after the first pass, so green here shows that the clear replaces the old
  // content.
  EXPECT_EQ(rt->readPixels().pixel(0, 0), Rgba(0, 255, 0, 255));
  EXPECT_EQ(rt->readPixels().pixel(15, 7), Rgba(0, 255, 0, 255));
}

TEST(GlDevice, RebuiltRendererKeepsTexturesProgramsAndUniforms) {
  REQUIRE_GL();
  auto h = gltest::harness();
  RefPtr<Program> tint = Program::create(Program::standardVertexSource(), kTintFragment);
  RefPtr<ShaderState> state = ShaderState::create(tint.get());
  // On a white layer the tint becomes the colour itself: 0, 255, and 0.5 * 255 rounded to 128.
  state->setVec4("u_tint", 0, 1, 0.5f, 1);
  Node* root = Node::create();
  auto* layer = ColorLayer::create(Rgba(255, 255, 255, 255), 32, 64);
  layer->setShaderState(state.get());
  root->addChild(layer);
  Sprite* placeholder = Sprite::create("missing/after-rebuild.png");
  placeholder->setPosition(Vec2(64, 32));  // its left half covers 32..64
  root->addChild(placeholder);
  int calls = 0;
  Director::instance().events().addListener(
      CustomListener::create("event_renderer_recreated", [&](CustomEvent*) { ++calls; }), root);
  h->show(root);
  // Holds the tinted layer on the left and the placeholder beside it, so comparing whole images
  // later covers the program and the texture together.
  Image before = h->screenshot();
  EXPECT_EQ(at(before, 10, 10), Rgba(0, 255, 128, 255));
  uint32_t oldHandle = tint->deviceHandle();
  EXPECT_NE(oldHandle, 0u);

  h->recreateRenderer();
  EXPECT_EQ(calls, 1);
  // Checked before the next frame is drawn: the rebuild itself compiles the program again and does
  // not leave it to the first draw.
  EXPECT_TRUE(tint->isCompiled());
  EXPECT_NE(placeholder->frame()->texture()->deviceHandle(), 0u);  // uploaded again
  h->step();
  Image after = h->screenshot();
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(at(after, 10, 10), Rgba(0, 255, 128, 255));  // the uniform set before still applies
  // Setting a uniform must also work after the rebuild, with the new value reaching the recompiled
  // program.
  state->setVec4("u_tint", 1, 0, 0, 1);
  h->step();
  EXPECT_EQ(at(h->screenshot(), 10, 10), Rgba(255, 0, 0, 255));
}

TEST(GlDevice, BrokenProgramDrawsAsTheStandardOneAndLogsOnce) {
  REQUIRE_GL();
  auto h = gltest::harness();
  // The fragment source is not valid GLSL, so the build has to fail on any driver.
  RefPtr<Program> broken = Program::create(Program::standardVertexSource(), "void main() { this is not glsl }");
  auto* layer = ColorLayer::create(Rgba(200, 100, 50, 255), 64, 64);
  layer->setShaderState(ShaderState::create(broken.get()));
  h->show(layer);
  // Several frames use the broken program, yet the message is logged once and the layer still
  // shows its own colour.
  h->step(3);
  EXPECT_EQ(at(h->screenshot(), 32, 32), Rgba(200, 100, 50, 255));
  EXPECT_EQ(h->log().count("did not build"), 1);
  EXPECT_FALSE(broken->isCompiled());
}

TEST(GlDevice, ScissorsNestByIntersection) {
  REQUIRE_GL();
  auto h = gltest::harness();
  auto* outer = new Scissored;
  outer->autorelease();
  outer->rect = Rect(0, 0, 40, 40);
  auto* inner = new Scissored;
  inner->autorelease();
  // Inner spans 20 to 60 and outer 0 to 40, so only 20 to 40 may show on each axis. The point (30,
  // 30) is in both, (10, 30) just in outer and (45, 30) just in inner.
  inner->rect = Rect(20, 20, 40, 40);
  inner->addChild(ColorLayer::create(Rgba(255, 255, 255, 255), 64, 64));
  outer->addChild(inner);
  Node* root = Node::create();
  root->addChild(outer);
  auto* after = ColorLayer::create(Rgba(0, 0, 255, 255), 8, 8);  // drawn unclipped after both pops
  // Lies outside both rectangles, so a scissor left on after its node would hide this layer.
  after->setPosition(Vec2(56, 56));
  root->addChild(after);
  h->show(root);
  Image shot = h->screenshot();
  EXPECT_EQ(at(shot, 30, 30), Rgba(255, 255, 255, 255));
  EXPECT_EQ(at(shot, 10, 30), Rgba(0, 0, 0, 255));
  EXPECT_EQ(at(shot, 45, 30), Rgba(0, 0, 0, 255));
  EXPECT_EQ(at(shot, 60, 60), Rgba(0, 0, 255, 255));
}
