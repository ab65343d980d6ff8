// The first run's script on the scene's side (the story, the help pages, the speeches and
// the orders of each step) and the speeches told outside it: the witch reaching a new region,
// an animal freed, a castle completed. A chain is a list of speeches, each opened by the
// close of the one before; what follows the last runs once it closes.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "framework/ProMath.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/HelpDialog.h"
#include "merge/scene/MergeGameScene.h"
#include "merge/scene/MergeStoryLayer.h"

namespace {

// Drives the first run from the number in _data->tutorialStep. showTutorial runs the scene's part
// of the step and then the board's; a step that passes advance on raises the number once its
// speeches and order notice have closed, which enters showTutorial again. Steps without advance
// leave the number alone when their dialogs close. Speeches are chained through close listeners,
// so these functions return while the talk is still on screen.
constexpr int kStoryZ = 104;
// Speaker numbers share one range: the witch is 0 and an animal speaks under its chain number, so
// cagedAnimal or animal can be passed as a speaker unchanged.
constexpr int kWitch = 0;
constexpr int kAlpaca = 1;  // the animal freed in the tutorial
constexpr int kLastAnimal = 10;  // above it no cage is left for the witch's taunt

// One speech: its side of the screen, who says it and its text. key is a bare pointer that must
// outlive the whole chain; the string literals used here do.
struct Line {
  bool left;
  int speaker;
  const char* key;
};
using Lines = std::vector<Line>;

// Speaks the lines from `at`; then runs once the last has closed.
void speak(MergeGameScene* scene, std::shared_ptr<const Lines> lines, size_t at,
           std::function<void()> then) {
  // Reached with an empty list, or from the close of the last speech. With four lines and a then,
  // closing the line at index 3 calls speak with at = 4, and then runs here.
  if (at >= lines->size()) {
    if (then) then();
    return;
  }
  const Line& l = (*lines)[at];
  std::function<void(int)> next;
  // After the last line with no then, next stays empty and the dialog gets no listener from the
  // chain. The lambda holds the shared list by value, which keeps the lines alive between one
  // close and the next opening.
  if (at + 1 < lines->size() || then)
    next = [scene, lines, at, then](int) { speak(scene, lines, at + 1, then); };
  if (l.left)
    scene->showDialogLeftDlg(l.speaker, l.key, std::move(next));
  else
    scene->showDialogRightDlg(l.speaker, l.key, std::move(next));
}

// The entry for a braced list: it moves the lines into shared storage, since the caller's list is
// gone long before the last dialog closes.
void speak(MergeGameScene* scene, Lines lines, std::function<void()> then = nullptr) {
  speak(scene, std::make_shared<const Lines>(std::move(lines)), 0, std::move(then));
}

// random(n) is 0 for the first lines in turn, else the coin picks one of the last two.
const char* pick(std::initializer_list<std::pair<int, const char*>> firsts, const char* heads,
                 const char* tails) {
  for (const auto& f : firsts)
    if (pro::Math::random(f.first) == 0) return f.second;
  return pro::Math::random() ? heads : tails;
}

// Hands out a fixed order with its notice; `then` runs once the notice has closed. With all
// three slots taken there is no notice to wait for, so the script goes straight on.
void dealOrder(MergeGameScene* scene, const MergeTask& order, std::function<void()> then) {
  const int slot = TaskManager::getInstance()->generateNewTask(order);
  if (slot < 0) {
    engine::log::info("merge scene: every order slot is taken; order %d skipped",
                      static_cast<int>(order.type));
    if (then) then();
    return;
  }
  // Saved before the notice opens, so keeping the order does not depend on the player closing it.
  TaskManager::getInstance()->save();
  std::function<void(int)> closed;
  // Adapts then to a close listener by dropping the int that the dialog passes.
  if (then) closed = [then](int) { then(); };
  scene->showNewTaskDlg(slot, std::move(closed));
}

}  // namespace

void MergeGameScene::showTutorial() {
  hideTutorialArrow();
  const int step = _data->tutorialStep;
  engine::log::info("merge scene: tutorial step %d", step);
  runTutorialStep(step);
  // Runs as soon as the scene's part has returned, which is usually while its speech or help page
  // is still open, not after it has closed.
  if (_board) _board->processTutorial();
}

void MergeGameScene::runTutorialStep(int step) {
  // Moves on by exactly one, so the script follows the numeric order of the TutorialStep values.
  // Going through showTutorial lets both the scene and the board act on the new step. It is copied
  // into the callbacks, because this call has returned by the time they run.
  auto advance = [this] {
    _data->tutorialStep += 1;
    showTutorial();
  };
  switch (step) {
    case TutorialStep::Story: {
      MergeStoryLayer* story = MergeStoryLayer::create();
      // The layer's init fails when its scene file or its button cannot be found. The step number
      // then stays at Story.
      if (!story) {
        engine::log::error("merge scene: the story cannot be shown");
        return;
      }
      // The layer calls this just before it removes itself, so the next step begins while the
      // story is still a child of the scene.
      story->setEndCallback(advance);
      addChild(story, kStoryZ);
      return;
    }
    case TutorialStep::MergeHelp:
    case TutorialStep::AdventureHelp:
    case TutorialStep::UnlockHelp:
      // The step number doubles as the page to show. Nothing here advances when the page closes.
      if (!HelpDialog::show(this, step)) engine::log::error("merge scene: no help page %d", step);
      return;
    case TutorialStep::AnimalThanks:
      speak(this, {{false, kAlpaca, "Thank you for saving me."}}, [this, advance] {
        // Placed between the two chains so that the witch moves after the thanks has closed and
        // before her first line.
        if (_board) _board->moveWitch(2);
        speak(this,
              {{true, kWitch, "It was you who opened this cage? It is not where you should be."},
               {false, kAlpaca, "Evil witch, where did you imprison my friends?"},
               {true, kWitch,
                "They're trapped in the cages with my magic. You want find them? Defeat me first."},
               {false, kAlpaca, "Can you feed me some pumpkins? I can help you defeat the witch."}},
              [this, advance] {
                // Third link in the row: the thanks, the quarrel, then the order. advance waits
                // for the notice to close, or runs at once if no slot was free.
                dealOrder(this,
                          MergeTask(TASK_ID::GET_CROP, MergeKind(MergeItemType::Tree, 1, 4), 1),
                          advance);
              });
      });
      return;
    case TutorialStep::TreeHint:
      speak(this, {{false, kAlpaca,
                    "You're awesome! You've made a pumpkin patch! Click it and get the food!"}});
      return;
    case TutorialStep::CollectFood:
      speak(this, {{false, kAlpaca, "Click to collect all pumpkins!"}});
      return;
    case TutorialStep::FeedTask:
      // Here the order comes first and the speech follows its notice; no advance is passed, so the
      // step number stays as it is.
      dealOrder(this, MergeTask(TASK_ID::FEED_ANIMALS, MergeKind(MergeItemType::Animal, 1, 0), 1),
                [this] {
                  speak(this, {{false, kAlpaca,
                                "You've collected enough pumpkins. Feed me, and I'll give you a "
                                "magic ball."}});
                });
      return;
    case TutorialStep::AttackWitch:
      speak(this, {{false, kAlpaca, "Click the magic ball and attack the witch!"}});
      return;
    case TutorialStep::WitchRetreat:
      speak(this,
            {{true, kWitch, "It hurts a lot. I'll let you go this time."},
             {false, kAlpaca,
              "You are so amazing! The witch left two magic wands when she ran away!"}},
            [this, advance] {
              // The same pattern as AnimalThanks: the speeches close, the order is dealt, and only
              // then does the step advance.
              dealOrder(this,
                        MergeTask(TASK_ID::USE_WANDS, MergeKind(MergeItemType::Resource, 1, 1), 2),
                        advance);
            });
      return;
    case TutorialStep::CleanGrass:
      speak(this, {{false, kAlpaca,
                    "There seems to be something hidden in the grass. Use magic wands to clean."}});
      return;
    case TutorialStep::CleanHelp: {
      HelpDialog* page = HelpDialog::show(this, step);
      if (!page) {
        engine::log::error("merge scene: no help page %d", step);
        return;
      }
      // This page's close must lead to the speech and the order below and to nothing else, so the
      // listeners it came with are removed before ours is added. The other help pages keep theirs.
      page->_closeListeners.clear();
      page->addCloseListener([this, advance](int) {
        speak(this,
              {{false, kAlpaca,
                "Wow, you found beautiful violets! Get more flowers and see what you can make!"}},
              [this, advance] {
                dealOrder(this,
                          MergeTask(TASK_ID::MAKE_BUILDINGS, MergeKind(MergeItemType::House, 1, 2), 5),
                          advance);
              });
      });
      return;
    }
    case TutorialStep::Done:
      // showTutorial may be entered again at Done. The flag is tested first and set before any
      // order is dealt, so the closing orders are handed out once.
      if (_data->firstTutorialEnded) return;
      _data->setFirstTutorialEnded();
      engine::log::info("merge scene: the first-run tutorial has ended");
      refresh();
      // With no then to wait for, the loop below deals its orders straight away, without waiting
      // for this notice to close.
      dealOrder(this, MergeTask(TASK_ID::OPEN_CHESTS, MergeKind(MergeItemType::Box, 0, 1), 2),
                nullptr);
      // Until every slot holds one; a slot the dealer leaves empty ends it too, or it
      // would be dealt into forever.
      for (int i = 0; i < gTaskSlotCount; ++i) {
        TaskManager* tasks = TaskManager::getInstance();
        const int slot = tasks->generateNewTask();
        // A negative slot means all are taken. Starting from three empty slots, the chest order
        // fills one, two passes fill the others and the third pass stops here.
        if (slot < 0 || !tasks->tasks[slot].isValid()) break;
        showNewTaskDlg(slot, nullptr);
      }
      return;
    default:
      return;  // the board's side only
  }
}

void MergeGameScene::showNewRegionDialogs(int region, bool cageFound, int cagedAnimal,
                                          bool castleFound, int /*castleChain*/) {
  engine::log::info("merge scene: new region %d", region);
  // A cage takes precedence: every case below returns, so when a region holds both a cage and a
  // castle only the cage is talked about. Animals 4, 3 and 2 have scripts of their own and the
  // rest share the default one.
  if (cageFound) {
    switch (cagedAnimal) {
      case 4:
        speak(this,
              {{true, 4, "Hey, hey! I'm here. Let me out!"},
               {false, kAlpaca,
                "Do you see the squirrel? There are half of the acorns in the forest storing in "
                "her hole."},
               {true, 4, "My friends, find the magic hammer and I'll be out of here."}});
        return;
      case 3:
        speak(this,
              {{false, 3, "A few more days in this cage, then I almost forget how to fly."},
               {true, kAlpaca, "You'd better stay in the cage a little longer. The sky is mine."},
               {false, kAlpaca,
                "Please find magic wings by all means, which is the key to dispel the magic."}});
        return;
      case 2:
        speak(this,
              {{false, 2, "H...e...l...p...m...e!"},
               {true, kAlpaca, "Stop it, my friend. We get it. You don't need to continue."},
               {false, kAlpaca,
                "There is a bottle of Potion.It's just what we need to release the magic cage. "
                "Find more!"}});
        return;
      default: {
        // The two picks are independent, so the witch's three lines and the animal's three give
        // nine openings.
        const char* witch = pick({{3, "Why am I always escaping?"}},
                                 "It's so cold now. Don't you need a rest?", "Don't be so rude!");
        const char* caged =
            pick({{3, "Help! The witch is coming to me. Save me out of here."}},
                 "How narrow this cage is! I can't breathe!",
                 "If you came here a little bit later, the witch would take me away as her pet.");
        speak(this, {{true, kWitch, witch},
                     {false, cagedAnimal, caged},
                     {true, kAlpaca, "Don't be scared. We've beaten the witch many times."},
                     {false, cagedAnimal,
                      "How brave you guys are! I'm gonna join your team after I'm free out of "
                      "here."}});
        return;
      }
    }
  }
  if (!castleFound) {
    speak(this, {{true, kWitch, "Stop! Maybe we can be friends."},
                 {false, kAlpaca, "Don't listen to the witch. We win victory after victory."},
                 {true, kWitch, "You can not always win. You shall be waiting for my revenge."}});
    return;
  }
  // The coin chooses between two whole scripts, so lines of one are not mixed with the other.
  if (pro::Math::random()) {
    speak(this,
          {{true, kWitch, "If I didn't lose my magic wands, I would never run away."},
           {false, kAlpaca, "Look! There is a building spelt by magic! Keep playing to dispel it."},
           {true, kAlpaca,
            "This magic building can increase the destructive force of magic balls. Keep merging!"}});
  } else {
    speak(this,
          {{false, kAlpaca, "Wonderful! You get one chance to win from the start!"},
           {true, kWitch, "The road is blocked by trees and grass. Can you catch up with me?"},
           {false, kAlpaca,
            "There is a magic building hidden in the woods.Try to clean the obstacles."}});
  }
}

void MergeGameScene::showAnimalUnlockDialogs(int animal) {
  // The number is used as a speaker and to draw an earlier friend, so one that is not a chain is
  // turned away first.
  if (!isMergeChain(animal)) return;
  const char* thanks = pick({{5, "Thank you...for...saving...me."},
                             {4, "Bravo! You save one more friend once again."},
                             {3, "Oh freedom! Even the air is so sweet."}},
                            "We should celebrate. Maybe I can sing a song and dance for you guys.",
                            "Yo ho! Prison life is finally over. Happy days are coming.");
  // A friend freed before this one.
  const int friendOf = 1 + pro::Math::random(animal - 1);
  const char* together =
      "As long as we work closely together, the evil witch will definitely be driven away.";
  Lines lines{{false, animal, thanks}};
  // Animal 10 still gets the taunt and a chain of three speeches; animal 11 gets two, the thanks
  // and the friend's answer.
  if (animal <= kLastAnimal)
    lines.push_back({true, kWitch, "Don't be so happy! Your friends are still in my cages."});
  // The friend is drawn from the numbers below this animal's: for animal 5 it is one of 1 to 4, so
  // an animal does not answer itself.
  lines.push_back({false, friendOf, together});
  speak(this, std::move(lines));
}

void MergeGameScene::showCastleUnlockDialogs(int chain) {
  if (!isMergeChain(chain)) return;
  // A single speech, told by the animal with the castle's own chain number. The 5, 4, 3 draw again
  // gives all five lines the same chance.
  speak(this, {{false, chain,
                pick({{5, "With...this villa, I...will...have a...sweeter dream."},
                      {4, "What a big house. There is certainly a space for me. Count me"},
                      {3, "I used to sleep in a tree. Now in this palace, I feel like I'm dreaming."}},
                     "The house is quite big enough to store acorns.",
                     "Only such a building can be worthy of me. (I deserve such a nice building)")}});
}
