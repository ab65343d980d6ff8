// The story's speech popups: who speaks, the slide from their edge, the one button that
// closes them, and a chain of speeches opened one after another by their close listeners.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "merge/dialogs/DialogLeftDialog.h"
#include "merge/dialogs/DialogRightDialog.h"

using namespace dialogtest;

namespace {

class SpeechTest : public DialogTest {
 protected:
  SpeechDialog* open(bool left, int speaker, const char* key,
                     std::function<void(int)> onClose = nullptr) {
    if (left) return DialogLeftDialog::show(scene, speaker, key, std::move(onClose));
    return DialogRightDialog::show(scene, speaker, key, std::move(onClose));
  }
};

}  // namespace

TEST_F(SpeechTest, TheSpeakerNamesAndTheSlideFromEachEdge) {
  struct Case {
    bool left;
    int speaker;
    const char* name;
  } cases[] = {{true, 0, "Witch"}, {false, 0, "Witch"}, {true, 3, gAnimalItemNames[2]},
               {false, 11, gAnimalItemNames[10]}};
  pro::Localization* loc = pro::Localization::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left ? "left " : "right ") + c.name);
    SpeechDialog* d = open(c.left, c.speaker, "Hello");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "name")->string(), loc->getString(c.name));
    EXPECT_FALSE(d->_mask->isVisible());
    // Starts a screen's width outside its edge and is in place after 0.25 s.
    EXPECT_FLOAT_EQ(d->position().x, c.left ? -1280.0f : 1280.0f);
    h.advance(0.1);
    EXPECT_NE(d->position().x, 0.0f);
    h.advance(0.2);
    EXPECT_FLOAT_EQ(d->position().x, 0.0f);
    tap(d, "btn_click");
    h.advance(0.3);
    EXPECT_FALSE(onScene(d));
  }
  EXPECT_EQ(open(true, 12, "Hello"), nullptr) << "no twelfth animal";
}

TEST_F(SpeechTest, TheBackKeyAndTouchesBesideItLeaveItOpen) {
  int closes = 0;
  SpeechDialog* d = open(true, 2, "Hello", [&](int) { ++closes; });
  ASSERT_NE(d, nullptr);
  settle();
  h.key(engine::KeyCode::Back);
  h.tap(engine::Vec2(640, 700));  // the top of the screen, above the speech
  h.advance(0.5);
  EXPECT_TRUE(onScene(d));
  EXPECT_FALSE(d->isClosing());
  tap(d, "btn_click");
  h.advance(0.3);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(closes, 1);
}

TEST_F(SpeechTest, AChainOfThreeOpensInOrderOneLinePerTap) {
  std::vector<std::string> shown;
  std::vector<engine::RefPtr<SpeechDialog>> dialogs;  // held, so no address is reused
  // Each close opens the next line; the earlier one has left the scene by then.
  std::function<void(int)> next[3];
  const char* lines[] = {"Line one", "Line two", "Line three"};
  auto openLine = [&](int i) {
    SpeechDialog* d = open(i % 2 == 0, i + 1, lines[i], next[i]);
    ASSERT_NE(d, nullptr);
    for (const auto& earlier : dialogs) EXPECT_FALSE(onScene(earlier.get())) << "line " << i;
    dialogs.emplace_back(d);
    shown.push_back(lines[i]);
  };
  next[0] = [&](int) { openLine(1); };
  next[1] = [&](int) { openLine(2); };
  openLine(0);
  for (int i = 0; i < 3; ++i) {
    settle();
    ASSERT_EQ(dialogs.size(), static_cast<size_t>(i + 1));
    tap(dialogs[i].get(), "btn_click");
    tap(dialogs[i].get(), "btn_click");  // a quick second tap moves nothing on
    h.advance(0.3);
    EXPECT_EQ(shown.size(), static_cast<size_t>(i < 2 ? i + 2 : 3)) << "after tap " << i;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Line one", "Line two", "Line three"}));
  for (const auto& d : dialogs) EXPECT_FALSE(onScene(d.get()));
}
