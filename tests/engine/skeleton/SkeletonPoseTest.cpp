// Posing: bone timelines, slot timelines, world transforms, world vertices and skins.
#include <gtest/gtest.h>

#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine;

namespace {

// 30 updates of this length make 0.5 s, and 60 make 1 s. The frame counts in the tests below are
// worked out from it.
constexpr float kFrame = 1.f / 60;

// The atlas may be left out, because regions take their size from the JSON. A failed parse is
// reported here, but the null result is still returned.
RefPtr<SkeletonData> parse(const char* json, SkeletonAtlas* atlas = nullptr) {
  auto data = SkeletonData::parse(json, atlas, 1, "pose.json");
  EXPECT_TRUE(data);
  return data;
}

// The update(0) poses the animation at its start before time moves, so zero frames still gives a
// valid pose. Time then grows in frame-sized steps, as in the game loop, rather than in one jump.
void advance(AnimationState& state, int frames) {
  state.update(0);
  for (int i = 0; i < frames; ++i) state.update(kFrame);
}

// The arm's setup values are deliberately not neutral, so a test can tell how a timeline combines
// with them: rotation and translation are added, scale is multiplied. Both spellings of a rotation
// key, "angle" and "value", appear here.
const char* kPoseJson = R"({
  "bones": [ { "name": "root", "x": 100, "y": 50 },
             { "name": "arm", "parent": "root", "x": 10, "rotation": 30, "scaleX": 2 },
             { "name": "hand", "parent": "arm", "x": 5 } ],
  "slots": [ { "name": "body", "bone": "arm", "attachment": "box", "color": "ff0000ff" } ],
  "skins": { "default": { "body": { "box": { "width": 10, "height": 4 } } } },
  "animations": {
    "turn":  { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "step":  { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": "stepped" }, { "time": 1, "angle": 90 } ] } } },
    "curve": { "bones": { "arm": { "rotate": [ { "time": 0, "value": 0, "curve": [0.9, 0, 1, 0.1] }, { "time": 1, "value": 90 } ] } } },
    "move":  { "bones": { "arm": { "translate": [ { "time": 0.5, "x": 4, "y": 6 }, { "time": 1, "x": 8, "y": 12 } ],
                                   "scale": [ { "time": 0, "x": 1, "y": 1 }, { "time": 1, "x": 3, "y": 0.5 } ] } } },
    "fade":  { "slots": { "body": { "color": [ { "time": 0, "color": "ffffff00" }, { "time": 1, "color": "00ff00ff" } ] } } },
    "hide":  { "slots": { "body": { "attachment": [ { "time": 0.5, "name": null } ] } } } } })";

TEST(SkeletonPose, BoneTimelinesFromTheSetupPose) {
  struct Case {
    const char* animation;
    bool loop;
    int frames;
    // Local values, before any parent is applied. For "move" after 45 frames, 0.75 s is halfway
    // between the translate keys, giving x = 10 + 6 and y = 9. The scale has gone three quarters
    // of the way from 1 to 3, so 2.5 times the setup 2.
    float rotation, x, y, scaleX, scaleY;
  } cases[] = {
      {"turn", false, 30, 30 + 45, 10, 0, 2, 1},     // 0 -> 90 over 1 s: 45 at 0.5 s, added to the setup 30
      {"turn", false, 120, 30 + 90, 10, 0, 2, 1},    // a finished one holds its last pose
      {"turn", true, 75, 30 + 22.5f, 10, 0, 2, 1},   // a looping one wraps
      {"step", false, 59, 30, 10, 0, 2, 1},          // stepped holds until the next key
      {"step", false, 60, 30 + 90, 10, 0, 2, 1},
      {"curve", false, 30, 30 + 45, 10, 0, 2, 1},    // a Bezier curve is read as linear
      {"move", false, 15, 30, 10 + 4, 6, 2 * 1.5f, 1 * 0.875f},  // before the first key: its value
      {"move", false, 45, 30, 10 + 6, 9, 2 * 2.5f, 1 * 0.625f},
  };
  auto data = parse(kPoseJson);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.animation) + " after " + std::to_string(c.frames) + " frames");
    // The parsed data is shared by the cases, while skeleton and state are new for each, so no
    // pose or track time carries over.
    Skeleton skeleton(data.get());
    // The state poses the skeleton it is given, so it is declared after it and destroyed before
    // it.
    AnimationState state(data.get(), &skeleton);
    ASSERT_TRUE(state.setAnimation(0, c.animation, c.loop));
    advance(state, c.frames);
    Bone* arm = skeleton.findBone("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(arm->rotation(), c.rotation, 1e-3);
    EXPECT_NEAR(arm->x(), c.x, 1e-4);
    EXPECT_NEAR(arm->y(), c.y, 1e-4);
    EXPECT_NEAR(arm->scaleX(), c.scaleX, 1e-4);
    EXPECT_NEAR(arm->scaleY(), c.scaleY, 1e-4);
  }
}

// Checks that a child's world transform follows an animated parent: only "b" is animated, yet "c"
// must turn and move with it.
TEST(SkeletonPose, WorldRotationAtHalfTimeAndThroughParents) {
  const char* json = R"({ "bones": [ { "name": "root" }, { "name": "b", "parent": "root" },
      { "name": "c", "parent": "b", "x": 10, "rotation": 10 } ],
      "animations": { "turn": { "bones": { "b": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } } } })";
  auto data = parse(json);
  Skeleton skeleton(data.get());
  AnimationState state(data.get(), &skeleton);
  state.setAnimation(0, "turn", false);
  advance(state, 30);
  Bone* b = skeleton.findBone("b");
  Bone* c = skeleton.findBone("c");
  EXPECT_NEAR(b->worldRotation(), 45, 1e-3);
  // The parent's 45 plus the bone's own 10. That own rotation doesn't move its origin, so the
  // position checks below use 45 alone.
  EXPECT_NEAR(c->worldRotation(), 55, 1e-3);
  // Counter-clockwise: c's origin, 10 along b's x axis, is turned up and to the right.
  EXPECT_NEAR(c->worldX(), 10 * std::cos(degToRad(45)), 1e-4);
  EXPECT_NEAR(c->worldY(), 10 * std::sin(degToRad(45)), 1e-4);
  EXPECT_NEAR(c->worldScaleX(), 1, 1e-5);
}

TEST(SkeletonPose, SlotColourAndAttachmentTimelines) {
  auto data = parse(kPoseJson);
  Skeleton skeleton(data.get());
  AnimationState state(data.get(), &skeleton);
  Slot* body = skeleton.findSlot("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->color(), RgbaF(1, 0, 0, 1));  // setup colour

  state.setAnimation(0, "fade", false);
  advance(state, 15);
  // At 0.25 s the colour is a quarter of the way from white to green: red falls to 0.75 while
  // alpha rises to 0.25. Green is 1 although the setup colour has none, so the timeline replaces
  // the setup colour instead of tinting it.
  EXPECT_NEAR(body->color().r, 0.75f, 1e-4);
  EXPECT_NEAR(body->color().g, 1.f, 1e-4);
  EXPECT_NEAR(body->color().b, 0.75f, 1e-4);
  EXPECT_NEAR(body->color().a, 0.25f, 1e-4);

  // Replaces "fade" on the same track. "hide" has no colour timeline, so the faded colour must not
  // linger on the slot.
  state.setAnimation(0, "hide", false);
  state.update(0);
  EXPECT_EQ(body->color(), RgbaF(1, 0, 0, 1));  // back to the setup pose without the colour timeline
  ASSERT_NE(body->attachment(), nullptr);        // before its key the setup attachment shows
  EXPECT_GT(skeleton.bounds().size.width, 0);
  // 29 frames end just before the key at 0.5 s, so the attachment must still be there, and the
  // next update must remove it.
  for (int i = 0; i < 29; ++i) state.update(kFrame);
  EXPECT_NE(body->attachment(), nullptr);
  state.update(kFrame);  // 0.5 s: the key hides it
  EXPECT_EQ(body->attachment(), nullptr);
  // The slot was the only one with something to show, so the bounds collapse to an empty
  // rectangle.
  EXPECT_EQ(skeleton.bounds(), Rect());
  state.clearTracks();
  // With no track left, this update puts the slot back to its setup attachment.
  state.update(0);
  EXPECT_NE(body->attachment(), nullptr);
}

// Returns x, y pairs in world space, or nothing when the slot is unknown or shows no attachment.
// The size check in expectVertices then fails instead of a null pointer being followed. The tests
// call it on a newly built skeleton, whose setup pose is usable without an update.
std::vector<float> worldVertices(Skeleton& s, const char* slot) {
  std::vector<float> v;
  Slot* sl = s.findSlot(slot);
  if (sl && sl->attachment()) sl->attachment()->computeWorldVertices(*sl, v);
  return v;
}

void expectVertices(const std::vector<float>& got, const std::vector<float>& want) {
  // The fatal check leaves only this helper, but it keeps the loop from reading past the end of a
  // shorter result.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "value " << i;
}

TEST(SkeletonPose, RegionWorldVerticesTable) {
  // A 10 x 4 region; corners come bottom-left, top-left, top-right, bottom-right.
  struct Case {
    const char* what;
    // Inserted after the name and a comma, so it can't be empty, which is why the plain case
    // passes a harmless "x": 0. The attachment text follows the last member directly and brings
    // its own leading comma.
    std::string bone;        // the bone's JSON members
    std::string attachment;  // extra members of the region
    // The order follows the region's own corners, whatever the bone does. In the second case the
    // bottom-left (-5, -2) is scaled to (-10, -2), turned to (2, -10) and moved to (102, 40). On
    // the flipped bone the first corner stays first, though it now lies on top.
    std::vector<float> expected;
  } cases[] = {
      {"plain", R"("x": 0)", "", {-5, -2, -5, 2, 5, 2, 5, -2}},
      {"bone scale (2, 1), rotation 90, at (100, 50)", R"("x": 100, "y": 50, "rotation": 90, "scaleX": 2)", "",
       // scaled to 20 x 4, then turned a quarter counter-clockwise: x -> y, y -> -x
       {102, 40, 98, 40, 98, 60, 102, 60}},
      {"region offset and turned in bone space", R"("x": 0)", R"(, "x": 3, "y": 1, "rotation": 90)",
       {3 + 2, 1 - 5, 3 - 2, 1 - 5, 3 - 2, 1 + 5, 3 + 2, 1 + 5}},
      {"region scaled on a flipped bone", R"("scaleY": -1)", R"(, "scaleX": 0.5)", {-2.5, 2, -2.5, -2, 2.5, -2, 2.5, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string json = R"({ "bones": [ { "name": "root", )" + c.bone +
                       R"( } ], "slots": [ { "name": "s", "bone": "root", "attachment": "r" } ],
        "skins": { "default": { "s": { "r": { "width": 10, "height": 4)" + c.attachment + " } } } } }";
    auto data = parse(json.c_str());
    ASSERT_TRUE(data);
    Skeleton skeleton(data.get());
    expectVertices(worldVertices(skeleton, "s"), c.expected);
  }
}

TEST(SkeletonPose, TrimmedRegionsAndMeshes) {
  // "leaf" is a 4 x 2 picture packed out of an 8 x 8 original, 1 from the left, 3 from the bottom.
  auto atlas = SkeletonAtlas::parse("p.png\nsize: 16, 16\nleaf\n  bounds: 0, 0, 4, 2\n  offsets: 1, 3, 8, 8\n", "p.atlas");
  ASSERT_TRUE(atlas);
  auto data = parse(R"({ "bones": [ { "name": "root", "x": 10, "scaleX": 2 } ],
      "slots": [ { "name": "leaf", "bone": "root", "attachment": "leaf" },
                 { "name": "m", "bone": "root", "attachment": "m" } ],
      "skins": { "default": {
        "leaf": { "leaf": { "width": 16, "height": 16 } },
        "m": { "m": { "type": "mesh", "path": "leaf", "uvs": [0, 1, 1, 1, 0, 0],
                      "vertices": [0, 0, 3, 0, 0, 5], "triangles": [0, 1, 2] } } } } })",
                    atlas.get());
  ASSERT_TRUE(data);
  Skeleton skeleton(data.get());
  // Scale 2 from 8 to 16 points: x from -8 + 2 to -8 + 2 + 8, y from -8 + 6 to -8 + 6 + 4; bone x scale 2.
  expectVertices(worldVertices(skeleton, "leaf"), {10 - 12, -2, 10 - 12, 2, 10 + 4, 2, 10 + 4, -2});
  // The mesh borrows the trimmed picture, but its vertices are plain bone-space points that
  // trimming leaves alone: (3, 0) becomes 3 x 2 + 10 = 16.
  expectVertices(worldVertices(skeleton, "m"), {10, 0, 16, 0, 10, 5});
  // The bounds join both slots: the left and lower edges come from the leaf, the right and upper
  // ones from the mesh.
  Rect b = skeleton.bounds();
  EXPECT_NEAR(b.minX(), -2, 1e-4);
  EXPECT_NEAR(b.maxX(), 16, 1e-4);
  EXPECT_NEAR(b.minY(), -2, 1e-4);
  EXPECT_NEAR(b.maxY(), 5, 1e-4);
}

// The two skins give the same attachment name different widths, so the width shows which skin an
// attachment was taken from.
TEST(SkeletonPose, SkinsFallBackToDefaultAndReResolve) {
  auto data = parse(R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "hat", "bone": "root", "attachment": "hat" }, { "name": "face", "bone": "root", "attachment": "face" } ],
      "skins": { "default": { "hat": { "hat": { "width": 1, "height": 1 } }, "face": { "face": { "width": 2, "height": 2 } } },
                 "gold": { "hat": { "hat": { "width": 5, "height": 5 } } } } })");
  Skeleton skeleton(data.get());
  Slot* hat = skeleton.findSlot("hat");
  Slot* face = skeleton.findSlot("face");
  EXPECT_EQ(hat->attachment()->width(), 1);
  EXPECT_TRUE(skeleton.setSkin("gold"));
  EXPECT_EQ(hat->attachment()->width(), 5);   // re-resolved in the new skin
  EXPECT_EQ(face->attachment()->width(), 2);  // "gold" has no face: the default one
  // An unknown skin is refused and leaves the current one in place, as the hat's unchanged width
  // shows.
  EXPECT_FALSE(skeleton.setSkin("silver"));
  EXPECT_EQ(hat->attachment()->width(), 5);
  // Slot 0 is the hat, the first slot in the document.
  EXPECT_FALSE(skeleton.setAttachment(0, "cap"));  // no skin has it: the slot shows nothing
  EXPECT_EQ(hat->attachment(), nullptr);
  EXPECT_TRUE(skeleton.setAttachment(0, "hat"));
  EXPECT_TRUE(skeleton.setSkin("default"));
  // Going back to the default skin resolves the attachment again, so the width drops from 5 to 1.
  EXPECT_EQ(hat->attachment()->width(), 1);
}

}  // namespace
