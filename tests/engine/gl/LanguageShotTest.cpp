// One localised label re-rendered offscreen in each of the seven languages after a language
// change, in the font that language needs: real glyphs (CJK ones too), not boxes or nothing.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/gl/GlTestKit.h"
#include "engine/testing/BuildPaths.h"
#include "engine/platform/Files.h"
#include "engine/scene/ColorLayer.h"
#include "engine/text/Label.h"
#include "engine/testing/TempDir.h"
#include "framework/Localization.h"

using namespace engine;

namespace {

const char* kKey = "Apple Tree";  // a key of all seven files, a different text in each
constexpr float kFontSize = 32;
constexpr int kFrameW = 320, kFrameH = 128;
constexpr float kTopY = 88, kBottomY = 32;  // the localised label; the Latin-font twin
constexpr int kBand = 20;                   // half height of a label's row band



// The game's font names resolve through the search paths: the built content when the content
// step ran, else the Debian files the pipeline copies, linked under the game's names.
class GameFonts {
 public:
  GameFonts() {
    Files& files = Files::instance();
    std::string built = engine::builtContentDir();
    if (!built.empty() && files.exists(built + pro::gszFontCJK) && files.exists(built + pro::gszFontLatin)) {
      files.addSearchPath(built, /*front=*/true);
      source = built;
      return;
    }
    std::error_code error;
    std::filesystem::create_directories(dir_.path() + "merge/fonts", error);
    if (error) return;
    if (symlink("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", (dir_.path() + pro::gszFontCJK).c_str()) != 0 ||
        symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                (dir_.path() + pro::gszFontLatin).c_str()) != 0)
      return;
    files.addSearchPath(dir_.path(), /*front=*/true);
    source = "Debian fonts linked in " + dir_.path();
  }
  std::string source;

 private:
  TempDir dir_;
};

// Re-labels itself in the current language and its font, as the game's screens do.
class LocalisedLabel : public pro::ILocalized {
 public:
  explicit LocalisedLabel(Label* label) : label_(label) { pro::Localization::getInstance()->registerLocalized(this); }
  ~LocalisedLabel() { pro::Localization::getInstance()->unregisterLocalized(this); }
  void onLanguageChanged() override {
    ++changes;
    relabel();
  }
  void relabel() {
    auto* l10n = pro::Localization::getInstance();
    label_->setFont(FontSpec{l10n->getFontFile(), kFontSize});
    label_->setString(l10n->getString(kKey));
  }
  int changes = 0;

 private:
  Label* label_;
};

Rect worldTextRect(const Label* label) { return label->nodeToWorldTransform().applyRect(label->textRect()); }

// Lit (text) and unlit pixels inside a world rectangle, on the black background.
struct Ink {
  int lit = 0, total = 0;
};
Ink inkIn(const Image& shot, Rect r) {
  Ink ink;
  for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
      Rgba p = shot.pixel(x, shot.height - 1 - y);
      ++ink.total;
      if (p.r + p.g + p.b > 300) ++ink.lit;
    }
  return ink;
}

// The full-width band of rows around a label's centre line, as RGB bytes.
std::vector<uint8_t> band(const Image& shot, float centreY) {
  std::vector<uint8_t> out;
  for (int y = static_cast<int>(centreY) - kBand; y < static_cast<int>(centreY) + kBand; ++y)
    for (int x = 0; x < shot.width; ++x) {
      Rgba p = shot.pixel(x, shot.height - 1 - y);
      out.insert(out.end(), {p.r, p.g, p.b});
    }
  return out;
}

int differingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 8) ++n;
  return n;
}

std::unique_ptr<Harness> offscreen() {
  HarnessOptions o;
  o.backend = Backend::Offscreen;
  o.frameSize = {kFrameW, kFrameH};
  o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
  auto h = std::make_unique<Harness>(o);
  Director::instance().setDesignResolution(o.frameSize);
  return h;
}

}  // namespace

TEST(LanguageShot, ALabelReRendersInEachOfTheSevenLanguagesWithItsFont) {
  REQUIRE_GL();
  auto h = offscreen();
  GameFonts fonts;
  ASSERT_FALSE(fonts.source.empty()) << "no font files under the game's names";
  std::cout << "[ fonts    ] " << fonts.source << "\n";

  pro::Localization::destroyInstance();
  auto* l10n = pro::Localization::getInstance();
  l10n->init(pro::gLanguageCount, pro::gLanguageTypes, pro::gszLanguageFiles, new pro::XmlLocalFileLoader(), "");
  ASSERT_EQ(l10n->getCurrentIndex(), 0);  // the harness's device language is English

  auto* root = ColorLayer::create(Rgba(0, 0, 0, 255));
  Label* label = Label::createTtf("", FontSpec{l10n->getFontFile(), kFontSize});
  label->setPosition(Vec2(kFrameW / 2.f, kTopY));
  root->addChild(label);
  // The same text in the Latin font: what a CJK text would look like in the wrong font.
  Label* latin = Label::createTtf("", FontSpec{pro::gszFontLatin, kFontSize});
  latin->setPosition(Vec2(kFrameW / 2.f, kBottomY));
  root->addChild(latin);
  h->show(root);

  {
    LocalisedLabel localised(label);
    localised.relabel();
    std::vector<std::vector<uint8_t>> renders;
    std::set<std::string> texts;
    for (int i = 0; i < pro::gLanguageCount; ++i) {
      Language code = pro::gLanguageTypes[i];
      if (i != l10n->getCurrentIndex()) {
        ASSERT_TRUE(l10n->changeLanguage(i));
      }
      latin->setString(label->string());
      h->step();
      Image shot = h->screenshot();
      ASSERT_FALSE(shot.empty());
      std::string name = "LanguageShot_" + std::to_string(i) + "_" + languageCode(code);
      gltest::saveShot(shot, name);
      SCOPED_TRACE(name + " \"" + label->string() + "\"");

      const bool cjk = pro::Localization::isCJK(code);
      ASSERT_FALSE(label->string().empty());
      texts.insert(label->string());
      // The face the language needs was found, not the engine's fallback font.
      ASSERT_NE(label->fontFace(), nullptr);
      EXPECT_FALSE(label->fontFace()->isFallback()) << label->fontFace()->path();
      EXPECT_EQ(label->font().file, cjk ? pro::gszFontCJK : pro::gszFontLatin);

      // Glyphs inside the label's rectangle: ink, with gaps between the strokes.
      Rect r = worldTextRect(label);
      Ink ink = inkIn(shot, r);
      ASSERT_GT(ink.total, 0);
      double coverage = static_cast<double>(ink.lit) / ink.total;
      EXPECT_GT(coverage, 0.05) << ink.lit << " of " << ink.total;
      EXPECT_LT(coverage, 0.6) << ink.lit << " of " << ink.total;
      // Nothing drawn outside the two labels' rows.
      EXPECT_EQ(inkIn(shot, Rect(0, kTopY + kBand + 4, kFrameW, kFrameH)).lit, 0);

      std::vector<uint8_t> top = band(shot, kTopY), bottom = band(shot, kBottomY);
      int diff = differingBytes(top, bottom);
      if (cjk) {
        // The CJK face draws other shapes than the Latin one does for the same code points.
        EXPECT_GT(diff, 600) << "the CJK text looks as it does in the Latin font";
      } else {
        EXPECT_EQ(diff, 0) << "a Latin language uses the Latin font";
      }
      renders.push_back(std::move(top));
    }
    EXPECT_EQ(localised.changes, pro::gLanguageCount - 1);  // told once per change
    EXPECT_EQ(texts.size(), static_cast<size_t>(pro::gLanguageCount));
    for (size_t a = 0; a < renders.size(); ++a)
      for (size_t b = a + 1; b < renders.size(); ++b)
        EXPECT_GT(differingBytes(renders[a], renders[b]), 100) << "languages " << a << " and " << b;
  }
  pro::Localization::destroyInstance();
}

// The premise of the check above: a font without CJK glyphs draws every CJK code point as the
// same box, so two different texts of equal length look alike; the CJK face tells them apart.
TEST(LanguageShot, CjkTextIsDrawnAsDistinctGlyphsNotBoxes) {
  REQUIRE_GL();
  auto h = offscreen();
  GameFonts fonts;
  ASSERT_FALSE(fonts.source.empty());

  const std::string a = "苹果树", b = "사과나";  // three code points each
  auto* root = ColorLayer::create(Rgba(0, 0, 0, 255));
  Label* label = Label::createTtf(a, FontSpec{pro::gszFontCJK, kFontSize});
  label->setPosition(Vec2(kFrameW / 2.f, kTopY));
  root->addChild(label);
  h->show(root);

  auto render = [&](const std::string& text, const char* font, const std::string& name) {
    label->setFont(FontSpec{font, kFontSize});
    label->setString(text);
    h->step();
    Image shot = h->screenshot();
    gltest::saveShot(shot, name);
    EXPECT_FALSE(label->fontFace()->isFallback()) << font;
    return band(shot, kTopY);
  };
  std::vector<uint8_t> cjkA = render(a, pro::gszFontCJK, "LanguageShot_boxes_cjk_a");
  std::vector<uint8_t> cjkB = render(b, pro::gszFontCJK, "LanguageShot_boxes_cjk_b");
  std::vector<uint8_t> latinA = render(a, pro::gszFontLatin, "LanguageShot_boxes_latin_a");
  std::vector<uint8_t> latinB = render(b, pro::gszFontLatin, "LanguageShot_boxes_latin_b");

  EXPECT_EQ(differingBytes(latinA, latinB), 0) << "the Latin font was expected to draw boxes only";
  EXPECT_GT(differingBytes(cjkA, cjkB), 600);
  EXPECT_GT(differingBytes(cjkA, latinA), 600);
  EXPECT_GT(differingBytes(cjkB, latinB), 600);
}

namespace {

// Width in pixels from the leftmost to the rightmost inked column of a label's row band.
int inkWidth(const Image& shot, float centreY) {
  int first = -1, last = -1;
  for (int x = 0; x < shot.width; ++x)
    for (int y = static_cast<int>(centreY) - kBand; y < static_cast<int>(centreY) + kBand; ++y) {
      Rgba p = shot.pixel(x, shot.height - 1 - y);
      if (p.r + p.g + p.b > 60) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return first < 0 ? 0 : last - first + 1;
}

}  // namespace

// Every language's text is drawn whole: followed by no-break spaces (room to spare, no ink;
// the layout trims only plain blanks) the text must not come out wider than alone, as it
// does when the last glyph is cut off at the label's edge.
TEST(LanguageShot, EveryLanguagesTextIsDrawnWhole) {
  REQUIRE_GL();
  auto h = offscreen();
  GameFonts fonts;
  ASSERT_FALSE(fonts.source.empty());
  pro::Localization::destroyInstance();
  auto* l10n = pro::Localization::getInstance();
  l10n->init(pro::gLanguageCount, pro::gLanguageTypes, pro::gszLanguageFiles, new pro::XmlLocalFileLoader(), "");

  auto* root = ColorLayer::create(Rgba(0, 0, 0, 255));
  Label* label = Label::createTtf("", FontSpec{l10n->getFontFile(), kFontSize});
  label->setPosition(Vec2(kFrameW / 2.f, kTopY));
  root->addChild(label);
  h->show(root);

  for (int i = 0; i < pro::gLanguageCount; ++i) {
    if (i != l10n->getCurrentIndex()) {
      ASSERT_TRUE(l10n->changeLanguage(i));
    }
    std::string text = l10n->getString(kKey);
    SCOPED_TRACE(languageCode(pro::gLanguageTypes[i]) + " \"" + text + "\"");
    label->setFont(FontSpec{l10n->getFontFile(), kFontSize});
    label->setString(text);
    h->step();
    float width = label->textRect().size.width;
    int alone = inkWidth(h->screenshot(), kTopY);
    label->setString(text + "\u00a0\u00a0\u00a0\u00a0");
    h->step();
    ASSERT_GT(label->textRect().size.width, width + 40) << "the blanks must widen the label";
    Image padded = h->screenshot();
    gltest::saveShot(padded, "LanguageShot_whole_" + languageCode(pro::gLanguageTypes[i]));
    int room = inkWidth(padded, kTopY);
    ASSERT_GT(room, 0);
    EXPECT_GE(alone, room - 1) << "the text is cut off: " << alone << " px of ink wide, " << room
                               << " px with room to spare";
  }
  pro::Localization::destroyInstance();
}
