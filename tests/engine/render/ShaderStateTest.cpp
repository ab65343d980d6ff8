// Shader states: shared versus private values, typed readers, nodes' states, program sources.
#include <gtest/gtest.h>

#include "engine/render/Program.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

using namespace engine;

// Two shared() calls for one program return the same object, while create() wraps that program in
// a separate state. A write through one shared pointer therefore shows up through the other but
// not in the private state.
TEST(ShaderState, SharedStatesShareValuesPrivateOnesDoNot) {
  Harness h;
  RefPtr<Program> sea = Program::create(Program::standardVertexSource(), "uniform float time;");
  ASSERT_TRUE(sea);
  ShaderState* a = ShaderState::shared(sea.get());
  ShaderState* b = ShaderState::shared(sea.get());
  ShaderState* own = ShaderState::create(sea.get());
  EXPECT_EQ(a, b);
  EXPECT_NE(own, a);
  a->setFloat("time", 2.5f);
  EXPECT_FLOAT_EQ(b->getFloat("time"), 2.5f);
  // The private state reports the uniform as missing altogether, not as present with a default,
  // although its program source declares it.
  EXPECT_FALSE(own->hasUniform("time"));
  EXPECT_EQ(own->program(), sea.get());
  EXPECT_EQ(sea->fragmentSource(), "uniform float time;");
  EXPECT_FALSE(sea->isCompiled());  // nothing compiles in the null mode
}

TEST(ShaderState, TypedReadersGiveTheDefaultOnAMismatch) {
  Harness h;
  // A null program is accepted and falls back to the standard one, as the last check of this test
  // confirms.
  ShaderState* s = ShaderState::create(nullptr);
  s->setFloat("f", 1.5f);
  s->setVec2("v2", Vec2(1, 2));
  s->setVec3("v3", 1, 2, 3);
  s->setVec4("v4", 1, 2, 3, 4);
  s->setInt("i", 7);
  s->setMat3("m", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_FLOAT_EQ(s->getFloat("f"), 1.5f);
  EXPECT_EQ(s->getVec2("v2"), Vec2(1, 2));
  EXPECT_EQ(s->getVec3("v3"), (std::array<float, 3>{1, 2, 3}));
  EXPECT_EQ(s->getVec4("v4"), (std::array<float, 4>{1, 2, 3, 4}));
  EXPECT_EQ(s->getInt("i"), 7);
  EXPECT_EQ(s->getMat3("m")[8], 9);
  // Readers match the stored type and never convert: "i" holds 7, yet reading it as a float
  // returns the fallback -1, just as an absent name would.
  EXPECT_FLOAT_EQ(s->getFloat("i", -1), -1);  // an int is not a float
  EXPECT_EQ(s->getInt("f", -1), -1);
  EXPECT_EQ(s->getVec2("absent", Vec2(9, 9)), Vec2(9, 9));
  s->setInt("f", 3);  // a new type replaces the old value
  EXPECT_EQ(s->getInt("f"), 3);
  EXPECT_EQ(s->program(), ProgramCache::standard());
}

TEST(ShaderState, NodesTakeGreyAndGoBackToStandard) {
  Harness h;
  Node* n = Node::create();
  EXPECT_EQ(n->shaderState(), ShaderState::standardState());
  EXPECT_EQ(n->customShaderState(), nullptr);
  n->setShaderState(ShaderState::greyState());
  EXPECT_EQ(n->shaderState(), ShaderState::greyState());
  EXPECT_EQ(n->shaderState()->program(), ProgramCache::grey());
  // Assigning the standard state empties the node's custom slot instead of filling it. As with the
  // fresh node above, a null slot means the standard state is in use.
  n->setShaderState(ShaderState::standardState());
  EXPECT_EQ(n->customShaderState(), nullptr);
  EXPECT_NE(ProgramCache::grey(), ProgramCache::standard());
  EXPECT_NE(ProgramCache::alphaTest()->fragmentSource().find("u_alphaThreshold"), std::string::npos);
  RefPtr<Program> custom = Program::create("v", "f");
  ProgramCache::instance().add("water", custom.get());
  EXPECT_EQ(ProgramCache::instance().get("water"), custom.get());
  // An unknown name gives null; there is no fallback to the standard program here.
  EXPECT_EQ(ProgramCache::instance().get("lava"), nullptr);
}

TEST(RenderTexture, NullModePixelsStayTransparent) {
  Harness h;
  RenderTexture* rt = RenderTexture::create(3, 2);
  ASSERT_NE(rt, nullptr);
  rt->beginWithClear(RgbaF(1, 0, 0, 1));
  rt->draw(Node::create(), Affine::identity());
  rt->end();
  Image img = rt->readPixels();
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  for (uint8_t b : img.pixels) EXPECT_EQ(b, 0);
  // A zero dimension is refused with null, so callers must check the result before they begin
  // drawing.
  EXPECT_EQ(RenderTexture::create(0, 5), nullptr);
}

TEST(LiveResources, TexturesAndProgramsAreTrackedUntilTheLastReferenceGoes) {
  Harness h;
  // The counts are compared with this baseline because other textures and programs may already be
  // alive when the test starts.
  size_t textures = Texture::liveCount(), programs = Program::liveCount();
  RefPtr<Texture> held = Texture::create(Image::filled(2, 2), "held");
  RefPtr<Program> custom = Program::create("v", "f");
  TextureCache::instance().add("placeholder-only.png");
  EXPECT_EQ(Texture::liveCount(), textures + 2);
  EXPECT_EQ(Program::liveCount(), programs + 1);
  int seen = 0;
  Texture::forEachLive([&](Texture& t) { seen += t.name() == "held" || t.name() == "placeholder-only.png"; });
  EXPECT_EQ(seen, 2);
  h.step();  // autoreleased creation references end
  // This has to follow the step: a creation reference still pending would make the cached texture
  // count as used and keep it alive.
  TextureCache::instance().removeUnused();
  held.reset();
  custom.reset();
  EXPECT_EQ(Texture::liveCount(), textures);
  EXPECT_EQ(Program::liveCount(), programs);
}
