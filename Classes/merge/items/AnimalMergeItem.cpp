/*
 * Runs an animal's feeding cycle from two saved numbers, kind.extra and kind.timer. startFeeding
 * stores the option and zeroes the timer, onUpdate counts seconds until getState reports Ready,
 * and emitResults pays and zeroes both, which begins the rest. The tip is not derived on its own:
 * each change of state has to call showStatusTip, which also sets the tap's action. The tutorial
 * shortens the digestion and holds back the rest countdown.
 */
#include "merge/items/AnimalMergeItem.h"

#include "Static/Spine.h"
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/scenefile/Timeline.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/ItemPanels.h"
#include "merge/scene/MergeGameScene.h"

const char* const gAnimalSpineNames[gMergeChainCount] = {
    "Koala", "parrot",     "Baboon",    "Alpaca", "panda",  "Flamingo",
    "penguin", "Polar bear", "chimpanzee", "Butterfly", "Unicorn"};
const float gAnimalSpineScales[gMergeChainCount] = {0.15f, 0.15f, 0.15f, 0.15f, 0.15f, 0.15f,
                                                    0.15f, 0.15f, 0.15f, 0.12f, 0.107f};

namespace {

// A saved board may hold any number: reads stay inside the tables.
int chainRow(int32_t index) {
  // Chains count from 1 and rows from 0: chain 3 reads row 2, while 0 or a negative reads row 0
  // and 40 reads the last row.
  return index < 1 ? 0 : (index > gMergeChainCount ? gMergeChainCount - 1 : index - 1);
}

int tutorialStep() { return MergeGameData::getInstance()->tutorialStep; }
bool tutorialOver() { return tutorialStep() > TutorialStep::CleanHelp; }

}  // namespace

void AnimalMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  // An animal shows only its skeleton.
  if (image) {
    image->removeFromParent();
    // The base class may have made this picture; the pointer is cleared because the removed node
    // may no longer exist.
    image = nullptr;
  }
  timeline = nullptr;
  const int row = chainRow(kind.index);
  skeleton = skel::Spine::create(gAnimalSpineNames[row]);
  if (skeleton) {
    skeleton->setScale(gAnimalSpineScales[row]);
    skeleton->setPosition(engine::Vec2(0, -20));
    addChild(skeleton, 0);
    playBody("idle");
  }
  statusTip = nullptr;
  feedingInProgress = false;
  feedChoice = -1;
}

void AnimalMergeItem::playBody(const char* name) {
  if (skeleton) skeleton->setAnimation(0, name, true);
}

const AnimalParam& AnimalMergeItem::getParam() const { return gAnimalParams[chainRow(kind.index)]; }

// Extra 3 selects option 2. In a row of two options extra 5 is held to option 1, and extra 0 gives
// option 0, so the result can be read even when nothing is being digested.
const AnimalFeedParam& AnimalMergeItem::getFeedParam() const {
  const AnimalParam& p = getParam();
  int o = kind.extra - 1;
  if (o >= p.optionCount) o = p.optionCount - 1;
  return p.options[o < 0 ? 0 : o];
}

// The timer has two meanings: seconds digested while extra is above 0, seconds rested while it is
// 0. A timer equal to the duration is already Ready.
AnimalMergeItem::State AnimalMergeItem::getState() const {
  if (kind.extra == 0) return State::Hungry;
  return kind.timer < getFeedParam().duration ? State::Eating : State::Ready;
}

bool AnimalMergeItem::isFull() const { return kind.timer < kRestTime && tutorialOver(); }

int AnimalMergeItem::getRemainTime() const {
  const int left = getFeedParam().duration - kind.timer;
  return left > 0 ? left : 0;
}

// The draw is kept in feedChoice, so repeated calls agree until emitResults clears it.
int AnimalMergeItem::getFeedIndex() {
  if (kind.extra > 0) return kind.extra - 1;
  if (feedChoice != -1) return feedChoice;
  const AnimalParam& p = getParam();
  MergeGameData* data = MergeGameData::getInstance();
  int weights[10] = {};
  for (int i = 0; i < p.optionCount && i < 10; ++i) {
    const AnimalFeedParam& o = p.options[i];
    bool unlocked = true;
    for (int f = 0; f < o.foodCount && f < 3; ++f)
      if (!data->isItemUnlocked(MergeKind(MergeItemType::Food, o.foods[f].index, 0))) unlocked = false;
    // A locked option weighs 0. Among unlocked ones more foods weigh slightly more: one food gives
    // 8, three give 10.
    weights[i] = unlocked ? o.foodCount + 7 : 0;
  }
  feedChoice = pro::Math::random(p.optionCount, weights, 0);
  return feedChoice;
}

// If the option needs 2 of its first food and 3 of its second and the player holds 2 and 1, the
// second is returned. With nothing lacking it is the first food, and an option without foods gives
// 0. Food indexes start at 1, the stock count's at 0.
int AnimalMergeItem::getStatusFoodType() {
  const int option = getFeedIndex();
  const AnimalParam& p = getParam();
  const AnimalFeedParam& o = p.options[option >= 0 && option < p.optionCount ? option : 0];
  if (o.foodCount < 1) return 0;
  MergeGameData* data = MergeGameData::getInstance();
  for (int f = 0; f < o.foodCount && f < 3; ++f)
    if (data->getFoodCount(o.foods[f].index - 1) < o.foods[f].count) return o.foods[f].index;
  return o.foods[0].index;
}

// A feeding under way gets its tip back in whatever state the saved timer gives; a resting animal
// starts with its tip hidden.
void AnimalMergeItem::onStartLife() {
  MergeItem::onStartLife();
  if (kind.extra > 0)
    showStatusTip(getState(), true);
  else
    showStatusTip(State::Hungry, kind.timer >= kRestTime);
}

// Returns true only when whole seconds were counted. The tests run left to right, so a finished
// timer takes no more seconds, and neither does the rest while the tutorial runs.
bool AnimalMergeItem::onUpdate(float dt) {
  if (kind.extra > 0) {
    if (kind.timer >= getFeedParam().duration || takeWholeSeconds(dt) == 0) return false;
    showStatusTip(getState(), true);
    return true;
  }
  if (kind.timer >= kRestTime || !tutorialOver() || takeWholeSeconds(dt) == 0) return false;
  // The second look at the timer catches the update in which the rest runs out, so the hungry tip
  // appears right then.
  if (kind.timer >= kRestTime) showStatusTip(State::Hungry, true);
  return true;
}

void AnimalMergeItem::showStatusTip(State state, bool show) {
  if (!show) {
    if (statusTip) statusTip->setVisible(false);
    return;
  }
  if (!showTip(statusTip)) return;
  switch (state) {
    case State::Hungry:
      statusTip->setIcon(MergeKind(MergeItemType::Food, getStatusFoodType(), 0));
      statusTip->clickCallback = [this] { openFeedDlg(); };
      break;
    case State::Eating:
      statusTip->showWaiting();
      statusTip->clickCallback = [this] { openFeedDlg(); };
      break;
    case State::Ready: {
      const AnimalFeedParam& o = getFeedParam();
      statusTip->setIcon(o.resultCount > 0 ? o.results[0] : MergeKind());
      statusTip->clickCallback = [this] {
        // Handing out results may drop the last other reference to this animal; keep holds it
        // until the board has been saved.
        engine::RefPtr<AnimalMergeItem> keep(this);
        statusTip->setVisible(false);
        emitResults();
        if (board) board->saveState(false);
      };
      // startFeeding left the body in its feed animation, and becoming ready is what ends it.
      playBody("idle");
      break;
    }
  }
}

// True means results were handed out. A hungry, resting or eating animal opens the dialog instead
// and gives false.
bool AnimalMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  if (kind.extra > 0 && getState() == State::Ready) {
    if (statusTip) statusTip->setVisible(false);
    emitResults();
    return true;
  }
  openFeedDlg();
  return false;
}

void AnimalMergeItem::openFeedDlg() {
  MergeGameScene* scene = sceneOfItem(this);
  if (scene) scene->showAnimalFeedDlg(kind.index);
  MergeGameData* data = MergeGameData::getInstance();
  if (data->tutorialStep == TutorialStep::FeedTask) {
    // The step moves on before showTutorial is called, so the tutorial is shown for Feeding and a
    // second tap does not advance it again.
    data->tutorialStep = TutorialStep::Feeding;
    if (scene) scene->showTutorial();
  }
}

void AnimalMergeItem::showFeedDlg() { openFeedDlg(); }

void AnimalMergeItem::startFeeding(int option) {
  const AnimalParam& p = getParam();
  if (option < 0 || option >= p.optionCount) option = 0;
  // Stored one higher because 0 means no feeding: option 2 becomes 3. An option outside the row
  // has already become 0.
  kind.extra = option + 1;
  kind.timer = 0;
  // Drops the part of a second left over from resting, so the digestion starts from a full zero.
  timeFraction = 0;
  showStatusTip(State::Eating, true);
  if (board) board->saveState(false);
  playBody("feed");
  feedingInProgress = false;
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onFeedAnimal(kind.index);
  // This has to follow the feed animation, since the Ready tip sets the body back to idle.
  if (tutorialStep() == TutorialStep::Feeding) {
    // The tutorial's feeding finishes at once.
    kind.timer = getFeedParam().duration;
    showStatusTip(State::Ready, true);
    if (board) board->saveState(false);
  }
}

// Setting the timer to the full duration is enough to make getState answer Ready.
void AnimalMergeItem::forceResult() {
  if (kind.extra == 0) return;  // nothing digests
  kind.timer = getFeedParam().duration;
  showStatusTip(State::Ready, true);
  if (board) board->saveState(false);
}

// Does not ask whether the digestion is over, so an unfinished feeding pays in full. A hungry
// animal pays nothing, but the board is still saved.
void AnimalMergeItem::forceEmit() {
  if (statusTip) statusTip->setVisible(false);
  emitResults();
  if (board) board->saveState(false);
}

void AnimalMergeItem::emitResults() {
  if (kind.extra == 0) return;  // nothing to collect
  engine::RefPtr<AnimalMergeItem> keep(this);
  // Must be read before extra is zeroed, because the option is found through it.
  const AnimalFeedParam o = getFeedParam();
  pro::List<MergeKind> list;
  for (int i = 0; i < o.resultCount && i < 5; ++i) list.add(o.results[i]);
  emitNewItems(list, false, nullptr);
  if (board) board->addExperienceWithEffect(board->getCellWorldPos(row, col), o.experience);
  // Forgetting the draw lets the next hunger choose again, and the zero timer below starts the 30
  // second rest.
  feedChoice = -1;
  kind.extra = 0;
  kind.timer = 0;
  timeFraction = 0;
  if (tutorialStep() == TutorialStep::Feeding) {
    if (MergeGameScene* scene = sceneOfItem(this)) scene->hideTutorialArrow();
    runAction(engine::Sequence::create(
        engine::Delay::create(kTutorialCollectDelay), engine::Call::create([this] {
          // The step rises only inside the delayed call, so it stays at Feeding until the delay
          // has passed.
          MergeGameData::getInstance()->tutorialStep += 1;
          if (MergeGameScene* scene = sceneOfItem(this)) scene->showTutorial();
        })));
  }
}
