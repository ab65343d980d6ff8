// The committed content against the inventory (tools/content/manifest.json), read with the
// engine's own loaders: scene trees and timelines, skeletons, sheets, particles, the score
// font. Pictures and sounds are not needed: missing textures load as placeholders.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Files.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/text/BitmapFont.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/SoundManager.h"

using namespace engine;

namespace {

// Parsed at the first call and kept until the program ends, so references and pointers into it
// stay valid across tests. The loaded flag is set even when parsing fails: the parse error is
// reported once, and later calls return the document as it is.
const rapidjson::Document& inventory() {
  static rapidjson::Document doc;
  static bool loaded = false;
  if (!loaded) {
    std::ifstream in(std::string(PW_SOURCE_DIR) + "/tools/content/manifest.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    if (!json::parse(ss.str(), doc, &error)) ADD_FAILURE() << "manifest.json: " << error;
    loaded = true;
  }
  return doc;
}

// A missing or broken manifest.json fails the checks instead of crashing them.
const rapidjson::Value& member(const char* name) {
  static const rapidjson::Value none;
  const rapidjson::Document& doc = inventory();
  // The order matters: HasMember may only be asked of an object, and operator[] below may only be
  // given a name that is there. RapidJSON asserts otherwise.
  if (!doc.IsObject() || !doc.HasMember(name)) {
    ADD_FAILURE() << "manifest.json has no " << name;
    return none;
  }
  return doc[name];
}

// Returns a list in every case, so callers can loop without a check of their own. An empty list
// counts as a failure too, because a loop over nothing would pass without having tested anything.
const rapidjson::Value& section(const char* name) {
  static const rapidjson::Value empty(rapidjson::kArrayType);
  const rapidjson::Value& v = member(name);
  if (!v.IsArray() || v.Empty()) {
    ADD_FAILURE() << "manifest.json: " << name << " is not a list of entries";
    return empty;
  }
  return v;
}

class ContentFiles : public ::testing::Test {
 protected:
  ContentFiles() {
    HarnessOptions o;
    o.contentRoot = PW_RESOURCES_DIR;
    harness_ = std::make_unique<Harness>(o);
  }
  std::unique_ptr<Harness> harness_;
};

// Takes one step down per name: "a/b" asks root for "a", then that node for "b". The root's own
// name is not part of the path, an empty path gives the root itself, and a missing step gives
// null.
Node* nodeAt(Node* root, const std::string& path) {
  Node* n = root;
  std::stringstream ss(path);
  std::string part;
  while (n && std::getline(ss, part, '/')) n = n->child(part);
  return n;
}

// Whether the node is of the kind the inventory's type letter asks for.
bool hasType(Node* n, const std::string& type) {
  // Either class satisfies "S". The casts here and below also accept subclasses, and a type letter
  // that no line names falls through to true.
  if (type == "S") return dynamic_cast<Sprite*>(n) || dynamic_cast<ui::Picture*>(n);
  if (type == "T") return dynamic_cast<ui::Text*>(n) != nullptr;
  if (type == "B") return dynamic_cast<ui::Button*>(n) != nullptr;
  if (type == "CB") return dynamic_cast<ui::CheckBox*>(n) != nullptr;
  if (type == "LB") return dynamic_cast<ui::LoadingBar*>(n) != nullptr;
  if (type == "SL") return dynamic_cast<ui::Slider*>(n) != nullptr;
  if (type == "SV") return dynamic_cast<ui::ScrollView*>(n) != nullptr;
  if (type == "P") return dynamic_cast<ParticleSystem*>(n) != nullptr;
  return true;  // N and SK: any node
}

// The values point into the static inventory document, so the map may be used for as long as a
// test likes. If a name is listed twice, the later entry wins.
std::map<std::string, const rapidjson::Value*> skeletonsByName() {
  std::map<std::string, const rapidjson::Value*> out;
  for (const auto& s : section("skeletons").GetArray()) out[s["name"].GetString()] = &s;
  return out;
}

TEST_F(ContentFiles, EveryListedNodeSitsAtItsPathWithItsType) {
  for (const auto& scene : section("scenes").GetArray()) {
    std::string file = scene["file"].GetString();
    SCOPED_TRACE(file);
    // Holds the tree for the whole round; the nodes found below are plain pointers into it.
    RefPtr<Node> root(SceneFile::load(file));
    ASSERT_TRUE(root) << "does not load";
    for (const auto& node : scene["nodes"].GetArray()) {
      std::string path = node["path"].GetString();
      Node* n = nodeAt(root.get(), path);
      ASSERT_TRUE(n) << path << " missing";
      EXPECT_TRUE(hasType(n, node["type"].GetString()))
          << path << " is not of type " << node["type"].GetString();
    }
  }
}

TEST_F(ContentFiles, SkeletonSlotsNameASkeletonWithAnIdleAnimation) {
  auto skeletons = skeletonsByName();
  int slots = 0;
  for (const auto& scene : section("scenes").GetArray()) {
    std::string file = scene["file"].GetString();
    RefPtr<Node> root(SceneFile::load(file));
    ASSERT_TRUE(root) << file;
    for (const auto& node : scene["nodes"].GetArray()) {
      // Made into a std::string because comparing the two character pointers would compare
      // addresses, not text.
      if (std::string(node["type"].GetString()) != "SK") continue;
      ++slots;
      std::string path = node["path"].GetString();
      SCOPED_TRACE(file + ": " + path);
      Node* n = nodeAt(root.get(), path);
      ASSERT_TRUE(n);
      Component* c = n->component("ComExtensionData");
      ASSERT_TRUE(c) << "no ComExtensionData";
      std::string name = c->customProperty();
      // Checked before anything is loaded, so a misspelt name is reported as not listed and not as
      // a file that fails to load.
      ASSERT_TRUE(skeletons.count(name)) << "names " << name << ", not a listed skeleton";
      RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load("spine/" + name + ".atlas");
      RefPtr<SkeletonData> data = SkeletonData::load("spine/" + name + ".json", atlas.get());
      ASSERT_TRUE(data);
      const Animation* idle = data->findAnimation("idle");
      ASSERT_TRUE(idle) << name << " has no idle";
      EXPECT_GT(idle->duration(), 0);
    }
  }
  // Without a single "SK" node the loops above would pass without having checked a skeleton.
  EXPECT_GT(slots, 0) << "the inventory lists no skeleton slot at all";
}

TEST_F(ContentFiles, TimelinesHoldTheListedAnimationsWithTheirLengths) {
  for (const auto& scene : section("scenes").GetArray()) {
    std::string file = scene["file"].GetString();
    SCOPED_TRACE(file);
    RefPtr<Timeline> tl = SceneFile::loadTimeline(file);
    ASSERT_TRUE(tl);
    for (const auto& a : scene["anims"].GetArray()) {
      std::string name = a["name"].GetString();
      ASSERT_TRUE(tl->hasAnimation(name)) << name << " missing";
      AnimationInfo info = tl->animation(name);
      // The inventory gives a length, the timeline a first and last frame: an animation from frame
      // 30 to frame 75 must be listed with 45.
      EXPECT_EQ(info.end - info.start, a["length"].GetInt()) << name;
      // The equality above would accept a listed length of 0, so animations marked "cb" must also
      // end after they start.
      if (a["cb"].GetBool()) {
        EXPECT_GT(info.end, info.start) << name << " is waited for";
      }
      // An animation may end on the timeline's last frame but not beyond it.
      EXPECT_LE(info.end, tl->duration()) << name;
    }
    for (const auto& a : scene["whole"].GetArray()) {
      // Played from frame 0 without a name: the whole timeline must last.
      EXPECT_GE(tl->duration(), a["length"].GetInt());
      // Needed beside the check above, which a listed length of 0 would let through even for an
      // empty timeline.
      EXPECT_GT(tl->duration(), 0);
    }
  }
}

TEST_F(ContentFiles, TimelineTracksFindTheirNodes) {
  // A track naming a node that is not there animates nothing: a silent layout error.
  for (const auto& scene : section("scenes").GetArray()) {
    std::string file = scene["file"].GetString();
    SCOPED_TRACE(file);
    RefPtr<Timeline> tl = SceneFile::loadTimeline(file);
    // Without a timeline, or with one of length 0, there is nothing to play here; whether
    // timelines load at all is the previous test's matter.
    if (!tl || tl->duration() == 0) continue;
    RefPtr<Node> root(SceneFile::load(file));
    ASSERT_TRUE(root);
    // The file is parsed a second time as plain JSON to get at the target names as written in it.
    std::ifstream in(Files::instance().fullPath(file));
    std::stringstream ss;
    ss << in.rdbuf();
    rapidjson::Document doc;
    ASSERT_TRUE(json::parse(ss.str(), doc));
    for (const auto& t : doc["timeline"]["tracks"].GetArray()) {
      std::string target = t["target"].GetString();
      EXPECT_TRUE(target.empty() || nodeAt(root.get(), target)) << target;
    }
  }
}

// Point-in-quad for the 8 floats a region attachment gives (convex, either winding).
bool inside(const std::vector<float>& q, float x, float y) {
  // For each edge from a to b, the sign of the cross product tells on which side the point lies;
  // it is inside when the sides agree. For the edge (0,0) to (10,0), the point (5,5) gives 10 * 5
  // = 50 and the point (5,-1) gives -10, so they lie on opposite sides.
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    float ax = q[2 * i], ay = q[2 * i + 1];
    // The indices wrap so that the last corner joins the first: for i = 3 they are 8 % 8 = 0 and 9
    // % 8 = 1.
    float bx = q[(2 * i + 2) % 8], by = q[(2 * i + 3) % 8];
    float cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    // On the line of an edge the product is 0 and speaks for neither side, so a point on the
    // border counts as inside. A seam shared by two quads is therefore covered.
    if (s == 0) continue;
    if (sign == 0) sign = s;
    else if (s != sign) return false;
  }
  return true;
}

TEST_F(ContentFiles, SkeletonsHoldTheListedAnimationsAndSlots) {
  for (const auto& sk : section("skeletons").GetArray()) {
    std::string name = sk["name"].GetString();
    SCOPED_TRACE(name);
    RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load("spine/" + name + ".atlas");
    ASSERT_TRUE(atlas);
    RefPtr<SkeletonData> data = SkeletonData::load("spine/" + name + ".json", atlas.get());
    ASSERT_TRUE(data);
    for (const auto& a : sk["anims"].GetArray()) {
      const Animation* anim = data->findAnimation(a["name"].GetString());
      ASSERT_TRUE(anim) << a["name"].GetString();
      // The lengths are compared with a tolerance of a thousandth, as decimal text and float
      // arithmetic need not agree exactly.
      EXPECT_NEAR(anim->duration(), a["length"].GetDouble(), 1e-3) << a["name"].GetString();
      // The code waits for its end: a zero-length one would end before it is seen to play.
      if (a["cb"].GetBool()) {
        EXPECT_GT(anim->duration(), 0.0f) << a["name"].GetString();
      }
    }
    for (const auto& s : sk["slots"].GetArray()) EXPECT_GE(data->findSlot(s.GetString()), 0);
    // Every shown region finds its atlas region, so nothing draws as a placeholder.
    Skeleton skeleton(data.get());
    // Only the attachments of the setup pose are looked at below; ones that an animation would
    // switch in are not reached by this loop.
    skeleton.setToSetupPose();
    for (const Slot& slot : skeleton.slots()) {
      if (slot.attachment() && slot.attachment()->type() == AttachmentType::Region) {
        EXPECT_TRUE(slot.attachment()->region()) << slot.name();
      }
    }
  }
}

// Poses the skeleton at the end of "show_1", collects its opaque quads and tests a grid of screen
// points against them. Coordinates are relative to the screen's centre, so x runs from -640 to 640
// and y from -360 to 360.
TEST_F(ContentFiles, TheCurtainsLastCoveringPoseCoversTheScreen) {
  int checked = 0;
  for (const auto& sk : section("skeletons").GetArray()) {
    if (!sk["coversScreen"].GetBool()) continue;
    std::string name = sk["name"].GetString();
    SCOPED_TRACE(name);
    RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load("spine/" + name + ".atlas");
    RefPtr<SkeletonData> data = SkeletonData::load("spine/" + name + ".json", atlas.get());
    ASSERT_TRUE(data);
    const Animation* show = data->findAnimation("show_1");
    ASSERT_TRUE(show);
    Skeleton skeleton(data.get());
    skeleton.setToSetupPose();
    show->apply(skeleton, show->duration());
    // Must follow apply(): the corners below are computed in world space and would otherwise not
    // reflect the pose just set.
    skeleton.updateWorldTransform();
    std::vector<std::vector<float>> quads;
    for (const Slot& slot : skeleton.slots()) {
      // A part that can be seen through covers nothing. The bound is a little under 1 so that
      // rounding does not rule out an opaque part.
      if (!slot.attachment() || slot.color().a < 0.99f) continue;
      std::vector<float> v;
      slot.attachment()->computeWorldVertices(slot, v);
      // inside() reads exactly four corners, that is 8 floats, so attachments of another size are
      // left out and do not count as cover.
      if (v.size() == 8) quads.push_back(v);
    }
    // Placed at the screen centre: every point of 1280 x 720 must be under an opaque part.
    for (float x = -640; x <= 640; x += 20) {
      // Steps of 20 with both ends included give 65 columns of 37 points, 2405 in all.
      for (float y = -360; y <= 360; y += 20) {
        bool covered = false;
        for (const auto& q : quads) covered = covered || inside(q, x, y);
        EXPECT_TRUE(covered) << "(" << x << ", " << y << ") shows through";
        // One gap is enough to fail; going on could report hundreds of neighbouring points.
        if (!covered) return;
      }
    }
    ++checked;
  }
  // Exactly one listed skeleton must be marked "coversScreen". With none marked, the loop would
  // have tested nothing.
  EXPECT_EQ(checked, 1);
}

TEST_F(ContentFiles, SheetsHoldExactlyTheListedFrames) {
  for (const auto& sheet : section("sheets").GetArray()) {
    std::string file = sheet["file"].GetString();
    SCOPED_TRACE(file);
    // The cache is shared and keeps the frames of earlier sheets, so without this the set below
    // would hold theirs as well.
    FrameCache::instance().clear();
    ASSERT_TRUE(FrameCache::instance().addSheet(file));
    std::set<std::string> want, got;
    for (const auto& f : sheet["frames"].GetArray()) want.insert(f.GetString());
    for (const auto& [name, frame] : FrameCache::instance().frames()) got.insert(name);
    // Comparing whole sets catches a frame that is missing from the sheet as well as one the
    // inventory does not list.
    EXPECT_EQ(got, want);
  }
  FrameCache::instance().clear();
}

TEST_F(ContentFiles, ParticlesLoadAndOneShotsEnd) {
  for (const auto& p : section("particles").GetArray()) {
    std::string file = p["file"].GetString();
    SCOPED_TRACE(file);
    RefPtr<ParticleSystem> ps(ParticleSystem::create(file));
    ASSERT_TRUE(ps);
    // A positive duration belongs to an effect that ends, a negative one to an effect that runs
    // on. Exactly 0 fails in both branches.
    if (p["finite"].GetBool()) {
      EXPECT_GT(ps->duration(), 0);
    }
    else EXPECT_LT(ps->duration(), 0);
  }
}

TEST_F(ContentFiles, ScoreFontHasEveryGlyphTheLabelsShow) {
  const auto& f = member("bmfont");
  ASSERT_TRUE(f.IsObject());
  std::string text = Files::instance().readString(f["file"].GetString());
  ASSERT_FALSE(text.empty());
  auto data = BitmapFontData::parse(text);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->pageFiles.size(), 1u);
  for (char c : std::string(f["chars"].GetString())) {
    const BitmapGlyph* g = data->glyph(static_cast<char32_t>(c));
    ASSERT_TRUE(g) << c;
  }
}

TEST_F(ContentFiles, TheBuildMakesEverySoundTheGamePlays) {
  // The content build encodes the inventory's table; the game plays its own by id.
  const rapidjson::Value& effects = section("soundEffects");
  // Must be an ASSERT: the loop runs to the game's count, and a shorter list would be indexed past
  // its end. The music list below is guarded in the same way.
  ASSERT_EQ(effects.Size(), static_cast<rapidjson::SizeType>(pro::gSoundCount));
  for (int id = 0; id < pro::gSoundCount; ++id) {
    // Compares the text, position by position, so two names in swapped order fail even though both
    // are listed.
    EXPECT_STREQ(effects[static_cast<rapidjson::SizeType>(id)].GetString(), pro::gszSoundFilenames[id])
        << "sound id " << id;
  }
  const rapidjson::Value& music = section("music");
  ASSERT_EQ(music.Size(), static_cast<rapidjson::SizeType>(pro::gMusicCount));
  for (int i = 0; i < pro::gMusicCount; ++i) {
    EXPECT_STREQ(music[static_cast<rapidjson::SizeType>(i)].GetString(), pro::gszMusicFilenames[i]);
  }
}

TEST_F(ContentFiles, EveryCommittedTextFileOfTheInventoryExists) {
  std::vector<std::string> files;
  for (const auto& s : section("scenes").GetArray()) files.push_back(s["file"].GetString());
  for (const auto& s : section("skeletons").GetArray()) {
    // A skeleton is listed by name only and stands for two files: "x" means spine/x.json and
    // spine/x.atlas.
    files.push_back(std::string("spine/") + s["name"].GetString() + ".json");
    files.push_back(std::string("spine/") + s["name"].GetString() + ".atlas");
  }
  for (const auto& s : section("sheets").GetArray()) files.push_back(s["file"].GetString());
  for (const auto& s : section("particles").GetArray()) files.push_back(s["file"].GetString());
  for (const auto& s : section("texts").GetArray()) files.push_back(s.GetString());
  // Checked before use because GetString() and the lookup of "file" assert when the value is of
  // another type, as it is when member() found nothing.
  ASSERT_TRUE(member("levels").IsString() && member("map").IsString() && member("bmfont").IsObject());
  files.push_back(member("levels").GetString());
  files.push_back(member("map").GetString());
  files.push_back(member("bmfont")["file"].GetString());
  // EXPECT lets the loop go on, so one run names all the missing files.
  for (const auto& f : files) EXPECT_TRUE(Files::instance().exists(f)) << f;
}

}  // namespace
