#pragma once
// The node keys every scene-file loader reads alike, checked on a root written as
// {"name":"root","tag":4,"position":[10,20],"anchor":[0.25,0.75],"size":[100,50],"scale":[2,3],
//  "rotation":45,"visible":false,"opacity":128,"color":"#ff8000","cascadeOpacity":false,
//  "components":[{"type":"ComExtensionData","customProperty":"Koala"}, ...]}.
#include <gtest/gtest.h>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace scenekeys {

// Call through ASSERT_NO_FATAL_FAILURE: a missing component ends the test.
inline void expectCommonRootKeys(const engine::Node* root) {
  EXPECT_EQ(root->name(), "root");
  EXPECT_EQ(root->tag(), 4);
  EXPECT_EQ(root->position(), engine::Vec2(10, 20));
  EXPECT_EQ(root->anchorPoint(), engine::Vec2(0.25f, 0.75f));
  EXPECT_EQ(root->contentSize(), engine::Size(100, 50));
  EXPECT_EQ(root->scaleX(), 2);
  EXPECT_EQ(root->scaleY(), 3);
  EXPECT_EQ(root->rotation(), 45);
  EXPECT_FALSE(root->isVisible());
  EXPECT_EQ(root->opacity(), 128);
  EXPECT_EQ(root->color(), engine::Rgb(255, 128, 0));
  EXPECT_FALSE(root->cascadeOpacity());
  EXPECT_TRUE(root->cascadeColor());  // file nodes cascade unless told otherwise
  ASSERT_NE(root->component("ComExtensionData"), nullptr);
  EXPECT_EQ(root->component("ComExtensionData")->customProperty(), "Koala");
}

}  // namespace scenekeys
