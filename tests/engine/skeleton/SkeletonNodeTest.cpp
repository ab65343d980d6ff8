// The skeleton node in the frame loop: scheduling, listeners and removal, drawing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine;
using namespace skeleton_fixtures;

namespace {

// Content root with the curtain as the game ships it, its page a plain white picture.
struct CurtainFiles {
  // The tests declare their CurtainFiles before the Harness, so the harness is destroyed first and
  // the directory it reads from outlives it.
  TempDir dir;
  CurtainFiles() {
    // The atlas names its page without a folder, and the page is looked up beside the atlas, so
    // all three files go into "spine".
    mkdir((dir.path() + "spine").c_str(), 0755);
    // Each stream is a temporary that is closed at the end of its statement, so the text is on
    // disk before a test loads it.
    std::ofstream(dir.path() + "spine/loading.json") << kCurtainJson;
    std::ofstream(dir.path() + "spine/loading.atlas") << kCurtainAtlas;
    // The picture has the 64 x 64 size the atlas declares for its page. The skeleton stretches it
    // to 1280 x 720, and plain white makes the drawn colour equal to the tint.
    Image::filled(64, 64, Rgba(255, 255, 255, 255)).savePng(dir.path() + "spine/loading.png");
  }
  HarnessOptions options() const {
    HarnessOptions o;
    o.contentRoot = dir.path();
    return o;
  }
};

// Holds a reference to both assets for the length of a test, while the nodes are created from the
// raw pointers.
struct Loaded {
  RefPtr<SkeletonAtlas> atlas;
  RefPtr<SkeletonData> data;
};

// Needs a live Harness, because the relative paths resolve against its content root. The atlas is
// loaded first so that the skeleton data can be built against it. A failed load is reported here,
// but the null pointer still reaches the caller, since a fatal assertion can't be used in a
// function that returns a value.
Loaded loadCurtain() {
  Loaded l;
  l.atlas = SkeletonAtlas::load("spine/loading.atlas");
  l.data = SkeletonData::load("spine/loading.json", l.atlas.get());
  EXPECT_TRUE(l.atlas);
  EXPECT_TRUE(l.data);
  return l;
}

// The point is in the node's own space: the curtain standing at (640, 360) is probed at (600,
// -300), which lies inside its half-size of 640 x 360.
Rgba probe(Node* n, Vec2 p) { return Director::instance().renderer().probe(n, p); }

// Allows one step per channel for 8-bit rounding: half of 255 is 127.5, which may land on 127 or
// 128.
void expectNear(Rgba got, Rgba want) {
  EXPECT_NEAR(got.r, want.r, 1);
  EXPECT_NEAR(got.g, want.g, 1);
  EXPECT_NEAR(got.b, want.b, 1);
  EXPECT_NEAR(got.a, want.a, 1);
}

// The game's wrapper: completions are posted, carrying the node and the entry with them.
struct PostingSkeleton : SkeletonNode {
  // Owned by the test. It must be set before the first completion, because the posted work
  // dereferences it without a check.
  std::vector<std::string>* ran = nullptr;
  void listen() {
    // Captures a plain `this`: an owning reference inside the node's own listener would be a cycle
    // that keeps the node alive for good.
    setCompleteListener([this](TrackEntry& e) {
      // The two owning references move the lifetime problem into the queue: node and entry live at
      // least until the work has run and is destroyed. isCurrent() is read when the work runs, not
      // when the animation completes, so the recorded word tells the state at that later moment.
      Director::instance().mainQueue().post([self = RefPtr<PostingSkeleton>(this), entry = RefPtr<TrackEntry>(&e)] {
        self->ran->push_back(entry->animationName() + (entry->isCurrent() ? " current" : " gone"));
      });
    });
  }
};

PostingSkeleton* makePosting(SkeletonData* data, std::vector<std::string>* ran) {
  auto* s = new PostingSkeleton;
  if (!s->init(data, nullptr)) return nullptr;
  // Hands the reference that `new` starts with to the release pool, so the caller must add the
  // node to the tree or hold it before the pool is drained.
  s->autorelease();
  s->ran = ran;
  s->listen();
  return s;
}

// A step advances the scene by 1/60 s, so each 0.5 s animation needs 30 steps. The frame numbers
// and the pixels are both checked against that count.
TEST(SkeletonNode, CurtainShowsAndHidesInHalfASecondEach) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  auto* curtain = SkeletonNode::create(l.data.get(), l.atlas.get());
  ASSERT_NE(curtain, nullptr);
  // The region is centred on its bone, so at (640, 360) the 1280 x 720 cover spans exactly (0, 0)
  // to (1280, 720).
  curtain->setPosition(640, 360);
  h.show(curtain);
  EXPECT_EQ(curtain->boundingBox(), Rect(0, 0, 1280, 720));  // parent space

  std::vector<std::string> done;
  uint64_t doneFrame = 0;
  // Set on the node rather than on an entry, so it also hears the completion of "show_2", started
  // further down.
  curtain->setCompleteListener([&](TrackEntry& e) {
    done.push_back(e.animationName());
    doneFrame = Director::instance().frameNumber();
  });
  uint64_t start = Director::instance().frameNumber();
  auto entry = curtain->setAnimation(0, "show_1", false);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->trackTime(), 0);
  EXPECT_EQ(curtain->findSlot("cover")->color().a, 1);  // posed only by the next update
  curtain->update(0);
  EXPECT_EQ(curtain->findSlot("cover")->color().a, 0);  // the wrapper's update(0): the first pose
  // 15 steps are 0.25 s, halfway through the fade: alpha is 0.5, and white at half alpha over
  // black gives about 128 in each channel.
  h.step(15);
  expectNear(probe(curtain, {100, 50}), Rgba(128, 128, 128, 128));  // half faded in, over black
  EXPECT_EQ(h.lastFrameStats().quads, 1);
  // Brings the total to 29 steps, about 0.483 s, which is still short of the end. The next step
  // reaches 0.5 s and must complete the animation in that very frame.
  h.step(14);
  EXPECT_TRUE(done.empty());
  h.step();
  EXPECT_EQ(done, (std::vector<std::string>{"show_1"}));
  EXPECT_EQ(doneFrame, start + 30);
  h.step(30);  // holds, covering, and completes only once
  EXPECT_EQ(done.size(), 1u);
  // A point near a corner, which shows that the stretched region covers the screen and not only
  // its middle.
  expectNear(probe(curtain, {600, -300}), Rgba(255, 255, 255, 255));

  ASSERT_TRUE(curtain->setAnimation(0, "show_2", false));
  curtain->update(0);
  // Taken again after the new animation is set, because the second completion is counted from
  // here.
  start = Director::instance().frameNumber();
  h.step(30);
  EXPECT_EQ(done, (std::vector<std::string>{"show_1", "show_2"}));
  EXPECT_EQ(doneFrame, start + 30);
  EXPECT_EQ(probe(curtain, {100, 50}), Rgba(0, 0, 0, 0));
  EXPECT_EQ(h.lastFrameStats().quads, 0);  // fully transparent: nothing drawn
}

// Both cases take the node out of the tree after its completion has been posted. The work must
// still run once with a live node and entry, and must then be the last thing that lets them go.
TEST(SkeletonNode, PostedCompletionOutlivesItsRemovedSkeleton) {
  struct Case {
    const char* what;
    bool removeBetweenFrames;  // else a later update of the same frame removes it
  } cases[] = {{"removed by a later update in the same frame", false},
               {"removed and released before the frame that runs the queue", true}};
  // Files, harness and skeleton are built anew for each case, so no queued work or pooled
  // reference carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurtainFiles files;
    Harness h(files.options());
    Loaded l = loadCurtain();
    Node* root = Node::create();
    h.show(root);
    std::vector<std::string> ran;
    PostingSkeleton* curtain = makePosting(l.data.get(), &ran);
    ASSERT_NE(curtain, nullptr);
    root->addChild(curtain);
    // Watches the node without adding a reference, so it can tell when the last owner has let go.
    WeakPtr<PostingSkeleton> watch(curtain);
    curtain->setAnimation(0, "show_1", false);

    struct Remover : Node {
      Node* victim = nullptr;
      void update(float) override {
        if (victim) victim->removeFromParent();
        // Cleared after the one removal, as the node is freed soon afterwards and the pointer
        // would dangle in the next update.
        victim = nullptr;
      }
    };
    if (c.removeBetweenFrames) {
      // Called by hand with the full 0.5 s, so the animation completes at once and outside a
      // frame.
      curtain->update(0.5f);  // completes: the work is posted for the next frame's queue
      curtain->removeFromParent();
      // Three owners held the node: the tree, the pool and the posted work. Removal dropped the
      // first and this drops the second.
      ReleasePool::instance().drain();  // nothing but the posted work holds it now
      ASSERT_FALSE(watch.expired());
      h.step();
    } else {
      auto* remover = new Remover;
      remover->autorelease();
      root->addChild(remover);
      remover->scheduleUpdate(1);  // after the skeleton's update (priority 0)
      // Stops one step short of the end. The victim is set only now, so the next step first
      // completes the animation and then, in the remover's later update, removes the node.
      h.step(29);
      EXPECT_TRUE(ran.empty());
      remover->victim = curtain;
      h.step();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"show_1 current"}));
    EXPECT_TRUE(watch.expired());  // freed once the posted work is done with it
    // 40 more frames are longer than the whole animation, so a second completion or a second run
    // of the work would show up here.
    h.step(40);
    EXPECT_EQ(ran.size(), 1u);
  }
}

TEST(SkeletonNode, ListenerRemovingItsNodeDropsTheRestOfThatUpdate) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  Node* root = Node::create();
  h.show(root);
  auto* curtain = SkeletonNode::create(l.data.get(), l.atlas.get());
  root->addChild(curtain);
  WeakPtr<SkeletonNode> watch(curtain);
  std::vector<std::string> calls;
  // Both animations last 0.5 s, so both tracks are due to complete in the same 30th update. Track
  // 0 is handled first, and its entry's own listener runs before the node-wide one.
  auto first = curtain->setAnimation(0, "show_1", false);
  auto second = curtain->setAnimation(1, "show_2", false);
  first->setCompleteListener([&](TrackEntry& e) {
    calls.push_back("track 0");
    curtain->removeFromParent();
    // The node has no name, so name() adds nothing to the text. The call is there to touch the
    // node after its removal, while its own update is still running.
    calls.push_back(curtain->name() + "still readable");
  });
  second->setCompleteListener([&](TrackEntry&) { calls.push_back("track 1"); });
  curtain->setCompleteListener([&](TrackEntry&) { calls.push_back("state"); });
  h.step(30);
  // Once the node is removed, neither the node-wide listener nor track 1 is called, though both
  // were due in this update.
  EXPECT_EQ(calls, (std::vector<std::string>{"track 0", "still readable"}));
  EXPECT_TRUE(watch.expired());  // released at the end of that frame
}

TEST(SkeletonNode, ListenerDroppingTheLastReferenceDuringUpdate) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  RefPtr<SkeletonNode> only = SkeletonNode::create(l.data.get(), l.atlas.get());
  h.step();  // the creation's autorelease is gone: `only` is the one reference
  ASSERT_EQ(only->referenceCount(), 1);
  WeakPtr<SkeletonNode> watch(only.get());
  int ends = 0, completes = 0;
  only->setEndListener([&](TrackEntry&) { ++ends; });
  only->setCompleteListener([&](TrackEntry&) {
    ++completes;
    only = nullptr;  // the node lives until its update returns
  });
  only->setAnimation(0, "show_1", false);
  // Taken beforehand because the listener clears `only` during the call. After update() returns
  // this pointer dangles, so the checks go through `watch` and the counters.
  SkeletonNode* raw = only.get();
  // The node was never shown, so nothing else updates it. 1 s is past the 0.5 s end and completes
  // the animation in a single call.
  raw->update(1);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(ends, 0);  // destroyed with a current entry: no end event
}

// Follows the track time through a node's life in and out of the tree. Each block runs 6 steps,
// 0.1 s, and the time may move only while the node is in the tree and not paused.
TEST(SkeletonNode, UpdatesOnlyWhileRunningAndAgainAfterReAdding) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  Node* root = Node::create();
  h.show(root);
  // The owning reference keeps the node alive while it is outside the tree, both before it is
  // added and after it is removed.
  RefPtr<SkeletonNode> node = SkeletonNode::create(l.data.get(), l.atlas.get());
  auto entry = node->setAnimation(0, "show_1", true);
  h.step(5);  // not in the tree yet
  EXPECT_EQ(entry->trackTime(), 0);
  root->addChild(node);
  h.step(6);
  EXPECT_NEAR(entry->trackTime(), 0.1f, 1e-5);
  node->removeFromParent();  // clean-up removes the per-frame update
  h.step(6);
  EXPECT_NEAR(entry->trackTime(), 0.1f, 1e-5);
  root->addChild(node);
  node->setTimeScale(2);
  h.step(6);
  // The time resumes from 0.1 instead of restarting, and 0.1 s at double speed adds 0.2.
  EXPECT_NEAR(entry->trackTime(), 0.3f, 1e-5);
  node->pause();
  h.step(6);
  EXPECT_NEAR(entry->trackTime(), 0.3f, 1e-5);
}

TEST(SkeletonNode, LookupsAndBadCreation) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  // Without data there is nothing to build from, so creation returns null and leaves a line in the
  // log instead of an empty node.
  EXPECT_EQ(SkeletonNode::create(nullptr, l.atlas.get()), nullptr);
  EXPECT_TRUE(h.log().contains("no skeleton data"));
  // A subclass that never ran init is an empty skeleton, not a crash.
  auto* bare = new SkeletonNode;
  bare->autorelease();
  h.show(bare);
  h.step(3);
  EXPECT_EQ(bare->setAnimation(0, "show_1", false), nullptr);
  EXPECT_EQ(bare->findAnimation("show_1"), nullptr);
  EXPECT_EQ(bare->findSlot("cover"), nullptr);
  EXPECT_EQ(bare->boundingBox().size, Size(0, 0));
  EXPECT_EQ(h.lastFrameStats().quads, 0);
  auto* node = SkeletonNode::create(l.data.get(), nullptr);  // the data's atlas
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->atlas(), l.atlas.get());
  EXPECT_EQ(node->data(), l.data.get());
  ASSERT_NE(node->findAnimation("show_2"), nullptr);
  EXPECT_EQ(node->findAnimation("show_2")->name(), "show_2");
  EXPECT_EQ(node->findAnimation("show_3"), nullptr);
  EXPECT_NE(node->findBone("root"), nullptr);
  EXPECT_EQ(node->findBone("leg"), nullptr);
  EXPECT_NE(node->findSlot("cover"), nullptr);
  EXPECT_EQ(node->findSlot("hat"), nullptr);
  EXPECT_TRUE(node->setSkin("default"));
  EXPECT_FALSE(node->setSkin("gold"));
  EXPECT_EQ(node->setAnimation(0, "nope", false), nullptr);
  // The refused animation left no entry behind on the track.
  EXPECT_EQ(node->current(0), nullptr);
  // Two nodes share one data, which lives as long as either holds it.
  auto* twin = SkeletonNode::create(l.data.get(), l.atlas.get());
  EXPECT_EQ(twin->data(), node->data());
  WeakPtr<SkeletonData> data(l.data.get());
  // From here only the two nodes keep the data alive, and setting an animation on one of them
  // proves it is still usable.
  l.data = nullptr;
  EXPECT_FALSE(data.expired());
  EXPECT_TRUE(twin->setAnimation(0, "show_1", false));
}

TEST(SkeletonNode, BoundingBoxFollowsTheAttachmentsInParentSpace) {
  CurtainFiles files;
  Harness h(files.options());
  // Parsed without an atlas: the box gets its size from the attachment's own width and height, so
  // no picture is needed to measure it.
  auto data = SkeletonData::parse(kTimedJson, nullptr, 1, "timed.json");
  auto* node = SkeletonNode::create(data.get(), nullptr);
  node->setPosition(100, 50);
  node->setScale(2, 0.5f);
  // The box reaches 5 to each side of the origin. Scaling makes that 10 by 2.5, and the position
  // moves it to 90..110 by 47.5..52.5.
  EXPECT_EQ(node->boundingBox(), Rect(90, 47.5f, 20, 5));  // the 10 x 10 box on the arm
  node->setRotation(90);  // clockwise: the box turns with the node
  // Scale is applied before rotation, so a quarter turn swaps the 20 x 5 box to 5 x 20.
  Rect turned = node->boundingBox();
  EXPECT_NEAR(turned.size.width, 5, 1e-4);
  EXPECT_NEAR(turned.size.height, 20, 1e-4);
  // An empty name leaves the only slot without an attachment, and a skeleton that shows nothing
  // has a box of zero size.
  node->skeleton().setAttachment(0, "");
  EXPECT_EQ(node->boundingBox().size, Size(0, 0));
}

TEST(SkeletonNode, DrawnColourIsSlotTimesAttachmentTimesNode) {
  struct Case {
    const char* slot;
    const char* attachment;
    Rgb nodeColor;
    uint8_t parentOpacity;
    // Colour channels are already multiplied by alpha. In the fourth row red is 128/255 from the
    // node and alpha 128/255 from the attachment, so red ends as 255 x 0.502 x 0.502, about 64.
    // Green gets the same from the slot, and blue is 0.
    Rgba expected;  // composited over transparent black
  } cases[] = {
      {"ffffffff", "ffffffff", Rgb(255, 255, 255), 255, Rgba(255, 255, 255, 255)},
      {"ff0000ff", "ffffffff", Rgb(255, 255, 255), 255, Rgba(255, 0, 0, 255)},
      {"ffffffff", "00ff00ff", Rgb(255, 0, 255), 255, Rgba(0, 0, 0, 255)},
      {"ff8000ff", "ffffff80", Rgb(128, 255, 255), 255, Rgba(64, 64, 0, 128)},
      {"ffffffff", "ffffffff", Rgb(255, 255, 255), 51, Rgba(51, 51, 51, 51)},  // a cascading parent fades it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " x " + c.attachment);
    CurtainFiles files;
    Harness h(files.options());
    auto atlas = SkeletonAtlas::load("spine/loading.atlas");
    std::string json = std::string(R"({ "bones": [ { "name": "root" } ], "slots": [ { "name": "s", "bone": "root", "attachment": "cover", "color": ")") +
                       c.slot + R"(" } ], "skins": { "default": { "s": { "cover": { "width": 40, "height": 40, "color": ")" +
                       c.attachment + R"(" } } } } })";
    auto data = SkeletonData::parse(json, atlas.get(), 1, "tinted.json");
    ASSERT_TRUE(data);
    Node* parent = Node::create();
    // Without the cascade flag the parent's opacity would not reach the skeleton. In the last row
    // 51 of 255 is a fifth, so white comes out as 51 in each channel.
    parent->setCascadeOpacity(true);
    parent->setOpacity(c.parentOpacity);
    auto* node = SkeletonNode::create(data.get(), atlas.get());
    node->setColor(c.nodeColor);
    parent->addChild(node);
    h.show(parent);
    // The 40 x 40 region is centred on the origin and reaches 20 to each side, so (5, -7) is
    // inside and (25, 0) is just past the edge.
    expectNear(probe(parent, {5, -7}), c.expected);
    EXPECT_EQ(probe(parent, {25, 0}), Rgba(0, 0, 0, 0));  // outside the 40 x 40 region
  }
}

TEST(SkeletonNode, MissingRegionsAndPagesDrawPlaceholdersAndMeshesDrawTriangles) {
  CurtainFiles files;
  Harness h(files.options());
  auto atlas = SkeletonAtlas::parse("nowhere.png\nsize: 32, 16\nthere\n  bounds: 0, 0, 32, 16\n", "spine/gone.atlas");
  ASSERT_TRUE(atlas);
  auto data = SkeletonData::parse(R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "a", "bone": "root", "attachment": "lost" }, { "name": "b", "bone": "root", "attachment": "m" },
                 { "name": "c", "bone": "root", "attachment": "heavy" } ],
      "skins": { "default": {
        "a": { "lost": { "width": 40, "height": 40 } },
        "b": { "m": { "type": "mesh", "path": "there", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
                      "vertices": [100, 0, 132, 0, 132, 16, 100, 16], "triangles": [0, 1, 2, 0, 2, 3] } },
        "c": { "heavy": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "vertices": [1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1],
                          "triangles": [0, 1, 2] } } } } })",
                                  atlas.get(), 1, "gone.json");
  ASSERT_TRUE(data);
  auto* node = SkeletonNode::create(data.get(), atlas.get());
  h.show(node);
  // The one quad is the "lost" region, drawn although the atlas doesn't have it. The two triangles
  // are the mesh "m". "heavy" lists 12 vertex numbers for 3 uv pairs, where plain positions would
  // need 6, which marks it as weighted.
  EXPECT_EQ(h.lastFrameStats().quads, 1);
  EXPECT_EQ(h.lastFrameStats().triangles, 2);  // the weighted mesh is not drawn
  // The region missing from the atlas: the placeholder of its name over the attachment's 40 x 40.
  expectNear(probe(node, {-10, 0}), Image::placeholder("lost").pixel(16, 32));
  // The missing page: a placeholder of the page's declared size.
  Texture* page = TextureCache::instance().get("spine/nowhere.png");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pixelsWide(), 32);
  EXPECT_EQ(page->pixelsHigh(), 16);
  // The mesh starts at x = 100 and maps the page one to one, so (108, 8) is 8 in from the left and
  // halfway up its 16 points, which is texel (8, 8).
  expectNear(probe(node, {108, 8}), page->image().pixel(8, 8));

  // A missing page of a huge (corrupt) declared size: the stand-in is capped, and the
  // region, placed by the declared size, still maps onto it.
  auto vast = SkeletonAtlas::parse("vast.png\nsize: 8192, 6000\nr\n  bounds: 4096, 1000, 64, 64\n", "spine/vast.atlas");
  ASSERT_TRUE(vast);
  auto onVast = SkeletonData::parse(R"({ "bones": [ { "name": "root" } ],
      "slots": [ { "name": "s", "bone": "root", "attachment": "r" } ],
      "skins": { "default": { "s": { "r": { "width": 64, "height": 64 } } } } })",
                                    vast.get(), 1, "vast.json");
  ASSERT_TRUE(onVast);
  auto* big = SkeletonNode::create(onVast.get(), vast.get());
  h.show(big);
  Texture* vastPage = TextureCache::instance().get("spine/vast.png");
  ASSERT_NE(vastPage, nullptr);
  // Each side is capped by itself, so 8192 x 6000 becomes a square and the proportions change. The
  // uvs are fractions of the declared size and so still fit: 1032 / 6000 of 4096 is 704.5, which
  // falls in row 704.
  EXPECT_EQ(vastPage->pixelsWide(), 4096);
  EXPECT_EQ(vastPage->pixelsHigh(), 4096);
  // The region's centre, uv (4128 / 8192, 1032 / 6000), falls on texel (2064, 704).
  expectNear(probe(big, {0, 0}), vastPage->image().pixel(2064, 704));
}

// A subclass drawing an extra node after the skeleton, with the skeleton's transform.
struct Badge : Node {
  Affine seen;
  int draws = 0;
  void draw(Renderer&, const Affine& t, uint32_t) override {
    seen = t;
    ++draws;
  }
};
struct BadgedSkeleton : SkeletonNode {
  // adopt() takes over the reference that `new` starts with. The badge is not a child of the
  // skeleton, so it is drawn only by the call in draw().
  RefPtr<Badge> badge = RefPtr<Badge>::adopt(new Badge);
  void draw(Renderer& r, const Affine& t, uint32_t flags) override {
    SkeletonNode::draw(r, t, flags);
    // Passing on the skeleton's own transform as the parent transform makes the badge's position
    // relative to the skeleton. Visiting it after the base draw puts it on top.
    badge->visit(r, t, flags);
  }
};

TEST(SkeletonNode, SubclassesDrawExtraNodesAfterTheSkeleton) {
  CurtainFiles files;
  Harness h(files.options());
  Loaded l = loadCurtain();
  auto* node = new BadgedSkeleton;
  ASSERT_TRUE(node->init(l.data.get(), l.atlas.get()));
  node->autorelease();
  node->setPosition(300, 200);
  node->badge->setPosition(5, 0);
  h.show(node);
  // No step is needed before this check: showing the node has already drawn one frame.
  EXPECT_EQ(node->badge->draws, 1);
  Vec2 origin = node->badge->seen.apply({0, 0});
  // The badge's own (5, 0) is added to the skeleton's (300, 200).
  EXPECT_EQ(origin, Vec2(305, 200));
  // The badge draws nothing itself, so the only quad is the cover.
  EXPECT_EQ(h.lastFrameStats().quads, 1);
}

}  // namespace
