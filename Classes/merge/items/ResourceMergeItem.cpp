/*
 * Carries a generator through its steps: idle, worked for a time, output ready, then on to the
 * next step. Both facts live in the item's kind: extra is the current step and timer gives the
 * state, and onStartLife rebuilds the panels from them. A tap on an idle generator leads through
 * the offer panel to onStep, which takes a wand and energy and starts the countdown. The
 * countdown's callbacks either push timer past the duration or put it back to 0. Once the output
 * is ready, emitResultItems scatters it and raises extra.
 */
#include "merge/items/ResourceMergeItem.h"

#include "app/MergeGameData.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/ItemPanels.h"
#include "merge/items/MergeItemParams.h"
#include "merge/scene/MergeGameScene.h"

namespace {

constexpr int kShortStep = 11;  // steps below this show only the wand effect

// Grows the list by one, shifts the tail right and writes k into the gap. Inserting k at 0 in [A,
// B] goes [A, B, k], [A, B, B], [A, A, B], [k, A, B]. Since slots are overwritten on the way, k
// must not refer to an element of the same list.
void insertAt(pro::List<MergeKind>& list, int pos, const MergeKind& k) {
  list.add(k);
  for (int i = list.count - 1; i > pos; --i) list[i] = list[i - 1];
  list[pos] = k;
}

}  // namespace

void ResourceMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  stepBar = nullptr;
  collectingUI = nullptr;
  wandEffect = nullptr;
  resultTip = nullptr;
}

const ResourceParam& ResourceMergeItem::getParam() const {
  // Levels start at 1 and the table at 0. A level outside the table is clamped to its nearest end,
  // so the returned reference is valid for any level.
  const int l = kind.level < 1 ? 1 : (kind.level > gResourceLevelCount ? gResourceLevelCount : kind.level);
  return gResourceParams[l - 1];
}

int ResourceMergeItem::getStepCount() const { return getResourceStepCount(kind.index, kind.level); }

const ResourceStepParam* ResourceMergeItem::getStepParam() const {
  return getResourceStepParam(kind.index, kind.level, kind.extra);
}

int ResourceMergeItem::getDuration() const {
  const ResourceStepParam* p = getStepParam();
  return p ? p->duration : 0;
}

// The state is not stored but read from timer. With a duration of 10, timer 0 is idle, 1 to 10 is
// collecting and 11 or more is ready. Without a step entry the duration is 0, so a positive timer
// then counts as ready.
int ResourceMergeItem::getState() const {
  if (kind.timer <= 0) return 0;
  return kind.timer <= getDuration() ? 1 : 2;
}

void ResourceMergeItem::onBeforeDestroy() {
  MergeItem::onBeforeDestroy();
  removePanel(stepBar);
  removePanel(collectingUI);
}

void ResourceMergeItem::showStepBarUI(bool show) {
  if (stepBar) stepBar->setVisible(show && kind.extra > 0);
}

void ResourceMergeItem::onStartLife() {
  MergeItem::onStartLife();
  if (board && !stepBar) {
    stepBar = ItemStepBarUI::create();
    if (stepBar) {
      stepBar->initWithStepCount(getStepCount());
      stepBar->setStep(kind.extra);
      board->addItemUI(this, stepBar, false);
    }
  }
  const int state = getState();
  if (state == 2) {
    showResultTip();
  } else if (state == 1) {
    // The countdown is set up with the full duration, so a step resumed halfway needs its
    // remaining time set afterwards. For a duration of 10, timer 1 leaves 10 seconds and timer 10
    // leaves 1.
    const int left = getRemainTime();
    showCollectingUI();
    if (collectingUI) collectingUI->setTime(left);
    timeFraction = 0;
  } else {
    showStepBarUI(true);
  }
}

bool ResourceMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  playClickAnim();
  const int state = getState();
  if (state == 2) {
    if (resultTip) resultTip->setVisible(false);
    emitResultItems();
    return false;
  }
  if (state == 1) {
    // A short step's panel is hidden but still there: the tap finishes it for free.
    if (collectingUI) collectingUI->onClick();
    return false;
  }
  // Without an entry for the current step there is no cost to offer, and the tap ends here.
  if (!board || !getStepParam()) return false;
  if (MergeGameData::getInstance()->tutorialStep == TutorialStep::CleanGrass && board->tutorialArrow)
    board->tutorialArrow->setPosition(position() + engine::Vec2(0, 70));
  if (stepBar) stepBar->setVisible(false);
  ResourceCollectUI* panel = ResourceCollectUI::create();
  if (!panel) return false;
  panel->initWithItem(this, [this, panel] { onStep(panel); });
  showOffer(panel, [this] { showStepBarUI(true); });
  return false;
}

void ResourceMergeItem::onStep(ItemUI* panel) {
  engine::RefPtr<ResourceMergeItem> keep(this);
  const ResourceStepParam* p = getStepParam();
  if (!p) return;
  // When the wand or the energy cannot be had, nothing has changed yet: the panel stays open and
  // the step stays idle.
  if (!takeWandForEnergyJob(this, p->energyCost)) return;
  MergeGameData* data = MergeGameData::getInstance();
  pro::SoundManager::playEffectSound(pro::SoundId::Mine);
  panel->close(ItemUI::CloseReason::Button);
  data->addPowerCount(-p->energyCost);
  // Starting at 1 rather than 0 is what marks the step as being worked. It must be set before the
  // save below, or a reloaded board would show the step as idle although its energy was spent.
  kind.timer = 1;
  timeFraction = 0;
  showCollectingUI();
  if (board) board->saveState(false);
  if (data->tutorialStep == TutorialStep::CleanGrass && board) board->hideTutorialArrow();
}

void ResourceMergeItem::endEffect() {
  // The callback holds the effect itself and not the item, so it does not depend on the wandEffect
  // field when the effect has ended.
  if (WandEffect* effect = wandEffect) effect->end([effect] { effect->setVisible(false); });
}

void ResourceMergeItem::showCollectingUI() {
  if (!board) return;
  if (stepBar) stepBar->setVisible(false);
  if (!wandEffect) {
    wandEffect = WandEffect::create();
    if (wandEffect) {
      wandEffect->setScale(board->pictureScale.x, board->pictureScale.y);
      addChild(wandEffect, 1);
    }
  } else {
    wandEffect->setVisible(true);
  }
  if (wandEffect) wandEffect->start();
  const int duration = getDuration();
  if (!showCountdown(collectingUI, duration)) return;
  // A duration of 10 hides the panel and 11 leaves it showing. The hidden panel still counts down
  // and still runs the callbacks below.
  if (duration < kShortStep) collectingUI->setVisible(false);
  collectingUI->finishCallback = [this](ItemCollectingUI::FinishReason reason) {
    collectingUI->setVisible(false);
    endEffect();
    // An early finish has to move timer into the ready range: with a duration of 10, finishing at
    // timer 4 sets it to 11. A timer already beyond the duration is left alone.
    if (kind.timer <= getDuration()) kind.timer = getDuration() + 1;
    showResultTip();
    MergeGameData::getInstance()->returnWand();
    // A paid or free finish is saved at once; the countdown's own by the update.
    if (reason != ItemCollectingUI::FinishReason::TimeUp && board) board->saveState(false);
  };
  collectingUI->stopCallback = [this] {
    collectingUI->setVisible(false);
    endEffect();
    // Stopping returns the item to idle and leaves extra as it was, so the next tap offers the
    // same step again.
    kind.timer = 0;
    showStepBarUI(true);
    MergeGameData::getInstance()->returnWand();
    if (board) board->saveState(false);
  };
}

bool ResourceMergeItem::onUpdate(float dt) {
  if (!isCollectingNow()) return false;
  const int whole = takeWholeSeconds(dt);
  // Frames that do not complete a second report no change; the countdown moves in whole seconds.
  if (whole == 0) return false;
  if (collectingUI) collectingUI->decTime(whole);
  return true;
}

void ResourceMergeItem::showResultTip() {
  pro::SoundManager::playEffectSound(pro::SoundId::MineDone);
  if (stepBar) stepBar->setVisible(false);
  const ResourceStepParam* p = getStepParam();
  MergeKind icon = p && p->optionCount > 0 ? p->options[0].kind : MergeKind();
  // The table does not fix the chain of a house, so the icon takes it from the generator, as
  // emitResultItems does for the houses it drops.
  if (icon.type == MergeItemType::House) icon.index = kind.index;
  if (!showTip(resultTip)) return;
  resultTip->setIcon(icon);
  resultTip->clickCallback = [this] {
    resultTip->setVisible(false);
    playClickAnim();
    emitResultItems();
  };
  if (MergeGameData::getInstance()->tutorialStep == TutorialStep::CleanGrass && board &&
      board->tutorialArrow)
    board->tutorialArrow->setVisible(true);
}

void ResourceMergeItem::emitResultItems() {
  if (!board) return;
  engine::RefPtr<ResourceMergeItem> keep(this);
  MergeBoard* b = board;
  const ResourceStepParam* found = getStepParam();
  if (!found) return;
  // The step's values are copied while extra still names the finished step. After the increment
  // below, getStepParam would return the next step's entry, or null after the last.
  const ResourceStepParam p = *found;
  kind.timer = 0;
  kind.extra += 1;
  MergeGameData* data = MergeGameData::getInstance();
  const int a = data->topUnlockedAnimal;
  // One draw serves the whole output, so the trees dropped together belong to the same chain.
  const int t = pro::Math::random(a);
  pro::List<MergeKind> list;
  for (int i = 0; i < p.optionCount && i < 5; ++i) {
    const ResourceOption& o = p.options[i];
    MergeKind k = o.kind;
    if (k.type == MergeItemType::Unlock) {
      // A key is for the chain after the highest unlocked one: with 3 unlocked it gets index 4.
      // When no further chain exists, a house of the generator's own index and the key's level
      // takes its place.
      if (a < gMergeChainCount) {
        k.index = a + 1;
      } else {
        k = MergeKind(MergeItemType::House, kind.index, k.level);
      }
    } else if (k.type == MergeItemType::Tree) {
      k.index = t + 1;
    } else if (k.type == MergeItemType::House) {
      k.index = kind.index;
    }
    const int c = pro::Math::random(o.minCount, o.maxCount + 1);
    // Random positions mix the options, so the output does not come out grouped in table order.
    for (int j = 0; j < c; ++j) insertAt(list, pro::Math::random(list.count), k);
  }
  // extra has already been raised: in a generator of 3 steps, finishing step 2 makes it 3, which
  // is the last.
  const bool last = kind.extra >= getStepCount();
  // The position is read before the output is placed, because after the last step the generator
  // gives up its cell, and the experience effect still has to start there.
  const engine::Vec2 from = b->getCellWorldPos(row, col);
  emitNewItems(list, last, nullptr);
  b->saveState(false);
  b->addExperienceWithEffect(from, p.experience);
  if (!last && stepBar) {
    stepBar->setStep(kind.extra);
    showStepBarUI(true);
  }
  if (data->tutorialStep == TutorialStep::CleanGrass) {
    data->tutorialStep += 1;
    if (MergeGameScene* scene = sceneOfItem(this)) scene->showTutorial();
  }
}
