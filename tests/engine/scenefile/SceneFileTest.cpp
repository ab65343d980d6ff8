// Scene-file loading: node types and their defaults, keys, images, "File" nesting, the
// document cache and bad documents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/scenefile/CommonKeysCheck.h"
#include "tests/engine/scenefile/SceneFileFixture.h"

using namespace engine;

namespace {

// Wraps a root node in a version 1 document and parses it from memory; "test.csb" is just the name
// handed along. The RefPtr keeps the tree past the end of the frame, and is null if parsing gave
// null.
RefPtr<Node> parse(const std::string& rootJson) {
  return RefPtr<Node>(SceneFile::parse(R"({"scene":1,"root":)" + rootJson + "}", "test.csb"));
}

// A small particle file that loads, shared by the tests that need a working "file" key.
const char* kParticlePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><real>10</real><key>particleLifespan</key><real>1</real>
<key>duration</key><real>-1</real><key>speed</key><real>10</real>
</dict></plist>)";

}  // namespace

// Adds nothing to the fixture but gives these tests a suite name of their own.
class SceneFileLoad : public SceneFileFixture {};

// Parses one small node per row and compares everything the loader decides when a key is left out.
// A node without a type and one of an unknown type both come out as a plain Node.
TEST_F(SceneFileLoad, EveryNodeTypeWithItsDefaults) {
  writePng("pic.png", 20, 10);
  write("fx.plist", kParticlePlist);
  struct Case {
    const char* json;
    // Held by reference because type_info cannot be copied.
    const std::type_info& type;
    Vec2 anchor;
    bool positionIsOrigin;
    Size size;
    // 0 and 1 are the expected touch state of a widget. Pictures, texts and loading bars do not
    // take touches unless told to; buttons, check boxes, sliders and scroll views do.
    int touch;  // -1: not a widget
  } cases[] = {
      {R"({"type":"Node"})", typeid(Node), {0, 0}, false, {0, 0}, -1},
      {R"({})", typeid(Node), {0, 0}, false, {0, 0}, -1},
      {R"({"type":"Layer"})", typeid(Layer), {0.5f, 0.5f}, true, {1280, 720}, -1},
      {R"({"type":"ColorLayer"})", typeid(ColorLayer), {0.5f, 0.5f}, true, {1280, 720}, -1},
      {R"({"type":"Sprite","image":"pic.png"})", typeid(Sprite), {0.5f, 0.5f}, false, {20, 10}, -1},
      {R"({"type":"Picture","image":"pic.png"})", typeid(ui::Picture), {0.5f, 0.5f}, false, {20, 10}, 0},
      {R"({"type":"Button","normal":"pic.png"})", typeid(ui::Button), {0.5f, 0.5f}, false, {20, 10}, 1},
      // null-mode metrics: 0.6 x size per character, 1.25 x size per line
      {R"({"type":"Text","text":"abc","fontSize":20})", typeid(ui::Text), {0.5f, 0.5f}, false, {36, 25}, 0},
      {R"({"type":"BitmapText","fnt":"none.fnt","text":"12"})", typeid(Label), {0.5f, 0.5f}, false,
       {28.8f, 30}, -1},
      {R"({"type":"CheckBox","background":"pic.png","check":"pic.png"})", typeid(ui::CheckBox), {0.5f, 0.5f},
       false, {20, 10}, 1},
      {R"({"type":"Slider","bar":"pic.png","ball":"pic.png"})", typeid(ui::Slider), {0.5f, 0.5f}, false,
       {20, 10}, 1},
      {R"({"type":"LoadingBar","image":"pic.png"})", typeid(ui::LoadingBar), {0.5f, 0.5f}, false, {20, 10}, 0},
      {R"({"type":"ScrollView","size":[300,200]})", typeid(ui::ScrollView), {0, 0}, false, {300, 200}, 1},
      {R"({"type":"Particles","file":"fx.plist"})", typeid(ParticleSystem), {0.5f, 0.5f}, false, {0, 0}, -1},
      {R"({"type":"Gizmo"})", typeid(Node), {0, 0}, false, {0, 0}, -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.json);
    // Cleared per row, so the check at the end sees only what this parse logged.
    h().log().clear();
    RefPtr<Node> n = parse(c.json);
    ASSERT_TRUE(n);
    // Compares the exact dynamic type, so a class derived from the expected one would fail.
    EXPECT_EQ(typeid(*n), c.type);
    EXPECT_EQ(n->anchorPoint(), c.anchor);
    EXPECT_EQ(n->positionIsOrigin(), c.positionIsOrigin);
    // "abc" at size 20 is 3 * 12 = 36 wide and 25 high. The bitmap text gives 28.8 x 30 for two
    // characters, which fits a size of 24, and as 28.8 has no exact float form the sizes are
    // compared with a tolerance.
    EXPECT_NEAR(n->contentSize().width, c.size.width, 1e-3);
    EXPECT_NEAR(n->contentSize().height, c.size.height, 1e-3);
    // Holds for layers as well, although a Layer made by Layer::create() does not cascade its
    // opacity: the loader turns cascading on.
    EXPECT_TRUE(n->cascadeOpacity());
    EXPECT_TRUE(n->cascadeColor());
    EXPECT_EQ(n->position(), Vec2(0, 0));
    EXPECT_EQ(n->tag(), -1);
    EXPECT_EQ(n->scaleX(), 1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->opacity(), 255);
    if (c.touch >= 0) {
      auto* w = dynamic_cast<ui::Widget*>(n.get());
      ASSERT_NE(w, nullptr);
      // Touch is the only one of these three flags that depends on the type; widgets start enabled
      // and swallowing either way.
      EXPECT_EQ(w->isTouchEnabled(), c.touch == 1);
      EXPECT_TRUE(w->isEnabled());
      EXPECT_TRUE(w->isSwallow());
    }
    // Checked in both directions: the unknown type must be logged, and the known types and the
    // missing one must not be.
    EXPECT_EQ(h().log().contains("is not known here"), std::string(c.json).find("Gizmo") != std::string::npos);
  }
}

// Puts the keys that belong to single node types into one document, then fetches each child by
// name. The casts are asserted first, because a child of the wrong type would give a null pointer
// to the checks after it.
TEST_F(SceneFileLoad, TypeSpecificKeys) {
  writePng("pic.png", 20, 10);
  write("fx.plist", kParticlePlist);
  RefPtr<Node> root = parse(R"({"children":[
      {"type":"ColorLayer","name":"shade","color":[10,20,30],"opacity":40,"size":[64,32],"blend":"additive"},
      {"type":"Sprite","name":"s","image":"pic.png","flipX":true,"blend":"additive"},
      {"type":"Picture","name":"p","image":"pic.png","size":[50,40],"flipY":true},
      {"type":"Button","name":"b","normal":"pic.png","pressed":"pic.png","touchEnabled":false,
       "enabled":false,"swallowTouches":false},
      {"type":"Text","name":"t","text":"hi","color":"#102030","hAlign":"right","vAlign":"bottom","size":[100,50]},
      {"type":"BitmapText","name":"bt","text":"7","hAlign":"left"},
      {"type":"CheckBox","name":"c","background":"pic.png","check":"pic.png","selected":true},
      {"type":"Slider","name":"sl","bar":"pic.png","percent":40},
      {"type":"LoadingBar","name":"lb","image":"pic.png","percent":150,"direction":"right"},
      {"type":"ScrollView","name":"sv","size":[300,200],"innerSize":[300,900],"direction":"both","clip":false,
       "children":[{"name":"1","position":[5,5]}]},
      {"type":"Particles","name":"fx","file":"fx.plist","positionType":"grouped","autoStart":false}]})");
  ASSERT_TRUE(root);

  auto* shade = dynamic_cast<ColorLayer*>(root->child("shade"));
  ASSERT_NE(shade, nullptr);
  // The colour layer's fill joins two keys: "color" gives red, green and blue, and "opacity" gives
  // the alpha of 40.
  EXPECT_EQ(shade->colorRgba(), Rgba(10, 20, 30, 40));
  EXPECT_EQ(shade->contentSize(), Size(64, 32));
  EXPECT_EQ(shade->blendFunc(), BlendFunc::Additive);

  auto* sprite = dynamic_cast<Sprite*>(root->child("s"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->isFlippedX());
  // Only flipX was written, so the other axis must stay as it was.
  EXPECT_FALSE(sprite->isFlippedY());
  EXPECT_EQ(sprite->blendFunc(), BlendFunc::Additive);

  auto* picture = dynamic_cast<ui::Picture*>(root->child("p"));
  ASSERT_NE(picture, nullptr);
  // The picture file is 20 x 10, so 50 x 40 can only come from the "size" key.
  EXPECT_EQ(picture->contentSize(), Size(50, 40));  // a custom size, kept
  EXPECT_TRUE(picture->keepsCustomSize());
  EXPECT_TRUE(picture->isFlippedY());

  auto* button = dynamic_cast<ui::Button*>(root->child("b"));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isTouchEnabled());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(button->isSwallow());
  EXPECT_FALSE(button->pressedPicture().empty());
  // No "disabled" key was given, so that state has no picture; the button does not borrow one of
  // the others.
  EXPECT_TRUE(button->disabledPicture().empty());

  auto* text = dynamic_cast<ui::Text*>(root->child("t"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->string(), "hi");
  EXPECT_EQ(text->textColor(), Rgba(0x10, 0x20, 0x30, 255));
  EXPECT_EQ(text->color(), Rgb(255, 255, 255));  // the colour is the text's, not the node's
  EXPECT_EQ(text->contentSize(), Size(100, 50));
  EXPECT_EQ(text->label()->hAlign(), HAlign::Right);
  EXPECT_EQ(text->label()->vAlign(), VAlign::Bottom);
  // The size also becomes the box of the inner label, which is what right and bottom alignment
  // refer to.
  EXPECT_EQ(text->label()->dimensions(), Size(100, 50));

  auto* bitmap = dynamic_cast<Label*>(root->child("bt"));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->string(), "7");
  EXPECT_EQ(bitmap->hAlign(), HAlign::Left);

  auto* check = dynamic_cast<ui::CheckBox*>(root->child("c"));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isSelected());

  auto* slider = dynamic_cast<ui::Slider*>(root->child("sl"));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->percent(), 40);

  auto* bar = dynamic_cast<ui::LoadingBar*>(root->child("lb"));
  ASSERT_NE(bar, nullptr);
  // The file says 150; the bar limits it to 100.
  EXPECT_EQ(bar->percent(), 100);
  EXPECT_EQ(bar->direction(), ui::LoadingBar::Direction::Right);

  auto* scroll = dynamic_cast<ui::ScrollView*>(root->child("sv"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->innerSize(), Size(300, 900));
  // The inner container is 900 high in a view of 200, so its bottom edge has to sit at 200 - 900 =
  // -700 for the two top edges to meet.
  EXPECT_EQ(scroll->innerPosition(), Vec2(0, -700));  // top-aligned
  EXPECT_EQ(scroll->direction(), ui::ScrollView::Direction::Both);
  EXPECT_FALSE(scroll->isClippingEnabled());
  ASSERT_NE(scroll->child("1"), nullptr);
  // Children from the file are handed on to the inner container, and child() on the scroll view
  // looks there too. That is why the path "sv/1" works without naming the container.
  EXPECT_EQ(scroll->child("1")->parent(), scroll->inner());  // rows live in the inner container
  EXPECT_EQ(root->childAt("sv/1"), scroll->child("1"));

  auto* fx = dynamic_cast<ParticleSystem*>(root->child("fx"));
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->positionType(), ParticleSystem::PositionType::Grouped);
  EXPECT_FALSE(fx->isActive());
  // A particle node from a file stays in the tree after it ends, so the game can find it again.
  EXPECT_FALSE(fx->autoRemove());
}

// Runs the shared check of the common keys, then covers what it leaves out: a second component,
// the order of children, and the short forms of scale and colour.
TEST_F(SceneFileLoad, CommonKeysZOrderAndComponents) {
  RefPtr<Node> root = parse(R"({"name":"root","tag":4,"position":[10,20],"anchor":[0.25,0.75],
      "size":[100,50],"scale":[2,3],"rotation":45,"visible":false,"opacity":128,"color":"#ff8000",
      "cascadeOpacity":false,
      "components":[{"type":"ComExtensionData","customProperty":"Koala"},{"type":"Other"}],
      "children":[{"name":"b","z":1},{"name":"a"},{"name":"c","z":1,"scale":0.5,"color":[1,2,3]},
                  {"name":"d","z":-2}]})");
  ASSERT_TRUE(root);
  // A fatal failure inside the helper would only return from the helper; this wrapper makes it end
  // the test as well.
  ASSERT_NO_FATAL_FAILURE(scenekeys::expectCommonRootKeys(root.get()));
  ASSERT_NE(root->component("Other"), nullptr);
  // A component without the key reads as an empty string.
  EXPECT_EQ(root->component("Other")->customProperty(), "");
  // z first, then file order
  ASSERT_EQ(root->childCount(), 4u);
  // The file lists b, a, c, d with z 1, 0, 1, -2. Sorting by z puts d and a first, and b stays
  // ahead of c because it was read earlier.
  const char* order[] = {"d", "a", "b", "c"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(root->children()[i]->name(), order[i]);
  // A single number sets both axes; y is the one to look at, since a loader that set just x would
  // leave it at 1.
  EXPECT_EQ(root->child("c")->scaleY(), 0.5f);
  // Colours may be written as a list of three numbers as well as in the "#rrggbb" form.
  EXPECT_EQ(root->child("c")->color(), Rgb(1, 2, 3));
}

// An image name is looked up among the sprite frames first, then as a file, and ends as a
// placeholder if both fail. Sprite and Picture nodes follow the same order.
TEST_F(SceneFileLoad, ImagesResolveFrameThenFileThenPlaceholder) {
  writePng("both.png", 20, 10);
  writePng("file.png", 8, 4);
  // A frame that shares its name with a file wins over the file.
  Texture* sheet = TextureCache::instance().add("sheet.png", Size(128, 128));
  // The frame is 30 x 30 and the file 20 x 10, so the size shows which of the two was used.
  FrameCache::instance().addFrame("both.png", SpriteFrame::create(sheet, Rect(0, 0, 30, 30)));
  RefPtr<Node> root = parse(R"({"children":[
      {"type":"Sprite","name":"frame","image":"both.png"},
      {"type":"Sprite","name":"file","image":"file.png"},
      {"type":"Sprite","name":"missing","image":"nowhere.png"},
      {"type":"Picture","name":"pframe","image":"both.png"},
      {"type":"Picture","name":"pmissing","image":"nowhere2.png"}]})");
  ASSERT_TRUE(root);
  // An unchecked cast: use it only with names that the document above declares as Sprite.
  auto sprite = [&](const char* name) { return static_cast<Sprite*>(root->child(name)); };
  EXPECT_EQ(sprite("frame")->texture(), sheet);
  EXPECT_EQ(sprite("frame")->contentSize(), Size(30, 30));
  EXPECT_EQ(sprite("file")->contentSize(), Size(8, 4));
  EXPECT_FALSE(sprite("file")->texture()->isPlaceholder());
  EXPECT_TRUE(sprite("missing")->texture()->isPlaceholder());
  // The placeholder has its own size of 64 x 64, so a missing picture still takes up room.
  EXPECT_EQ(sprite("missing")->contentSize(), Size(64, 64));
  // The picture's name, "nowhere2.png", does not contain this text, so the line must come from the
  // sprite.
  EXPECT_TRUE(h().log().contains("nowhere.png"));
  auto* pframe = static_cast<ui::Picture*>(root->child("pframe"));
  EXPECT_EQ(pframe->picture().sprite()->texture(), sheet);
  auto* pmissing = static_cast<ui::Picture*>(root->child("pmissing"));
  // A picture with a missing image still gets a sprite to draw, rather than none.
  ASSERT_NE(pmissing->picture().sprite(), nullptr);
  EXPECT_TRUE(pmissing->picture().sprite()->texture()->isPlaceholder());
}

// A "File" node becomes the root of the file it names. Keys written on the node replace the nested
// root's, keys left out keep the nested values, and children written on it join the nested ones.
TEST_F(SceneFileLoad, FileNodeNestsAnotherFileWithOverrides) {
  // The track would move icon to (100, 100) at frame 0, so an icon still at (4, 4) shows that
  // loading does not apply it.
  write("inner.csb", R"({"scene":1,"root":{"name":"innerRoot","position":[1,2],"scale":3,"tag":9,
      "children":[{"name":"icon","position":[4,4]}]},
      "timeline":{"animations":[{"name":"a","start":0,"end":5}],
        "tracks":[{"target":"icon","property":"position","keys":[{"frame":0,"value":[100,100]}]}]}})");
  // Three inclusions: one with overrides, one with none, and one of a file that does not exist.
  write("outer.csb", R"({"scene":1,"root":{"name":"root","children":[
      {"type":"File","file":"inner.csb","name":"slot1","position":[50,60],"z":2,
       "children":[{"name":"extra"}]},
      {"type":"File","file":"inner.csb"},
      {"type":"File","file":"absent.csb","name":"gone"}]}})");
  RefPtr<Node> root(SceneFile::load("outer.csb"));
  ASSERT_TRUE(root);
  ASSERT_EQ(root->childCount(), 3u);
  Node* slot = root->child("slot1");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->position(), Vec2(50, 60));  // overridden
  EXPECT_EQ(slot->scaleX(), 3);               // kept from the nested root
  EXPECT_EQ(slot->tag(), 9);
  EXPECT_EQ(slot->localZOrder(), 2);
  // slot1 is written first in the file, so its last place comes from the overriding z.
  EXPECT_EQ(root->children().back().get(), slot);  // z 2 draws last
  ASSERT_NE(slot->child("icon"), nullptr);
  EXPECT_EQ(slot->child("icon")->position(), Vec2(4, 4));  // the nested timeline is not run
  EXPECT_NE(slot->child("extra"), nullptr);
  // Without a "name" key the nested root keeps its own, and is found as "innerRoot".
  Node* plain = root->child("innerRoot");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->position(), Vec2(1, 2));
  EXPECT_NE(plain->child("icon"), slot->child("icon"));  // each inclusion is its own tree
  Node* gone = root->child("gone");
  // Even for a missing file, the node's own keys are applied, so the name still works for lookups.
  ASSERT_NE(gone, nullptr);  // a missing nested file leaves a plain node the game can find
  EXPECT_EQ(gone->childCount(), 0u);
  EXPECT_TRUE(h().log().contains("absent.csb"));
}

// An inclusion is cut when the file is already being loaded further up the chain. From a.csb, toB
// loads b.csb, whose toA would load a.csb again, so toA is left empty.
TEST_F(SceneFileLoad, FileNodesIncludingThemselvesAreCut) {
  write("self.csb", R"({"scene":1,"root":{"name":"self","children":[{"type":"File","file":"self.csb","name":"again"}]}})");
  write("a.csb", R"({"scene":1,"root":{"name":"a","children":[{"type":"File","file":"b.csb","name":"toB"}]}})");
  write("b.csb", R"({"scene":1,"root":{"name":"b","children":[{"type":"File","file":"a.csb","name":"toA"}]}})");
  struct Case {
    const char* file;
    const char* path;  // the node where the cycle was cut: a plain node without children
  } cases[] = {{"self.csb", "again"}, {"a.csb", "toB/toA"}, {"b.csb", "toA/toB"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    h().log().clear();
    RefPtr<Node> root(SceneFile::load(c.file));
    ASSERT_TRUE(root);
    // The node at the cut keeps the name written on it, so the path reaches it like any other.
    Node* cut = root->childAt(c.path);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->childCount(), 0u);
    EXPECT_TRUE(h().log().contains("includes itself"));
  }
}

// No file includes itself here and the nesting is only 24 levels, so neither the cycle check nor
// the depth limit helps. The total number of nodes has to be limited on its own.
TEST_F(SceneFileLoad, FilesIncludingEachOtherManyTimesAreCappedNotExploding) {
  // Each level includes the next twice: 2^24 nodes if nothing stopped it.
  for (int i = 0; i < 24; ++i) {
    // Level i names level i + 1 twice, so the number of nodes doubles per level, up to 16777216 at
    // the last.
    std::string next = "l" + std::to_string(i + 1) + ".csb";
    write("l" + std::to_string(i) + ".csb", R"({"scene":1,"root":{"children":[{"type":"File","file":")" + next +
                                                R"("},{"type":"File","file":")" + next + R"("}]}})");
  }
  // Ends the chain with a root that includes nothing.
  write("l24.csb", R"({"scene":1,"root":{}})");
  RefPtr<Node> root(SceneFile::load("l0.csb"));
  ASSERT_TRUE(root);
  // A std::function rather than auto, because the lambda has to call itself by name. It counts the
  // node itself plus its whole subtree.
  std::function<int(Node*)> count = [&](Node* n) {
    int total = 1;
    for (auto& c : n->children()) total += count(c.get());
    return total;
  };
  EXPECT_LE(count(root.get()), SceneFile::kMaxNodes);
  // Many branches run into the limit, but the log must carry the message only once.
  EXPECT_EQ(h().log().count("more than 100000 nodes"), 1);
}

// A document is usable only if it is a JSON object with a numeric "scene" version and an object as
// "root". The rows break these one at a time: empty, a list, cut off in the middle, the version
// missing or written as a string, the root missing or a list.
TEST_F(SceneFileLoad, BrokenDocumentsGiveNullAndALogLine) {
  struct Case {
    const char* text;
    const char* logged;
  } cases[] = {
      {"", "not a JSON object"},
      {"[1,2]", "not a JSON object"},
      {R"({"scene":1,"root":)", "not a JSON object"},
      {R"({"root":{"name":"x"}})", "'scene' version"},
      {R"({"scene":"1","root":{}})", "'scene' version"},
      {R"({"scene":1})", "'root' must be an object"},
      {R"({"scene":1,"root":[{}]})", "'root' must be an object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    h().log().clear();
    write("broken.csb", c.text);
    // The same file name is reused for each row, so nothing read for an earlier text may answer
    // for this one.
    SceneFile::clearCache();
    EXPECT_EQ(SceneFile::load("broken.csb"), nullptr);
    EXPECT_TRUE(h().log().contains(c.logged));
    // The timeline comes from the same document, so a broken one gives none, even though the fault
    // is in another part.
    EXPECT_FALSE(SceneFile::loadTimeline("broken.csb"));
    // Parsing from memory must refuse the same texts as loading from disk.
    EXPECT_EQ(SceneFile::parse(c.text, "mem"), nullptr);
  }
  h().log().clear();
  EXPECT_EQ(SceneFile::load("missing.csb"), nullptr);
  EXPECT_FALSE(SceneFile::loadTimeline("missing.csb"));
  // A missing file gets its own message, distinct from those about bad content.
  EXPECT_TRUE(h().log().contains("\"missing.csb\" is missing"));
}

// A wrong value costs only the key or the child that holds it, never the whole document. Each row
// names a fragment of the log line expected for it.
TEST_F(SceneFileLoad, WrongMemberTypesAreLoggedAndSkipped) {
  struct Case {
    // Right types can still hold bad values: 1e300 is a valid JSON number but too large for a
    // float, a size may not be negative, "z" is no hex digit, and a tag must be whole.
    const char* node;
    const char* logged;
  } cases[] = {
      {R"({"name":7})", "'name' must be"},
      {R"({"position":[1]})", "'position' must be"},
      {R"({"position":[1e300,0]})", "'position' must be"},
      {R"({"size":[-1,5]})", "'size' must be"},
      {R"({"scale":"big"})", "'scale' must be"},
      {R"({"color":"#12345z"})", "'color' must be"},
      {R"({"tag":1.5})", "'tag' must be"},
      {R"({"z":"top"})", "'z' must be"},
      {R"({"visible":1})", "'visible' must be"},
      {R"({"children":{"a":1}})", "'children' must be"},
      {R"({"children":[3]})", "must be an object"},
      {R"({"components":[{"customProperty":"x"}]})", "component needs"},
      {R"({"components":[5]})", "component needs"},
      {R"({"type":"Text","hAlign":"middle"})", "unknown value \"middle\""},
      {R"({"type":"Button"})", "needs a string 'normal'"},
      {R"({"type":"ScrollView"})", "needs a 'size'"},
      {R"({"type":"Particles","file":"none.plist"})", "a plain node stands in"},
      {R"({"type":"File"})", "needs a string 'file'"},
      {R"({"type":7})", "'type' must be"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.node);
    h().log().clear();
    RefPtr<Node> n = parse(c.node);
    EXPECT_TRUE(n);  // the node loads with its defaults
    EXPECT_TRUE(h().log().contains(c.logged));
    // EXPECT_TRUE does not stop the test, so the pointer is checked again before use.
    if (n) {
      // For the rows with a bad position this also shows that no half of it was applied: [1] must
      // not leave x at 1.
      EXPECT_EQ(n->position(), Vec2(0, 0));
    }
  }
}

// Loading descends once per level of children, so a limit on depth keeps a hostile or faulty
// nesting from going on without end. The levels above the limit are kept.
TEST_F(SceneFileLoad, DeepNestingIsCutOff) {
  std::string json;
  // Opens 300 levels around an innermost empty node. The closing loop must run just as often, or
  // the text would not be valid JSON and nothing would load.
  for (int i = 0; i < 300; ++i) json += R"({"children":[)";
  json += "{}";
  for (int i = 0; i < 300; ++i) json += "]}";
  RefPtr<Node> n = parse(json);
  ASSERT_TRUE(n);
  int depth = 0;
  // Every node has at most one child, so following the first one covers the whole tree. depth
  // counts the steps below the root: 300 if uncut, 64 with the limit.
  for (Node* p = n.get(); p->childCount() > 0; p = p->children()[0].get()) ++depth;
  EXPECT_EQ(depth, SceneFile::kMaxDepth);
  EXPECT_TRUE(h().log().contains("deeper than 64"));
}

// The parsed document is shared between loads, while nodes and timelines are built anew each time.
// Callers can therefore change what they get without affecting the next load.
TEST_F(SceneFileLoad, DocumentsAreCachedAndTreesAreFresh) {
  write("dlg.csb", R"({"scene":1,"root":{"name":"one"}})");
  RefPtr<Node> first(SceneFile::load("dlg.csb"));
  RefPtr<Node> second(SceneFile::load("dlg.csb"));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  // Two loads of one path leave a single entry.
  EXPECT_EQ(SceneFile::cacheSize(), 1u);
  first->setName("changed");  // a tree is the caller's: the document stays as read
  EXPECT_EQ(RefPtr<Node>(SceneFile::load("dlg.csb"))->name(), "one");
  RefPtr<Timeline> t1 = SceneFile::loadTimeline("dlg.csb");
  RefPtr<Timeline> t2 = SceneFile::loadTimeline("dlg.csb");
  ASSERT_TRUE(t1 && t2);
  // Timelines carry playing state, so two users of the same file must not share one.
  EXPECT_NE(t1.get(), t2.get());
  EXPECT_EQ(t1->duration(), 0);  // no timeline in the file: an empty one
  EXPECT_FALSE(t1->hasAnimation("show"));
  // The same path written again with other content is read again.
  write("dlg.csb", R"({"scene":1,"root":{"name":"two, a longer name"}})");
  EXPECT_EQ(RefPtr<Node>(SceneFile::load("dlg.csb"))->name(), "two, a longer name");
  SceneFile::clearCache();
  EXPECT_EQ(SceneFile::cacheSize(), 0u);
}

// load returns a tree owned by the frame's pool. It can be used freely until the frame ends;
// whoever needs it longer takes a RefPtr or adds it to a parent, as the other tests do.
TEST_F(SceneFileLoad, LoadedTreesAreAutoreleased) {
  write("dlg.csb", R"({"scene":1,"root":{"name":"one","children":[{"name":"kid"}]}})");
  // A weak pointer adds no owner, so the pool's reference is the only one on the root.
  WeakPtr<Node> weak = SceneFile::load("dlg.csb");
  ASSERT_FALSE(weak.expired());
  h().step();  // the frame's pool releases a tree nobody kept
  EXPECT_TRUE(weak.expired());
}

// Loads the example dialog the way a game would: build the tree, check its nodes, then attach the
// timeline and play one animation frame by frame.
TEST_F(SceneFileLoad, TheExampleDocument) {
  write("example.csb", kExampleScene);
  RefPtr<Node> root(SceneFile::load("example.csb"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->contentSize(), Size(1280, 720));
  // Giving the root a size does not change its anchor; it stays a plain node placed by its corner.
  EXPECT_EQ(root->anchorPoint(), Vec2(0, 0));
  ASSERT_NE(dynamic_cast<ui::Picture*>(root->child("bg")), nullptr);
  auto* title = dynamic_cast<ui::Text*>(root->child("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->string(), "Shop");
  EXPECT_EQ(title->fontSize(), 40);
  EXPECT_EQ(title->fontFile(), "merge/fonts/Poetsen One.ttf");
  EXPECT_EQ(title->textColor(), Rgba(0xff, 0xe0, 0x8a, 255));
  auto* close = dynamic_cast<ui::Button*>(root->child("btn_close"));
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(close->isTouchEnabled());
  // Any node may have children in a file, here a text inside a button.
  ASSERT_NE(dynamic_cast<ui::Text*>(root->childAt("btn_close/label")), nullptr);
  ASSERT_NE(root->child("Node_1"), nullptr);
  ASSERT_NE(root->child("Node_1")->component("ComExtensionData"), nullptr);
  EXPECT_EQ(root->child("Node_1")->component("ComExtensionData")->customProperty(), "Koala");

  RefPtr<Timeline> timeline = SceneFile::loadTimeline("example.csb");
  ASSERT_TRUE(timeline);
  EXPECT_EQ(timeline->duration(), 72);
  EXPECT_EQ(timeline->animation("idle").start, 12);
  EXPECT_EQ(timeline->animation("idle").end, 72);
  // The tree goes into the running scene first, since actions advance only with the frames stepped
  // there.
  h().show(root);
  root->runAction(timeline);
  EXPECT_FALSE(close->isVisible());  // binding shows frame 0 at once
  // No frame has been stepped yet, so 0.2 is the first key's value applied by the binding and not
  // a result of playing.
  EXPECT_NEAR(title->scaleX(), 0.2f, 1e-6);
  int ends = 0, endFrame = -1, frames = 0;
  // Reads the loop counter by reference, so endFrame holds the step during which the callback
  // came. It stays at -1 if the callback does not come at all.
  timeline->onAnimationEnd("show", [&] {
    ++ends;
    endFrame = frames;
  });
  timeline->play("show", false);
  // Counts from 1 so that the counter names the step in progress. 20 steps go well past the end of
  // "show" at 12, which would expose a second end call or a run on into "idle".
  for (frames = 1; frames <= 20; ++frames) h().step();
  EXPECT_EQ(ends, 1);
  // At 60 frames per second and speed 1, one step moves the timeline by one frame, so the end at
  // frame 12 falls in step 12.
  EXPECT_EQ(endFrame, 12);
  // After the end the timeline rests on the last frame of the animation, where the keys at 12 give
  // scale 1 and a visible close button.
  EXPECT_FLOAT_EQ(timeline->currentFrame(), 12);
  EXPECT_FLOAT_EQ(title->scaleX(), 1);
  EXPECT_TRUE(close->isVisible());
  EXPECT_FALSE(timeline->isPlaying());
}
