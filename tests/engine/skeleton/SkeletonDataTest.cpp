// Reading the skeleton JSON subset: what is read, defaults, scale, and malformed input.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Files.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine;
using namespace skeleton_fixtures;

namespace {

// Parses an atlas and then a skeleton that refers to it, and follows the link from slot to skin to
// attachment to atlas region. The ASSERT checks guard the indexing and pointer uses after them, so
// a short list fails the test instead of crashing it.
TEST(SkeletonData, TheCurtainExampleParses) {
  LogCapture log;
  auto atlas = SkeletonAtlas::parse(kCurtainAtlas, "spine/loading.atlas");
  ASSERT_TRUE(atlas);
  auto data = SkeletonData::parse(kCurtainJson, atlas.get(), 1, "spine/loading.json");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->bones().size(), 1u);
  EXPECT_EQ(data->bones()[0].parent, -1);
  ASSERT_EQ(data->slots().size(), 1u);
  EXPECT_TRUE(data->slots()[0].hasAttachment);
  EXPECT_EQ(data->slots()[0].attachment, "cover");
  ASSERT_NE(data->defaultSkin(), nullptr);
  // Attachments are looked up by slot index and name together, so the same name may stand for
  // different things in different slots.
  const Attachment* cover = data->defaultSkin()->attachment(0, "cover");
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->type(), AttachmentType::Region);
  EXPECT_EQ(cover->width(), 1280);
  EXPECT_EQ(cover->height(), 720);
  // Compares pointers: the attachment refers to the atlas's own region and not to a copy of it.
  EXPECT_EQ(cover->region(), atlas->findRegion("cover"));  // path defaults to the name
  for (const char* name : {"show_1", "show_2"}) {
    const Animation* a = data->findAnimation(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FLOAT_EQ(a->duration(), 0.5f);
    ASSERT_EQ(a->colorTimelines().size(), 1u);
    EXPECT_EQ(a->colorTimelines()[0].keys.size(), 2u);
  }
  EXPECT_EQ(data->findAnimation("show_3"), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

// One document holds the supported keys next to unsupported ones, and is parsed twice: first at
// scale 2 without an atlas, then at scale 1 with an atlas that lacks some regions. The unsupported
// parts must be skipped with a log line and must not make the parse fail.
TEST(SkeletonData, ReadsEveryDocumentedKeyWithScale) {
  const char* json = R"({ "skeleton": { "hash": "x", "width": 10 },
    "bones": [ { "name": "root", "x": 1, "y": 2 },
               { "name": "arm", "parent": "root", "length": 10, "x": 3, "y": 4, "rotation": 30,
                 "scaleX": 2, "scaleY": 0.5 } ],
    "slots": [ { "name": "a", "bone": "arm", "color": "ff800040" }, { "name": "b", "bone": "root" } ],
    "skins": { "default": {
        "a": { "pic": { "path": "other", "x": 5, "y": 6, "rotation": 45, "scaleX": 3, "scaleY": 4,
                        "width": 20, "height": 30, "color": "00ff00ff" },
               "tri": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1], "vertices": [0, 0, 10, 0, 0, 10],
                        "triangles": [0, 1, 2] },
               "heavy": { "type": "mesh", "uvs": [0, 0, 1, 0, 0, 1],
                          "vertices": [1, 0, 1, 2, 1, 1, 5, 5, 1, 1, 3, 3, 1, 1, 4, 4, 1],
                          "triangles": [0, 1, 2] },
               "box": { "type": "boundingbox", "vertexCount": 1, "vertices": [0, 0] } } },
      "red": { "b": { "pic": { "width": 1, "height": 1 } } } },
    "animations": { "walk": {
        "bones": { "arm": { "translate": [ { "time": 0.25, "x": 8, "y": -8, "curve": [0.25, 0, 0.75, 1] } ],
                            "scale": [ { "x": 2 } ], "shear": [ { "time": 9 } ] } },
        "slots": { "a": { "attachment": [ { "time": 0.75, "name": null }, { "time": 0.5, "name": "tri" } ] } },
        "events": [ { "time": 4 } ] } },
    "ik": [] })";
  LogCapture log;
  // The null atlas still gives usable attachments, with sizes taken from the JSON. Scale 2 differs
  // from 1 so that a value left unscaled, or scaled by mistake, shows up.
  auto data = SkeletonData::parse(json, nullptr, 2, "walker.json");
  ASSERT_TRUE(data);
  const BoneData& arm = data->bones()[1];
  // The parent is stored as an index into bones(), so "root" becomes 0; the root bone itself has
  // -1.
  EXPECT_EQ(arm.parent, 0);
  EXPECT_EQ(arm.length, 20);  // lengths and positions scale; angles and scales do not
  EXPECT_EQ(arm.x, 6);
  EXPECT_EQ(arm.y, 8);
  EXPECT_EQ(arm.rotation, 30);
  EXPECT_EQ(arm.scaleX, 2);
  EXPECT_EQ(arm.scaleY, 0.5f);
  // Colours are eight hex digits in the order red, green, blue, alpha: "ff800040" has green 0x80 =
  // 128 and alpha 0x40 = 64, each divided by 255.
  EXPECT_FLOAT_EQ(data->slots()[0].color.g, 128 / 255.f);
  EXPECT_FLOAT_EQ(data->slots()[0].color.a, 64 / 255.f);
  EXPECT_FALSE(data->slots()[1].hasAttachment);
  // A slot without a colour is opaque white.
  EXPECT_EQ(data->slots()[1].color, RgbaF(1, 1, 1, 1));

  const Skin* skin = data->defaultSkin();
  ASSERT_NE(skin, nullptr);
  const Attachment* pic = skin->attachment(0, "pic");
  ASSERT_NE(pic, nullptr);
  // An explicit path names the atlas region in place of the attachment's own name.
  EXPECT_EQ(pic->path(), "other");
  EXPECT_EQ(pic->x(), 10);
  // Size scales like position, 20 * 2 = 40, while the attachment's own scaleX stays 3; scaling
  // both would apply the factor twice.
  EXPECT_EQ(pic->width(), 40);
  EXPECT_EQ(pic->height(), 60);
  EXPECT_EQ(pic->scaleX(), 3);
  EXPECT_EQ(pic->rotation(), 45);
  EXPECT_EQ(pic->color(), RgbaF(0, 1, 0, 1));
  const Attachment* tri = skin->attachment(0, "tri");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->type(), AttachmentType::Mesh);
  // Mesh vertices are positions and scale as well: 10 becomes 20.
  EXPECT_EQ(tri->vertices(), (std::vector<float>{0, 0, 20, 0, 0, 20}));
  EXPECT_EQ(tri->triangles(), (std::vector<uint16_t>{0, 1, 2}));
  // The mesh has 6 uv numbers, so plain vertices would also be 6. It has 17, and that difference
  // marks it as weighted. It is kept as Other and does not fail the parse.
  EXPECT_EQ(skin->attachment(0, "heavy")->type(), AttachmentType::Other);  // weighted
  EXPECT_EQ(skin->attachment(0, "box")->type(), AttachmentType::Other);
  // A lookup in one skin does not search the others.
  EXPECT_EQ(skin->attachment(1, "pic"), nullptr);  // slot b has it only in "red"
  ASSERT_NE(data->findSkin("red"), nullptr);
  EXPECT_NE(data->findSkin("red")->attachment(1, "pic"), nullptr);

  const Animation* walk = data->findAnimation("walk");
  ASSERT_NE(walk, nullptr);
  // The latest supported key is the attachment key at 0.75. The shear key at 9 and the event at 4
  // would otherwise stretch the animation.
  EXPECT_FLOAT_EQ(walk->duration(), 0.75f);  // unsupported keys do not count
  // Translate and scale each give a timeline; shear gives none.
  ASSERT_EQ(walk->boneTimelines().size(), 2u);
  const auto& translate = walk->boneTimelines()[0];
  EXPECT_EQ(translate.kind, BoneTimeline::Kind::Translate);
  // Translation is a distance, so 8 becomes 16. The scale key below keeps its 2.
  EXPECT_EQ(translate.keys[0].x, 16);
  EXPECT_EQ(translate.keys[0].curve, CurveType::Linear);  // Bezier is read as linear
  const auto& scale = walk->boneTimelines()[1];
  EXPECT_EQ(scale.keys[0].x, 2);
  // The scale key gives just x. A default of 0 for y would flatten the bone.
  EXPECT_EQ(scale.keys[0].y, 1);  // scale keys default to 1
  // The two keys stand in the document as 0.75 and then 0.5, so this also shows the sorting. at()
  // throws if the timeline is missing, where plain indexing would be undefined.
  const auto& att = walk->attachmentTimelines().at(0);
  ASSERT_EQ(att.keys.size(), 2u);
  EXPECT_EQ(att.keys[0].name, "tri");  // sorted by time
  // A null name is a key that hides the slot, which differs from having no key at all.
  EXPECT_FALSE(att.keys[1].visible);

  // Everything unsupported in one line for the file.
  EXPECT_EQ(log.count("ignored what the runtime does not support"), 1);
  // The list mixes top-level keys, timeline kinds and attachment types, which all have to reach
  // the same single log line.
  for (const char* what : {"\"ik\"", "\"events\"", "\"shear\"", "boundingbox", "weighted mesh"})
    EXPECT_TRUE(log.contains(what)) << what;
  // The "skeleton" header is not used for anything checked here, yet it must not be reported as
  // unsupported.
  EXPECT_FALSE(log.contains("\"skeleton\""));
  // No atlas: every drawable attachment is a placeholder, said once for the file.
  EXPECT_EQ(log.count("no atlas"), 1);
  // With an atlas, each missing region is named once.
  LogCapture missing;
  // Holds just "other", the path of "pic" in the default skin. The two regions it lacks are "tri"
  // and the "pic" of skin "red", which has no path and so looks for its own name.
  auto atlas = SkeletonAtlas::parse("p.png\nother\n  bounds: 0, 0, 2, 2\n", "p.atlas");
  ASSERT_TRUE(SkeletonData::parse(json, atlas.get(), 1, "walker2.json"));
  EXPECT_EQ(missing.count("is not in atlas"), 2);  // "other" is there, "heavy" is never drawn
  EXPECT_TRUE(missing.contains("region 'tri'"));
}

// Skins may be an array of named objects with an "attachments" member or an object keyed by skin
// name, and both must give the same result. "gold" has no attachments in either form and must
// still exist as an empty skin instead of being dropped.
TEST(SkeletonData, ArrayAndObjectSkinsAgree) {
  const char* arrayForm = R"({ "bones": [ { "name": "r" } ], "slots": [ { "name": "s", "bone": "r" } ],
      "skins": [ { "name": "default", "attachments": { "s": { "a": { "width": 4, "height": 2 } } } },
                 { "name": "gold" } ] })";
  const char* objectForm = R"({ "bones": [ { "name": "r" } ], "slots": [ { "name": "s", "bone": "r" } ],
      "skins": { "default": { "s": { "a": { "width": 4, "height": 2 } } }, "gold": { } } })";
  for (const char* json : {arrayForm, objectForm}) {
    auto data = SkeletonData::parse(json, nullptr, 1, "skins.json");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->skins().size(), 2u);
    ASSERT_NE(data->defaultSkin(), nullptr);
    // The width stays 4 at scale 1. The lookup goes by slot index, so both forms must also resolve
    // the slot name "s" to 0.
    EXPECT_EQ(data->defaultSkin()->attachment(0, "a")->width(), 4);
    ASSERT_NE(data->findSkin("gold"), nullptr);
    EXPECT_EQ(data->findSkin("gold")->size(), 0u);
  }
}

// A fault anywhere rejects the whole document, and the log names its place as a path such as
// bones[1] 'hand'. A parent must come earlier in the list, so each parent index is lower than the
// child's and bones can be handled in one forward pass. References to missing bones or slots are
// refused even when the timeline or skin entry under them is empty.
TEST(SkeletonData, MalformedDocumentsAreRejectedWithALogLine) {
  // Valid fragments shared by the rows, so that the part under test is the one thing wrong in each
  // document. They are std::string because two string literals cannot be joined with +.
  const std::string bones = R"("bones": [ { "name": "root" } ])";
  const std::string slot = R"("slots": [ { "name": "s", "bone": "root" } ])";
  // In the out-of-range mesh row, 4 uv numbers make 2 vertices, so the valid indices are 0 and 1
  // and the triangle's 2 is refused. In the duplicate row the second bone has an existing parent,
  // so that it fails for its name and not for being a second root.
  struct Case {
    const char* what;
    std::string json;
    // A part of the expected message, kept short where the wording does not matter and long where
    // the path to the fault does.
    const char* logged;
  } cases[] = {
      {"not JSON", "{ \"bones\": [", "line 1"},
      {"not an object", "[1, 2]", "expected an object"},
      {"no bones", "{}", "bones: missing"},
      {"empty bones", R"({ "bones": [] })", "needs a root bone"},
      {"bones not an array", R"({ "bones": { "name": "root" } })", "bones: expected an array"},
      {"bone not an object", R"({ "bones": [ 3 ] })", "bones[0]: expected an object"},
      {"bone without a name", R"({ "bones": [ { "x": 1 } ] })", "bones[0].name: missing"},
      {"bone name a number", R"({ "bones": [ { "name": 7 } ] })", "bones[0].name: expected a string"},
      {"duplicate bone", R"({ "bones": [ { "name": "a" }, { "name": "a", "parent": "a" } ] })", "already exists"},
      {"parent after child",
       R"({ "bones": [ { "name": "root" }, { "name": "hand", "parent": "arm" }, { "name": "arm", "parent": "root" } ] })",
       "bones[1] 'hand': parent 'arm' is not an earlier bone"},
      {"unknown parent", R"({ "bones": [ { "name": "root" }, { "name": "b", "parent": "zz" } ] })", "parent 'zz'"},
      {"second root", R"({ "bones": [ { "name": "root" }, { "name": "b" } ] })", "only the first bone"},
      {"x a string", R"({ "bones": [ { "name": "root", "x": "1" } ] })", "bones[0] 'root'.x: expected a number"},
      {"rotation a bool", R"({ "bones": [ { "name": "root", "rotation": true } ] })", ".rotation: expected a number"},
      {"slots not an array", "{" + bones + R"(, "slots": {} })", "slots: expected an array"},
      {"slot on a missing bone", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "leg" } ] })", "no bone 'leg'"},
      {"slot without a bone", "{" + bones + R"(, "slots": [ { "name": "s" } ] })", ".bone: missing"},
      {"slot colour too short", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "fff" } ] })",
       ".color: expected a colour"},
      {"slot colour not hex", "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "color": "gg0000ff" } ] })",
       ".color"},
      {"setup attachment a number",
       "{" + bones + R"(, "slots": [ { "name": "s", "bone": "root", "attachment": 1 } ] })", ".attachment"},
      {"skins a string", "{" + bones + "," + slot + R"(, "skins": "default" })", "skins: expected an array or an object"},
      {"skin for a missing slot", "{" + bones + "," + slot + R"(, "skins": { "default": { "t": {} } } })", "no slot 't'"},
      {"array skin without a name", "{" + bones + "," + slot + R"(, "skins": [ { "attachments": {} } ] })", ".name: missing"},
      {"attachment not an object", "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": [] } } } })",
       "skins.default.s.a: expected an object"},
      {"attachment width a string",
       "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": { "width": "9" } } } } })", ".width"},
      {"attachment type a number",
       "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": { "type": 1 } } } } })", ".type"},
      {"mesh without uvs",
       "{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "vertices": [] } } } } })",
       ".uvs: missing"},
      {"mesh uv a string",
       "{" + bones + "," + slot +
           R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": ["0"], "vertices": [0], "triangles": [] } } } } })",
       ".uvs: expected an array of numbers"},
      {"mesh triangle out of range",
       "{" + bones + "," + slot +
           R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0, 0, 1, 1], "vertices": [0, 0, 1, 1], "triangles": [0, 1, 2] } } } } })",
       "index out of range"},
      {"mesh triangles not a multiple of three",
       "{" + bones + "," + slot +
           R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0, 0], "vertices": [0, 0], "triangles": [0, 0] } } } } })",
       "multiple of three"},
      {"animations an array", "{" + bones + R"(, "animations": [] })", "animations: expected an object"},
      {"timeline of a missing bone",
       "{" + bones + R"(, "animations": { "a": { "bones": { "leg": { "rotate": [] } } } } })", "no bone 'leg'"},
      {"keys not an array",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": { "time": 1 } } } } } })",
       "expected an array of keys"},
      {"key not an object",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ 1 ] } } } } })", "expected key objects"},
      {"key time a string",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "time": "0" } ] } } } } })",
       "rotate[0].time: expected a number"},
      {"negative key time",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "scale": [ { "time": -1 } ] } } } } })", "negative"},
      {"curve an object",
       "{" + bones + R"(, "animations": { "a": { "bones": { "root": { "rotate": [ { "curve": {} } ] } } } } })", ".curve"},
      {"timeline of a missing slot",
       "{" + bones + R"(, "animations": { "a": { "slots": { "t": { "color": [] } } } } })", "no slot 't'"},
      {"attachment key name a number",
       "{" + bones + "," + slot + R"(, "animations": { "a": { "slots": { "s": { "attachment": [ { "name": 3 } ] } } } } })",
       "expected a string or null"},
      {"colour key not a colour",
       "{" + bones + "," + slot + R"(, "animations": { "a": { "slots": { "s": { "color": [ { "color": [1, 1, 1, 1] } ] } } } } })",
       "color[0].color"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each row, so a message from an earlier row cannot satisfy this one.
    LogCapture log;
    // The result must be null, not a partly filled object.
    EXPECT_FALSE(SkeletonData::parse(c.json, nullptr, 1, "bad.json"));
    // Prints the last captured line on a mismatch. back() on an empty vector is undefined, hence
    // the check.
    EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(nothing logged)" : log.lines().back());
  }
}

TEST(SkeletonData, LoadsFromAFileAndRefusesAMissingOneOrABadScale) {
  TempDir dir;
  // The temporary stream closes the file at the end of the statement, so the text is complete on
  // disk before load() opens it.
  std::ofstream(dir.path() + "loading.json") << kCurtainJson;
  Files::instance().setSearchPaths({dir.path()});
  LogCapture log;
  auto data = SkeletonData::load("loading.json", nullptr);
  ASSERT_TRUE(data);
  // The data keeps the name it was asked for, without the directory where the search found it.
  EXPECT_EQ(data->name(), "loading.json");
  EXPECT_FALSE(SkeletonData::load("absent.json", nullptr));
  EXPECT_TRUE(log.contains("absent.json"));
  // The same file loaded a moment ago, so the scale alone is the reason for these two refusals: it
  // has to be greater than zero.
  EXPECT_FALSE(SkeletonData::load("loading.json", nullptr, 0));
  EXPECT_FALSE(SkeletonData::load("loading.json", nullptr, -1));
  // Restores the shared Files object, since the temporary directory goes away with this test.
  Files::instance().reset();
}

}  // namespace
