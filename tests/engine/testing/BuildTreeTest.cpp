// The minimal scene-file loader behind buildTree: node types, keys, and bad input.
#include <gtest/gtest.h>

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/testing/BuildTree.h"
#include "engine/testing/Harness.h"
#include "tests/engine/scenefile/CommonKeysCheck.h"

using namespace engine;

// Feeds small JSON texts to buildTree and checks the nodes that come back, along with the lines
// the harness log captured meanwhile. Bad input has two outcomes: text that is no usable scene
// gives a null tree, while a wrong value under one key is logged and the rest of the node still
// loads. Every call runs inside a live Harness, whose log the checks read, and the tables build a
// new one for each row so that messages cannot carry over.
TEST(BuildTree, ReadsEveryNodeKey) {
  Harness h;
  RefPtr<Node> root = buildTree(R"({"scene":1,"root":{"name":"root","tag":4,"position":[10,20],
      "anchor":[0.25,0.75],"size":[100,50],"scale":[2,3],"rotation":45,"z":7,"visible":false,
      "opacity":128,"color":"#ff8000","cascadeOpacity":false,
      "components":[{"type":"ComExtensionData","customProperty":"Koala"},{"type":"Other"}],
      "children":[{"name":"b","z":1},{"name":"a"},{"name":"c","z":1,"scale":0.5,"color":[1,2,3]}]}})");
  ASSERT_TRUE(root);
  // The shared checks run in a function of their own, where a failed ASSERT returns from that
  // function only. The wrapper ends this test too.
  ASSERT_NO_FATAL_FAILURE(scenekeys::expectCommonRootKeys(root.get()));
  EXPECT_EQ(root->localZOrder(), 7);
  EXPECT_EQ(root->component("Missing"), nullptr);
  ASSERT_EQ(root->childCount(), 3u);
  // z first, then file order
  EXPECT_EQ(root->children()[0]->name(), "a");
  EXPECT_EQ(root->children()[1]->name(), "b");
  EXPECT_EQ(root->children()[2]->name(), "c");
  // One number for the scale sets both axes, which reading y shows; the root gives a pair instead.
  EXPECT_EQ(root->child("c")->scaleY(), 0.5f);
  EXPECT_EQ(root->child("c")->color(), Rgb(1, 2, 3));
}

TEST(BuildTree, TypesTable) {
  struct Case {
    const char* json;
    bool isLayer, isColorLayer;
    // Layers without a size key take 1280 by 720, plain nodes stay at zero, and an explicit size
    // wins in either case.
    Size size;
    bool logsUnknown;
  } cases[] = {
      {R"({"type":"Node"})", false, false, {0, 0}, false},
      {R"({})", false, false, {0, 0}, false},
      {R"({"type":"Layer"})", true, false, {1280, 720}, false},
      {R"({"type":"ColorLayer","color":[10,20,30],"opacity":40})", true, true, {1280, 720}, false},
      {R"({"type":"ColorLayer","size":[64,32]})", true, true, {64, 32}, false},
      {R"({"type":"Gadget","image":"x.png","size":[8,8]})", false, false, {8, 8}, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    Harness h;
    RefPtr<Node> n = buildTree(c.json);
    ASSERT_TRUE(n);
    EXPECT_EQ(dynamic_cast<Layer*>(n.get()) != nullptr, c.isLayer);
    EXPECT_EQ(dynamic_cast<ColorLayer*>(n.get()) != nullptr, c.isColorLayer);
    EXPECT_EQ(n->contentSize(), c.size);
    // An unknown type is reported but still gives a plain node, with its size key applied.
    EXPECT_EQ(h.log().contains("not known here"), c.logsUnknown);
    if (c.isLayer) {
      // Both hold at once for a layer: the origin flag is set although the anchor stays in the
      // middle.
      EXPECT_TRUE(n->positionIsOrigin());
      EXPECT_EQ(n->anchorPoint(), Vec2(0.5f, 0.5f));
    }
  }
  Harness h;
  RefPtr<Node> colour = buildTree(R"({"type":"ColorLayer","color":[10,20,30],"opacity":40})");
  // The two keys end up in one value: opacity 40 becomes the alpha beside the colour.
  EXPECT_EQ(static_cast<ColorLayer*>(colour.get())->colorRgba(), Rgba(10, 20, 30, 40));
}

TEST(BuildTree, BadInputTable) {
  struct Case {
    const char* json;
    // A text with a root key needs the scene version next to it; a bare node object, as in the
    // rows that load, needs none.
    bool loads;
    const char* logged;
  } cases[] = {
      {"", false, "not a JSON object"},
      {"[1,2]", false, "not a JSON object"},
      {R"({"name":)", false, "not a JSON object"},
      {R"({"root":{"name":"x"}})", false, "'scene' version"},
      {R"({"scene":1,"root":5})", false, "must be an object"},
      {R"({"name":7})", true, "'name' must be"},
      {R"({"position":[1]})", true, "'position' must be"},
      {R"({"color":"#12345z"})", true, "'color' must be"},
      {R"({"tag":1.5})", true, "'tag' must be"},
      {R"({"children":{"a":1}})", true, "'children' must be"},
      {R"({"children":[3,{"name":"ok"}]})", true, "must be an object"},
      {R"({"components":[{"customProperty":"x"}]})", true, "component needs"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    Harness h;
    RefPtr<Node> n = buildTree(c.json);
    EXPECT_EQ(static_cast<bool>(n), c.loads);
    EXPECT_TRUE(h.log().contains(c.logged));
  }
  Harness h;
  // Three kinds of entry in one node: the 3 among the children is dropped and its neighbour kept,
  // the bad position leaves the default, and the opacity after it is still read.
  RefPtr<Node> partial = buildTree(R"({"children":[3,{"name":"ok"}],"position":"far","opacity":9})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->childCount(), 1u);
  EXPECT_EQ(partial->position(), Vec2(0, 0));
  EXPECT_EQ(partial->opacity(), 9);
}

TEST(BuildTree, DeepNestingIsCutOffNotCrashing) {
  Harness h;
  std::string json;
  for (int i = 0; i < 200; ++i) json += R"({"children":[)";
  json += "{}";
  // Closes every level opened above, so the text is valid JSON and only its depth of 200 goes past
  // the limit.
  for (int i = 0; i < 200; ++i) json += "]}";
  RefPtr<Node> n = buildTree(json);
  // The cut drops what lies too deep; the outer levels still come back as a tree.
  ASSERT_TRUE(n);
  EXPECT_TRUE(h.log().contains("deeper than 64"));
}
