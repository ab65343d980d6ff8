/*
 * Drives a tree through merging, fruiting, regrowing, withering and clearing. The level, compared
 * with three tables per chain, decides the phase, and extra and timer change meaning with it.
 * While the tree bears fruit, extra counts the harvests taken and timer the growth; once withered,
 * extra is 1 when the clearing is done and timer runs during the clearing. emitFoods moves a ripe
 * tree to growing or withered, onGrown brings it back to ripe, and onRemove starts the countdown
 * that ends in remove.
 */
#include "merge/items/TreeMergeItem.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/ItemPanels.h"
#include "merge/items/MergeItemParams.h"
#include "merge/scene/MergeGameScene.h"

namespace {

// Turns a chain index starting at 1 into a table row, clamping both ends, so index 0 reads row 0
// and an index beyond the last chain reads the last row.
int chainRow(int index) {
  if (index < 1) return 0;
  return index > gMergeChainCount ? gMergeChainCount - 1 : index - 1;
}

}  // namespace

void TreeMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  resultTip = nullptr;
  collectUI = nullptr;
  removingUI = nullptr;
}

const TreeGrowParam& TreeMergeItem::getGrowParam() const { return gTreeGrowParams[chainRow(kind.index)]; }
const TreeDeadParam& TreeMergeItem::getDeadParam() const { return gTreeDeadParams[chainRow(kind.index)]; }

int TreeMergeItem::getGrowTime() const {
  const TreeGrowParam& g = getGrowParam();
  // Growth times exist for five steps. Harvest counts above 4 reuse the last one, and negative
  // ones the first.
  const int step = kind.extra < 0 ? 0 : (kind.extra > 4 ? 4 : kind.extra);
  return g.steps[step].growTime;
}

bool TreeMergeItem::isRipe() const { return kind.level == gTreeMaxLevels[chainRow(kind.index)]; }
bool TreeMergeItem::isGrowing() const { return kind.level == gTreeGrownLevels[chainRow(kind.index)]; }
bool TreeMergeItem::isWithered() const { return kind.level == gTreeDeadLevels[chainRow(kind.index)]; }
bool TreeMergeItem::isMergable() const { return kind.level < gTreeMaxLevels[chainRow(kind.index)]; }

bool TreeMergeItem::checkGrown() const { return isGrowing() && kind.timer >= getGrowTime(); }
// Both fields matter: timer stays positive after the countdown finishes, and it is extra turning 1
// that ends the clearing.
bool TreeMergeItem::isRemovingNow() const { return isWithered() && kind.extra == 0 && kind.timer > 0; }

int TreeMergeItem::getRemainTime() const {
  const int left = getGrowTime() - kind.timer;
  return left < 0 ? 0 : left;
}

void TreeMergeItem::onStartLife() {
  MergeItem::onStartLife();
  if (isRipe()) {
    showResultTip(true);
  } else if (isWithered()) {
    // A growing tree needs nothing here, because onUpdate notices the end of growth without a
    // panel. A withered tree gets back either its finished tip or its running countdown.
    if (kind.extra == 1)
      showResultTip(false);
    else if (kind.timer > 0)
      showRemovingUI();
  }
}

bool TreeMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  playClickAnim();
  if (isRipe()) {
    if (resultTip) resultTip->setVisible(false);
    emitFoods();
    // emitFoods does not save by itself. The tip's callback saves after calling it, while this
    // path returns true instead; the same split holds for remove with false and with true.
    return true;
  }
  if (isGrowing()) {
    showCollectUI(true);
    return false;
  }
  if (isWithered()) {
    // An untouched withered tree offers the clearing. With extra at 1 the tap collects the young
    // trees, and in between it goes to the running countdown.
    if (kind.extra == 0 && kind.timer == 0) {
      if (!board) return false;
      TreeRemoveUI* panel = TreeRemoveUI::create();
      if (!panel) return false;
      panel->initWithItem(this, [this, panel] { onRemove(panel); });
      showOffer(panel);
      return false;
    }
    if (kind.extra == 1) {
      remove(false);
      return true;
    }
    if (removingUI) removingUI->onClick();
    return false;
  }
  if (MergeGameScene* scene = sceneOfItem(this)) scene->showItemHintDlg(kind);
  return false;
}

void TreeMergeItem::emitFoods() {
  int n = pro::Math::random(4, 6);
  // A second, independent roll sets the number of foods to 6 whatever the first one gave.
  if (pro::Math::random(1, 30) == 20) n = 6;
  pro::List<MergeKind> foods;
  for (int i = 0; i < n; ++i) foods.add(MergeKind(MergeItemType::Food, kind.index, 0));
  const TreeGrowParam& grow = getGrowParam();
  // Read before extra goes up, so the experience is that of the harvest being taken now.
  const int experience = grow.steps[kind.extra < 0 ? 0 : (kind.extra > 4 ? 4 : kind.extra)].experience;
  emitNewItems(foods, false, nullptr);
  pro::SoundManager::playEffectSound(pro::SoundId::FoodGet);
  if (board) board->addExperienceWithEffect(board->getCellWorldPos(row, col), experience);
  kind.extra += 1;
  // With 3 harvests, extra goes to 1 and 2 and the tree grows again; at 3 it withers.
  if (kind.extra < grow.harvests) {
    kind.level = gTreeGrownLevels[chainRow(kind.index)];
    timeFraction = 0;
  } else {
    kind.level = gTreeDeadLevels[chainRow(kind.index)];
    // From here on extra is the clearing flag. A harvest count left in it would make onClick and
    // onStartLife mistake the tree for one in another phase.
    kind.extra = 0;
  }
  kind.timer = 0;
  updateImage();
  MergeGameData* data = MergeGameData::getInstance();
  if (data->tutorialStep == TutorialStep::TreeHint) {
    runAction(engine::Sequence::create(engine::Delay::create(0.33f), engine::Call::create([this] {
      MergeGameData::getInstance()->tutorialStep += 1;
      if (MergeGameScene* scene = sceneOfItem(this)) scene->showTutorial();
    })));
  }
}

bool TreeMergeItem::onUpdate(float dt) {
  // The countdown panel lies on the board's layer and not under the tree, so it is placed again in
  // each update while visible.
  if (removingUI && removingUI->isVisible() && board) board->placeItemUI(this, removingUI);
  if (isGrowing()) {
    const int whole = takeWholeSeconds(dt);
    if (whole == 0) return false;
    // One of two paths ends the growth: an existing panel, even a hidden one, does it through its
    // finishCallback, and without a panel the timer is compared here. Using both could call
    // onGrown twice for one fruit.
    if (collectUI)
      collectUI->decTime(whole);
    else if (kind.timer >= getGrowTime())
      onGrown();
    return true;
  }
  if (isRemovingNow()) {
    const int whole = takeWholeSeconds(dt);
    if (whole == 0) return false;
    if (removingUI) removingUI->decTime(whole);
    return true;
  }
  return false;
}

void TreeMergeItem::onGrown() {
  engine::RefPtr<TreeMergeItem> keep(this);
  // The panel goes with this fruit: the next one counts its own full grow time.
  if (TreeCollectUI* panel = collectUI) {
    // The field is cleared before the panel closes, so nothing that runs during the close can
    // reach the old panel through it.
    collectUI = nullptr;
    if (board) board->notifyCurrentItemUIClose(panel);
    panel->close(ItemUI::CloseReason::Button);
  }
  showResultTip(true);
  pro::SoundManager::playEffectSound(pro::SoundId::FoodCreate);
  // The task manager receives the kind as it was while growing, before the level below changes to
  // ripe.
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onFoodCrop(kind);
  kind.level = gTreeMaxLevels[chainRow(kind.index)];
  // extra is kept, since emitFoods needs the number of harvests taken so far.
  kind.timer = 0;
  updateImage();
  if (board) board->saveState(false);
}

void TreeMergeItem::showCollectUI(bool show) {
  if (!show) {
    if (collectUI) collectUI->setVisible(false);
    return;
  }
  if (!board) return;
  if (!collectUI) {
    collectUI = TreeCollectUI::create();
    if (!collectUI) return;
    collectUI->initWithItem(this);
    TreeCollectUI* panel = collectUI;
    collectUI->addCloseListener([this, panel](ItemUI::CloseReason reason) {
      // A touch on the board closes the panel for good, so the pointer must go and onUpdate takes
      // over the timing. The comparison keeps a late close of an old panel from clearing a newer
      // one.
      if (reason == ItemUI::CloseReason::BoardTouch && collectUI == panel) collectUI = nullptr;
    });
    board->addItemUI(this, collectUI, true);
  } else {
    board->placeItemUI(this, collectUI);
    collectUI->setVisible(true);
  }
  collectUI->finishCallback = [this] { onGrown(); };
  // A panel may be opened at any moment of the growth, so it is given what remains: a grow time of
  // 60 at timer 25 shows 35.
  collectUI->setTime(getGrowTime() - kind.timer);
}

void TreeMergeItem::showResultTip(bool fruit) {
  if (collectUI) collectUI->setVisible(false);
  if (!showTip(resultTip)) return;
  if (fruit) {
    resultTip->setIcon(MergeKind(MergeItemType::Food, kind.index, 0));
    resultTip->clickCallback = [this] {
      const int step = MergeGameData::getInstance()->tutorialStep;
      // While tutorialStep is 9 to 16 a tap on the tip is ignored and the fruit stays. This check
      // is in the tip alone; onClick does not make it.
      if (step >= 9 && step <= 16) return;
      engine::RefPtr<TreeMergeItem> keep(this);
      resultTip->setVisible(false);
      playClickAnim();
      emitFoods();
      if (board) board->saveState(false);
    };
  } else {
    resultTip->setIcon(getDeadParam().kind);
    resultTip->clickCallback = [this] {
      playClickAnim();
      remove(true);
    };
  }
}

void TreeMergeItem::onRemove(ItemUI* panel) {
  engine::RefPtr<TreeMergeItem> keep(this);
  const int cost = getDeadParam().energyCost;
  // A refusal comes before any change, so energy, timer and panel stay as they are.
  if (!takeWandForEnergyJob(this, cost)) return;
  MergeGameData* data = MergeGameData::getInstance();
  data->addPowerCount(-cost);
  panel->close(ItemUI::CloseReason::Button);
  kind.timer = 1;
  timeFraction = 0;
  showRemovingUI();
  if (board) board->saveState(false);
}

void TreeMergeItem::showRemovingUI() {
  // The same formula serves a new and a resumed clearing: with a removeTime of 30, timer 1 gives
  // 30 seconds and timer 11 gives 20.
  if (!showCountdown(removingUI, getDeadParam().removeTime - kind.timer + 1)) return;
  removingUI->finishCallback = [this](ItemCollectingUI::FinishReason) {
    removingUI->setVisible(false);
    kind.extra = 1;
    showResultTip(false);
    MergeGameData::getInstance()->returnWand();
    if (board) board->saveState(false);
  };
  removingUI->stopCallback = [this] {
    removingUI->setVisible(false);
    // With both fields at 0 the tree is again an untouched withered one, and the next tap brings
    // back the offer.
    kind.timer = 0;
    kind.extra = 0;
    MergeGameData::getInstance()->returnWand();
    if (board) board->saveState(false);
  };
}

void TreeMergeItem::remove(bool save) {
  if (!board) return;
  engine::RefPtr<TreeMergeItem> keep(this);
  // The board pointer is copied first because emitNewItems takes this tree off its cell, and the
  // save still needs the board afterwards.
  MergeBoard* b = board;
  const TreeDeadParam& dead = getDeadParam();
  pro::List<MergeKind> trees;
  for (int i = 0; i < dead.count; ++i) trees.add(dead.kind);
  emitNewItems(trees, true, nullptr);
  if (save) b->saveState(false);
}

void TreeMergeItem::onStartMoving() { hideWhileMoving(removingUI); }

void TreeMergeItem::onEndMoving() { showAfterMoving(removingUI); }

void TreeMergeItem::onBeforeDestroy() {
  MergeItem::onBeforeDestroy();
  removePanel(collectUI);
  removePanel(removingUI);
}
