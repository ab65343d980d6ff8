// The settings and the language list over the merge scene: the switches against the sound
// manager's stored state, the language boxes against the localisation, both dialogs
// re-labelled at once, and the back key taking the top one first.
#include "merge/dialogs/LanguageDialog.h"
#include "merge/dialogs/SettingDialog.h"

#include "DialogFixture.h"
#include "framework/SoundManager.h"

namespace {

using dialogtest::DialogTest;

class SettingDialogTest : public DialogTest {
 protected:
  SettingDialog* open() {
    SettingDialog* d = SettingDialog::create();
    EXPECT_TRUE(d && d->initWithDialog(scene));
    scene->showDialog(d);
    settle();
    return d;
  }
  static LanguageDialog* languageOf(engine::Node* settings) {
    for (const auto& c : settings->children())
      if (auto* l = dynamic_cast<LanguageDialog*>(c.get())) return l;
    return nullptr;
  }
  LanguageDialog* openLanguages(SettingDialog* s) {
    tap(s, "btn");
    settle();
    return languageOf(s);
  }
  engine::ui::CheckBox* box(engine::Node* l, int i) {
    return dynamic_cast<engine::ui::CheckBox*>(find(l, std::to_string(i + 1).c_str()));
  }
  // The ticked boxes, by language index.
  std::vector<int> ticked(engine::Node* l) {
    std::vector<int> out;
    for (int i = 0; i < pro::gLanguageCount; ++i)
      if (box(l, i) && box(l, i)->isSelected()) out.push_back(i);
    return out;
  }
  bool offShown(engine::Node* d, const char* button) {
    return find(find(d, button), "disable")->isVisible();
  }
};

TEST_F(SettingDialogTest, TheSettingBarButtonOpensIt) {
  engine::Node* bar = scene->getSettingBar().node();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->isVisible());
  tap(bar, "btn_setting");
  settle();
  bool found = false;
  for (const auto& c : scene->children()) found = found || dynamic_cast<SettingDialog*>(c.get());
  EXPECT_TRUE(found);
}

// Each switch, pressed twice, comes back; "disable" follows the stored switch, also in a
// dialog opened afterwards.
TEST_F(SettingDialogTest, SwitchesFollowTheStoredState) {
  struct Case {
    const char* button;
    bool (*isOn)();
  } cases[] = {{"btn_music", &pro::SoundManager::isBgMusicOn},
               {"btn_sound", &pro::SoundManager::isEffectsOn}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    SettingDialog* d = open();
    const bool first = c.isOn();
    EXPECT_EQ(offShown(d, c.button), !first);
    tap(d, c.button);
    EXPECT_EQ(c.isOn(), !first);
    EXPECT_EQ(offShown(d, c.button), first);
    d->close();
    settle();
    SettingDialog* again = open();
    EXPECT_EQ(offShown(again, c.button), first) << "reopened with the switch off";
    tap(again, c.button);
    EXPECT_EQ(c.isOn(), first);
    EXPECT_EQ(offShown(again, c.button), !first);
    again->close();
    settle();
  }
}

TEST_F(SettingDialogTest, TheCurrentLanguageChangesNothing) {
  SettingDialog* s = open();
  LanguageDialog* l = openLanguages(s);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->localZOrder(), 1);
  EXPECT_EQ(ticked(l), std::vector<int>{0});
  const std::string title = text(s, "title")->string();
  tap(l, "1");  // English, already current: the tap unticks it
  EXPECT_EQ(pro::Localization::getInstance()->getCurrentIndex(), 0);
  EXPECT_EQ(ticked(l), std::vector<int>{0});
  EXPECT_EQ(text(s, "title")->string(), title);
}

// Japanese re-labels both open dialogs at once: the settings in the CJK font, the list's
// names in Japanese in the file's font (the list sets none).
TEST_F(SettingDialogTest, JapaneseRelabelsBothDialogsAtOnce) {
  SettingDialog* s = open();
  LanguageDialog* l = openLanguages(s);
  ASSERT_NE(l, nullptr);
  engine::ui::Text* english = text(box(l, 0), "label");
  const std::string listFont = english->fontFile();
  const std::string englishName = english->string();
  EXPECT_EQ(text(s, "title")->fontFile(), pro::gszFontLatin);

  tap(l, "2");
  pro::Localization* loc = pro::Localization::getInstance();
  ASSERT_EQ(loc->getCurrentIndex(), 1);
  EXPECT_EQ(ticked(l), std::vector<int>{1});
  EXPECT_EQ(text(s, "title")->string(), loc->getString("Setting"));
  EXPECT_EQ(text(s, "title")->fontFile(), pro::gszFontCJK);
  EXPECT_EQ(text(find(s, "btn"), "label")->string(), loc->getString("language"));
  EXPECT_EQ(text(find(find(s, "btn_music"), "disable"), "Text_1")->string(), loc->getString("Off"));
  EXPECT_EQ(english->string(), loc->getString("English"));
  EXPECT_NE(english->string(), englishName);
  EXPECT_EQ(english->fontFile(), listFont);
  EXPECT_EQ(listFont, pro::gszFontCJK) << "the names need the CJK glyphs";
}

TEST_F(SettingDialogTest, BackKeyClosesTheLanguageListFirst) {
  SettingDialog* s = open();
  LanguageDialog* l = openLanguages(s);
  ASSERT_NE(l, nullptr);
  h.key(engine::KeyCode::Back);
  settle();
  EXPECT_EQ(languageOf(s), nullptr);
  EXPECT_TRUE(onScene(s));
  h.key(engine::KeyCode::Back);
  settle();
  EXPECT_FALSE(onScene(s));
}

}  // namespace
