// The first run's script on the scene's side, on the packaged island and scene files: what
// each step opens, the speech chains and their orders (also with every order slot taken),
// the random lines of the freed-animal, castle and new-region speeches under seeded draws,
// the intro story and the help pages.
#include <set>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "engine/events/Touch.h"
#include "framework/ProMath.h"
#include "merge/dialogs/DialogLeftDialog.h"
#include "merge/dialogs/DialogRightDialog.h"
#include "merge/dialogs/HelpDialog.h"
#include "merge/scene/MergeStoryLayer.h"

using namespace dialogtest;

namespace {

// One speech as the player sees it. Equality takes side, speaker name and text together, so
// comparing two vectors of these checks the order, the sides and the wording of a whole chain at
// once.
struct Said {
  bool left;
  std::string name;
  std::string line;
  bool operator==(const Said& o) const { return left == o.left && name == o.name && line == o.line; }
};
// Found by the test library through the type's own namespace, so a failed comparison prints
// readable lines such as "L name: text" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Said& s) {
  return os << (s.left ? "L " : "R ") << s.name << ": " << s.line;
}

class TutorialScriptTest : public DialogTest {
 protected:
  // The flag is cleared before any test body runs, so the steps play as in a first run. The board
  // may come back null, which is why tests that use it assert it first.
  TutorialScriptTest() {
    data->firstTutorialEnded = false;
    board = scene->getBoard();
  }

  // Speaker 0 is the witch; an animal n counts from 1 and reads entry n - 1 of the table, so
  // animal 1 takes entry 0. The result is localized, because it is compared with the text on the
  // dialog's label.
  std::string nameOf(int speaker) const {
    return pro::Localization::getInstance()->getString(speaker == 0 ? "Witch"
                                                                    : gAnimalItemNames[speaker - 1]);
  }
  // Builds the expected speech. The key is the English sentence itself, passed through the same
  // localization lookup, so the expectation does not depend on the language in use.
  Said says(bool left, int speaker, const char* key) const {
    return {left, nameOf(speaker), pro::Localization::getInstance()->getString(key)};
  }
  // Looks at the scene's direct children and matches by dynamic type, so asking for the base
  // SpeechDialog finds left and right speeches alike. Nodes nested deeper are not seen.
  template <class T>
  std::vector<T*> onTop() const {
    std::vector<T*> out;
    for (const auto& c : scene->children())
      if (auto* d = dynamic_cast<T*>(c.get())) out.push_back(d);
    return out;
  }
  // The speech waiting for its button, or null.
  SpeechDialog* speech() const {
    // A dialog on its way out can still be a child of the scene while the next one is already up,
    // so closing ones are passed over.
    for (SpeechDialog* d : onTop<SpeechDialog>())
      if (!d->isClosing()) return d;
    return nullptr;
  }
  // The side comes from the dialog's class, not from its position: whatever is not a
  // DialogLeftDialog counts as right.
  Said said(SpeechDialog* d) const {
    return {dynamic_cast<DialogLeftDialog*>(d) != nullptr, text(d, "name")->string(),
            text(d, "saying")->string()};
  }
  // Reads the speeches one after another through their buttons, until none follows.
  std::vector<Said> listen() {
    std::vector<Said> out;
    // The bound keeps a chain that repeats itself from hanging the test. The longest chain
    // expected here has five speeches, so a runaway one returns ten and fails the caller's
    // comparison.
    for (int i = 0; i < 10; ++i) {
      settle();
      SpeechDialog* d = speech();
      if (!d) break;
      out.push_back(said(d));
      // The line is read before the tap, since the tap dismisses the dialog. The time after it
      // lets the close get under way before the next look.
      tap(d, "btn_click");
      h.advance(0.3);
    }
    return out;
  }
  // Takes everything the script left on the scene away, and the orders.
  void clear() {
    // Walks a copy, because removing a node changes the child list being iterated. The copied
    // references also keep the removed nodes alive until the loop is over.
    for (const auto& c : std::vector<engine::RefPtr<engine::Node>>(scene->children().begin(),
                                                                   scene->children().end()))
      if (dynamic_cast<pro::Popup*>(c.get()) || dynamic_cast<MergeStoryLayer*>(c.get()))
        c->removeFromParent(true);
    h.step();
    // Orders and notices are wiped after the frame above, so anything that frame still adds goes
    // too, and index 0 means the first notice of the next run. firstTutorialEnded and the tutorial
    // step are left as they are.
    for (MergeTask& t : tasks->tasks) t.clear();
    scene->notices.clear();
    scene->noticeClosers.clear();
  }
  // Sets the step directly and starts it, so a step can be tested without playing the ones before
  // it.
  void run(int step) {
    data->tutorialStep = step;
    scene->showTutorial();
  }
  // Stands in for the player dismissing notice i by calling its stored callback. The asserts leave
  // just this helper, not the calling test, so a missing closer shows up as a failure here and the
  // test goes on.
  void closeNotice(size_t i) {
    ASSERT_LT(i, scene->noticeClosers.size());
    ASSERT_TRUE(scene->noticeClosers[i]);
    scene->noticeClosers[i](0);
  }
  // The gold order is of a type none of the tutorial chains deals, so a later look at the types
  // tells whether a slot was overwritten.
  void fillSlots() {
    for (MergeTask& t : tasks->tasks)
      t = MergeTask(TASK_ID::COLLECT_GOLD, MergeKind(MergeItemType::Gold, 0, 1), 100);
  }
  // Whether a finger on the item's cell picks it (not taken by what lies over the board).
  bool picks(const MergeItem* item) {
    // Lets callers pass the result of a search straight in: a missing item counts as not picked.
    if (!item) return false;
    const engine::Vec2 cell = board->getCellWorldPos(item->row, item->col);
    engine::Vec2 at = cell;
    // Later hits overwrite earlier ones, so the lowest offset that still selects the item wins. If
    // 50 and 35 hit but 20 and 0 do not, the finger goes 35 above the cell's position; with no hit
    // at all it stays on that position.
    for (float dy : {50.0f, 35.0f, 20.0f, 0.0f})  // a point of its picture clear of the rows in front
      if (board->getSelectedItem(engine::Touch::at(cell + engine::Vec2(0, dy)), false, false) == item)
        at = cell + engine::Vec2(0, dy);
    // The search above asks the board directly and so ignores what lies over it. This touch goes
    // through the normal input path, where a page on top could take it, and touchTarget shows
    // whether it arrived.
    h.touchDown(1, at);
    h.step();
    const bool picked = board->touchTarget == item;
    // Cancelled rather than lifted, so the check does not finish as a tap on the item. The result
    // was read beforehand because ending the touch may reset the target.
    h.touchCancel(1);
    h.step();
    return picked;
  }
  const MergeItem* firstOf(MergeItemType t) const {
    const MergeItem* found = nullptr;
    board->getUnlockedCellsAndItems(
        [&](MergeCell*, MergeItem* it) {
          // The guard on found keeps the first match even if the walk goes on after it.
          if (!found && it && it->kind.type == t) found = it;
          return false;
        },
        nullptr, nullptr);
    return found;
  }

  MergeBoard* board = nullptr;
};

}  // namespace

// Starts each step on its own from a cleared scene and checks what opens at that moment. Only the
// first line of a speech chain is looked at here; the rest is left to the chain tests.
TEST_F(TutorialScriptTest, EachStepOpensItsStoryPageOrSpeech) {
  ASSERT_NE(board, nullptr);
  // Food on the island, so the food steps wait for the player.
  ASSERT_NE(board->addNewItem(38, 8, MergeKind(MergeItemType::Food, 1, 0)), nullptr);
  // The columns after opens matter only where they apply: z for anything that opens, speaker and
  // key for the two speech kinds. Rows with "nothing" carry zeros that are not compared.
  struct Case {
    int step;
    const char* opens;  // story, help, left, right or nothing
    int z;
    int speaker;
    const char* key;
  } cases[] = {
      {TutorialStep::Story, "story", 104, 0, nullptr},
      {TutorialStep::MergeHelp, "help", 100, 0, nullptr},
      {TutorialStep::AdventureHelp, "help", 100, 0, nullptr},
      {TutorialStep::UnlockHelp, "help", 100, 0, nullptr},
      {TutorialStep::AnimalThanks, "right", 100, 1, "Thank you for saving me."},
      {TutorialStep::MergeHint1, "nothing", 0, 0, nullptr},
      {TutorialStep::MergeHint2, "nothing", 0, 0, nullptr},
      {TutorialStep::MergeHint3, "nothing", 0, 0, nullptr},
      {TutorialStep::TreeHint, "right", 100, 1,
       "You're awesome! You've made a pumpkin patch! Click it and get the food!"},
      {TutorialStep::CollectFood, "right", 100, 1, "Click to collect all pumpkins!"},
      {TutorialStep::CollectAllFood, "nothing", 0, 0, nullptr},
      {TutorialStep::Feeding, "nothing", 0, 0, nullptr},
      {TutorialStep::AttackWitch, "right", 100, 1, "Click the magic ball and attack the witch!"},
      {TutorialStep::WitchRetreat, "left", 100, 0, "It hurts a lot. I'll let you go this time."},
      {TutorialStep::CleanGrass, "right", 100, 1,
       "There seems to be something hidden in the grass. Use magic wands to clean."},
      {TutorialStep::CleanHelp, "help", 100, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // Without this the previous row's dialog would still be counted.
    clear();
    run(c.step);
    const std::string opens = c.opens;
    // All three kinds are counted on every row, so an extra dialog fails as well as a missing one.
    // A "help" row, for instance, needs 0 stories, 1 page and 0 speeches.
    EXPECT_EQ(onTop<MergeStoryLayer>().size(), opens == "story" ? 1u : 0u);
    EXPECT_EQ(onTop<HelpDialog>().size(), opens == "help" ? 1u : 0u);
    EXPECT_EQ(onTop<SpeechDialog>().size(), opens == "left" || opens == "right" ? 1u : 0u);
    EXPECT_TRUE(scene->notices.empty());
    EXPECT_EQ(data->tutorialStep, c.step) << "nothing moved on by itself";
    if (opens == "story") {
      EXPECT_EQ(onTop<MergeStoryLayer>()[0]->localZOrder(), c.z);
    } else if (opens == "help") {
      // The static pointer has to name the very page found on the scene, since the checks below go
      // through it.
      ASSERT_EQ(HelpDialog::_instance, onTop<HelpDialog>()[0]);
      EXPECT_EQ(HelpDialog::_instance->getStep(), c.step);
      EXPECT_EQ(HelpDialog::_instance->localZOrder(), c.z);
      EXPECT_FALSE(HelpDialog::_instance->_mask->isVisible());
      EXPECT_FLOAT_EQ(HelpDialog::_instance->scale(), 1.0f) << "shown at once, not grown";
    } else if (opens != "nothing") {
      SpeechDialog* d = onTop<SpeechDialog>()[0];
      EXPECT_EQ(d->localZOrder(), c.z);
      EXPECT_EQ(said(d), says(opens == "left", c.speaker, c.key));
    }
  }
  // The table's last row leaves a help page open, so this removal is what exercises the reset of
  // the static pointer.
  clear();
  EXPECT_EQ(HelpDialog::_instance, nullptr) << "a page taken away forgets itself";

  // Step 11 deals the feeding order; its notice's close brings the animal's line.
  run(TutorialStep::FeedTask);
  ASSERT_EQ(scene->notices.size(), 1u);
  // A notice holds the index of its order's slot, so the order is looked up through it instead of
  // assuming slot 0.
  const MergeTask& feed = tasks->tasks[scene->notices[0]];
  EXPECT_EQ(feed.type, TASK_ID::FEED_ANIMALS);
  EXPECT_EQ(feed.kind, MergeKind(MergeItemType::Animal, 1, 0));
  EXPECT_EQ(feed.target, 1);
  EXPECT_EQ(speech(), nullptr) << "the line waits for the notice";
  closeNotice(0);
  EXPECT_EQ(listen(), (std::vector<Said>{says(false, 1, "You've collected enough pumpkins. Feed me, "
                                                        "and I'll give you a magic ball.")}));
  EXPECT_EQ(data->tutorialStep, TutorialStep::FeedTask) << "the animal's dialog moves it on";
}

// Runs the last step twice. clear() does not touch firstTutorialEnded, so the second run sees the
// flag set by the first, and that is what must stop the orders from being dealt again.
TEST_F(TutorialScriptTest, TheLastStepEndsTheFirstRunOnceAndDealsTheOrders) {
  clear();
  run(TutorialStep::Done);
  EXPECT_TRUE(data->firstTutorialEnded);
  EXPECT_TRUE(scene->getPlayButton()->isVisible());
  // clear() emptied the slots, so the three orders land in slots 0, 1 and 2 and are announced in
  // that order.
  ASSERT_EQ(scene->notices, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(tasks->tasks[0].type, TASK_ID::OPEN_CHESTS);
  EXPECT_EQ(tasks->tasks[0].kind, MergeKind(MergeItemType::Box, 0, 1));
  EXPECT_EQ(tasks->tasks[0].target, 2);
  // Only the first order's content is fixed here; the other two just have to be valid.
  EXPECT_TRUE(tasks->tasks[1].isValid() && tasks->tasks[2].isValid());

  // Every later start: nothing is dealt.
  clear();
  run(TutorialStep::Done);
  EXPECT_TRUE(scene->notices.empty());
  EXPECT_EQ(tasks->getValidTaskCount(), 0);
}

// Plays three chains through to their orders. In each, the step must move when the order's notice
// is closed, not when the last speech is read.
TEST_F(TutorialScriptTest, TheChainsSpeakInTurnAndTheirOrdersMoveTheStepOn) {
  ASSERT_NE(board, nullptr);
  clear();
  run(TutorialStep::AnimalThanks);
  EXPECT_EQ(listen(),
            (std::vector<Said>{
                says(false, 1, "Thank you for saving me."),
                says(true, 0, "It was you who opened this cage? It is not where you should be."),
                says(false, 1, "Evil witch, where did you imprison my friends?"),
                says(true, 0,
                     "They're trapped in the cages with my magic. You want find them? Defeat me first."),
                says(false, 1, "Can you feed me some pumpkins? I can help you defeat the witch.")}));
  ASSERT_EQ(scene->notices.size(), 1u);
  EXPECT_EQ(tasks->tasks[scene->notices[0]].type, TASK_ID::GET_CROP);
  EXPECT_EQ(tasks->tasks[scene->notices[0]].kind, MergeKind(MergeItemType::Tree, 1, 4));
  // Still the old step although all five speeches are gone: the open notice holds it back.
  EXPECT_EQ(data->tutorialStep, TutorialStep::AnimalThanks);
  closeNotice(0);
  EXPECT_EQ(data->tutorialStep, TutorialStep::MergeHint1);

  clear();
  run(TutorialStep::WitchRetreat);
  EXPECT_EQ(listen(), (std::vector<Said>{says(true, 0, "It hurts a lot. I'll let you go this time."),
                                         says(false, 1, "You are so amazing! The witch left two "
                                                        "magic wands when she ran away!")}));
  ASSERT_EQ(scene->notices.size(), 1u);
  EXPECT_EQ(tasks->tasks[scene->notices[0]].type, TASK_ID::USE_WANDS);
  EXPECT_EQ(tasks->tasks[scene->notices[0]].target, 2);
  // Closing the notice can start the next step's own speech; the clear() that follows removes it
  // before the next chain is played.
  closeNotice(0);
  EXPECT_EQ(data->tutorialStep, TutorialStep::CleanGrass);

  // Page 16's Continue: the page goes, the violets line, the buildings order, then the end.
  clear();
  run(TutorialStep::CleanHelp);
  // The raw pointer is good for the tap only. Afterwards the page may be freed, so the checks go
  // through the static pointer and the child list.
  HelpDialog* page = HelpDialog::_instance;
  ASSERT_NE(page, nullptr);
  tap(page, "btn");
  h.advance(0.2);
  EXPECT_EQ(HelpDialog::_instance, nullptr);
  EXPECT_TRUE(onTop<HelpDialog>().empty());
  EXPECT_EQ(listen(), (std::vector<Said>{says(false, 1, "Wow, you found beautiful violets! Get more "
                                                        "flowers and see what you can make!")}));
  ASSERT_EQ(scene->notices.size(), 1u);
  const MergeTask& houses = tasks->tasks[scene->notices[0]];
  EXPECT_EQ(houses.type, TASK_ID::MAKE_BUILDINGS);
  EXPECT_EQ(houses.kind, MergeKind(MergeItemType::House, 1, 2));
  EXPECT_EQ(houses.target, 5);
  // Checked on both sides of the close, to pin the end of the first run to the closing of this
  // notice and not to the speech before it.
  EXPECT_FALSE(data->firstTutorialEnded);
  closeNotice(0);
  EXPECT_EQ(data->tutorialStep, TutorialStep::Done);
  EXPECT_TRUE(data->firstTutorialEnded);
}

// With no free slot there is no notice whose closing could carry the script on, so the chain
// itself has to. Otherwise the player would be stuck at that step.
TEST_F(TutorialScriptTest, WithEveryOrderSlotTakenTheChainsGoOnWithoutTheirOrders) {
  ASSERT_NE(board, nullptr);
  struct Case {
    // AnimalThanks gives 5 because MergeHint1, where it ends, opens no speech. WitchRetreat gives
    // its own 2 plus the one line of CleanGrass. FeedTask speaks its line without waiting for a
    // notice and stays on its step.
    int step;
    int speeches;
    int then;  // the step after the chain
  } cases[] = {{TutorialStep::AnimalThanks, 5, TutorialStep::MergeHint1},
               {TutorialStep::WitchRetreat, 2 + 1, TutorialStep::CleanGrass},
               {TutorialStep::FeedTask, 1, TutorialStep::FeedTask}};
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    clear();
    // Has to come after clear(), which empties the slots.
    fillSlots();
    run(c.step);
    // Step 14's chain runs on into step 15's own line.
    EXPECT_EQ(static_cast<int>(listen().size()), c.speeches);
    EXPECT_TRUE(scene->notices.empty());
    EXPECT_EQ(data->tutorialStep, c.then);
    // Shows that the waiting orders were left alone, not replaced to make room.
    for (const MergeTask& t : tasks->tasks) EXPECT_EQ(t.type, TASK_ID::COLLECT_GOLD);
  }
}

TEST_F(TutorialScriptTest, TheFreedAnimalsLinesAndTheirFriend) {
  // Only the text is kept, as the speaker changes with the animal under test. The speaker 1 passed
  // in has no bearing on the comparison.
  const std::set<std::string> thanks = {
      says(false, 1, "Thank you...for...saving...me.").line,
      says(false, 1, "Bravo! You save one more friend once again.").line,
      says(false, 1, "Oh freedom! Even the air is so sweet.").line,
      says(false, 1, "We should celebrate. Maybe I can sing a song and dance for you guys.").line,
      says(false, 1, "Yo ho! Prison life is finally over. Happy days are coming.").line};
  const Said taunt = says(true, 0, "Don't be so happy! Your friends are still in my cages.");
  const char* together =
      "As long as we work closely together, the evil witch will definitely be driven away.";
  // Animal 2 has a single earlier friend, so its closing speaker is certain; 5 has four to draw
  // from; 11 is the case without the taunt.
  for (int animal : {2, 5, 11}) {
    std::set<std::string> firsts;
    // The seeds are fixed, so the run is repeatable, and twenty draws are expected to bring up all
    // five thanks.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("animal " + std::to_string(animal) + " seed " + std::to_string(seed));
      clear();
      pro::Math::seed(seed);
      scene->showAnimalUnlockDialogs(animal);
      const std::vector<Said> lines = listen();
      ASSERT_EQ(lines.size(), animal == 11 ? 2u : 3u) << "the eleventh skips the taunt";
      EXPECT_EQ(lines[0].name, nameOf(animal));
      EXPECT_FALSE(lines[0].left);
      EXPECT_EQ(thanks.count(lines[0].line), 1u) << lines[0];
      firsts.insert(lines[0].line);
      if (animal != 11) {
        EXPECT_EQ(lines[1], taunt);
      }
      // Taken from the back because the chain has two or three lines. Its text is fixed but its
      // speaker is drawn, so the two are checked apart.
      const Said& last = lines.back();
      EXPECT_EQ(last.line, says(false, 1, together).line);
      bool earlier = false;
      // The friend must have a lower number than the freed animal: for animal 5 one of 1 to 4, not
      // 5 itself.
      for (int f = 1; f < animal; ++f) earlier = earlier || last.name == nameOf(f);
      EXPECT_TRUE(earlier) << last;
      if (animal == 2) {
        EXPECT_EQ(last.name, nameOf(1));
      }
    }
    EXPECT_EQ(firsts, thanks) << "every line comes up for animal " << animal;
  }
  // The same draws say the same.
  clear();
  pro::Math::seed(9);
  scene->showAnimalUnlockDialogs(7);
  const std::vector<Said> once = listen();
  // Seeding again restarts the draws, so the thanks and the friend must both repeat. No clear() is
  // needed between the runs, as listen() has already tapped the first chain away.
  pro::Math::seed(9);
  scene->showAnimalUnlockDialogs(7);
  EXPECT_EQ(listen(), once);
}

TEST_F(TutorialScriptTest, TheCastlesLineAndTheNewRegionsSpeeches) {
  std::set<std::string> castle;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    clear();
    pro::Math::seed(seed);
    scene->showCastleUnlockDialogs(3);
    const std::vector<Said> lines = listen();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, nameOf(3));
    castle.insert(lines[0].line);
  }
  // Exactly five: fewer would mean a line these seeds do not reach, more a line that was added.
  EXPECT_EQ(castle.size(), 5u);

  // Animal 4's cage: always these three, castle or not, whatever the draws.
  const std::vector<Said> squirrel = {
      says(true, 4, "Hey, hey! I'm here. Let me out!"),
      says(false, 1,
           "Do you see the squirrel? There are half of the acorns in the forest storing in her hole."),
      says(true, 4, "My friends, find the magic hammer and I'll be out of here.")};
  // Four seeds with the castle flag off and on make eight runs, which must all give the same three
  // speeches.
  for (uint32_t seed : {1u, 2u, 3u, 4u})
    for (bool castleFound : {false, true}) {
      clear();
      pro::Math::seed(seed);
      scene->showNewRegionDialogs(4, true, 4, castleFound, 2);
      EXPECT_EQ(listen(), squirrel) << "seed " << seed;
    }

  // Another caged animal: the witch and the animal each pick a line; two fixed lines close.
  std::set<std::string> witch, caged;
  for (uint32_t seed = 1; seed <= 15; ++seed) {
    clear();
    pro::Math::seed(seed);
    scene->showNewRegionDialogs(5, true, 6, false, 0);
    const std::vector<Said> lines = listen();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name, nameOf(0));
    EXPECT_EQ(lines[1].name, nameOf(6));
    EXPECT_EQ(lines[2], says(true, 1, "Don't be scared. We've beaten the witch many times."));
    EXPECT_EQ(lines[3], says(false, 6, "How brave you guys are! I'm gonna join your team after "
                                       "I'm free out of here."));
    witch.insert(lines[0].line);
    caged.insert(lines[1].line);
  }
  // Three variants for each speaker have to turn up within the fifteen seeds.
  EXPECT_EQ(witch.size(), 3u);
  EXPECT_EQ(caged.size(), 3u);

  // No cage, no castle: the witch's challenge.
  clear();
  scene->showNewRegionDialogs(3, false, 0, false, 0);
  EXPECT_EQ(listen(),
            (std::vector<Said>{
                says(true, 0, "Stop! Maybe we can be friends."),
                says(false, 1, "Don't listen to the witch. We win victory after victory."),
                says(true, 0, "You can not always win. You shall be waiting for my revenge.")}));
  // A castle: one of two stories.
  std::set<std::string> openers;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    clear();
    pro::Math::seed(seed);
    scene->showNewRegionDialogs(3, false, 0, true, 2);
    const std::vector<Said> lines = listen();
    ASSERT_EQ(lines.size(), 3u);
    openers.insert(lines[0].line);
  }
  EXPECT_EQ(openers,
            (std::set<std::string>{
                says(true, 0, "If I didn't lose my magic wands, I would never run away.").line,
                says(false, 1, "Wonderful! You get one chance to win from the start!").line}));
}

// Drives the story layer alone, without the tutorial script, to check that it moves by its button,
// holds input back from what lies below, and ends once.
TEST_F(TutorialScriptTest, TheStoryMovesOnByItsButtonAndLeavesWhenItsEndHasPlayed) {
  clear();
  int ended = 0;
  MergeStoryLayer* story = MergeStoryLayer::create();
  ASSERT_NE(story, nullptr);
  // Observes the layer without keeping it alive, so it can show at the end that the layer was
  // really freed. The raw story pointer must not be used after that point.
  engine::WeakPtr<MergeStoryLayer> alive(story);
  story->setEndCallback([&] { ++ended; });
  scene->addChild(story, 104);
  // Under it: a popup that any touch or the back key would close.
  pro::Popup* below = pro::Popup::create();
  // Both ways of closing are switched on, so any touch or back key that slips past the story would
  // close this popup and show up in the checks.
  below->_backKeyClose = true;
  below->_touchClose = true;
  scene->showDialog(below);
  h.step();
  EXPECT_EQ(story->getStep(), 1);
  pro::Localization* loc = pro::Localization::getInstance();
  EXPECT_EQ(story->getCaption()->string(),
            loc->getString("Once upon a time, there are a group of happy animals living on a "
                           "beautiful island."));

  h.tap(engine::Vec2(20, 700));  // beside the button
  h.key(engine::KeyCode::Back);
  h.advance(0.5);
  EXPECT_FALSE(below->isClosing());
  EXPECT_EQ(story->getStep(), 1);

  const char* captions[] = {
      "One day, an evil witch found this paradise.",
      "The witch took the animals away and trapped them in magic cages. Please help them get free!"};
  // The story starts at step 1, so tap i leads to step 2 + i and caption i: the first tap to step
  // 2, the second to step 3.
  for (int i = 0; i < 2; ++i) {
    tap(story, "btn_click");
    EXPECT_EQ(story->getStep(), 2 + i);
    EXPECT_EQ(story->getCaption()->string(), loc->getString(captions[i]));
  }
  h.advance(1.2);  // step 3 has played: its loops run
  // The animation is checked only if the layer has a spine; the steps and captions are tested
  // either way.
  if (skel::Spine* spine = story->getSpine()) {
    auto entry = spine->getState()->current(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->animationName(), "5end1");
  }
  tap(story, "btn_click");
  EXPECT_EQ(story->getStep(), MergeStoryLayer::kLastStep);
  // Input during the closing animation must neither move the step nor fire the callback again; the
  // count of exactly 1 below confirms the latter.
  tap(story, "btn_click");  // during "end"
  h.tap(engine::Vec2(20, 700));
  EXPECT_EQ(story->getStep(), MergeStoryLayer::kLastStep);
  EXPECT_EQ(ended, 0) << "the end waits for the closing animation";
  EXPECT_EQ(story->parent(), scene);
  h.advance(0.8);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(alive.lock()) << "gone with its animation";
  // Asked again at the end, because the story also took touches while its closing animation was
  // playing.
  EXPECT_FALSE(below->isClosing());
}

// Joins the pieces through the script itself: the end of the story has to set the next step and
// open its page without a further call to run().
TEST_F(TutorialScriptTest, TheFirstRunOpensWithTheStoryThenThePages) {
  ASSERT_NE(board, nullptr);
  clear();
  run(TutorialStep::Story);
  ASSERT_EQ(onTop<MergeStoryLayer>().size(), 1u);
  MergeStoryLayer* story = onTop<MergeStoryLayer>()[0];
  h.step();
  // Three taps go from step 1 through 2 and 3 into the closing animation, and the second after
  // them lets it finish.
  for (int i = 0; i < 3; ++i) tap(story, "btn_click");
  h.advance(1);
  EXPECT_TRUE(onTop<MergeStoryLayer>().empty());
  EXPECT_EQ(data->tutorialStep, TutorialStep::MergeHelp);
  ASSERT_NE(HelpDialog::_instance, nullptr);
  EXPECT_EQ(HelpDialog::_instance->getStep(), TutorialStep::MergeHelp);

  // Page 1 over the board: the key under the hand can be taken.
  const MergeItem* key = board->getItem(38, 7);
  ASSERT_NE(key, nullptr);
  // The page is still open here, so this passes only if it lets the touch through to the board.
  EXPECT_TRUE(picks(key));
  HelpDialog::_instance->close();  // as the board does once the top key is made
  h.step();
  EXPECT_EQ(HelpDialog::_instance, nullptr);

  // Page 2 goes at its Continue and page 3 is up at once, letting the keys be tapped.
  clear();
  run(TutorialStep::AdventureHelp);
  ASSERT_NE(HelpDialog::_instance, nullptr);
  // Held weakly because Continue may free the page. In the tap below, the reference made by lock()
  // lasts until the end of that statement, so the page cannot vanish during the call.
  engine::WeakPtr<HelpDialog> page2(HelpDialog::_instance);
  tap(page2.lock().get(), "btn");
  h.advance(0.2);
  // Either outcome counts as gone: the page is freed, or something still holds it but it is off
  // the scene.
  EXPECT_TRUE(!page2.lock() || page2.lock()->parent() == nullptr) << "gone at once";
  EXPECT_EQ(data->tutorialStep, TutorialStep::UnlockHelp);
  ASSERT_NE(HelpDialog::_instance, nullptr);
  EXPECT_EQ(HelpDialog::_instance->getStep(), TutorialStep::UnlockHelp);
  // If the island had no such item in its unlocked cells, firstOf() would give null and this would
  // fail rather than pass unnoticed.
  EXPECT_TRUE(picks(firstOf(MergeItemType::Unlock)));
}
