/*
 * Runs a house through three states, read from kind.timer against its build time: 0 is a plan, 1
 * up to the build time is under construction, anything above is built. With a build time of 60,
 * timer 60 is still building and 61 is built. A tap on a plan opens the build offer, onBuild takes
 * a wand and sets the timer to 1, and onUpdate feeds whole seconds to the countdown panel. That
 * panel's callbacks end in activate, or in a timer set back to 0.
 */
#include "merge/items/HouseMergeItem.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/sprites/Sprite.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/ItemPanels.h"
#include "merge/items/MergeItemParams.h"
#include "merge/scene/MergeGameScene.h"

void HouseMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  buildBadge = nullptr;
  collectingUI = nullptr;
}

int HouseMergeItem::getBuildTime() const {
  // Index and level count from 1, the table from 0. Outside the table the answer is 0, which
  // isActive reads as already built.
  if (kind.index < 1 || kind.index > gMergeChainCount || kind.level < 1 || kind.level > 11)
    return 0;
  return gHouseBuildTimes[kind.index - 1][kind.level - 1];
}

bool HouseMergeItem::isActive() const {
  const int bt = getBuildTime();
  return bt == 0 || kind.timer > bt;
}

bool HouseMergeItem::isBuildingNow() const {
  return kind.timer > 0 && kind.timer <= getBuildTime();
}

void HouseMergeItem::setActive(bool active) {
  if (image) setBlackwhite(image, !active);
  if (active) {
    if (buildBadge) buildBadge->setVisible(false);
  } else {
    showBuildMark(true);
  }
}

void HouseMergeItem::activate() {
  const int bt = getBuildTime();
  // A timer already past the build time is left alone, so a second call does not move it.
  if (kind.timer <= bt) kind.timer = bt + 1;
  if (image) setBlackwhite(image, false);
  if (buildBadge) buildBadge->setVisible(false);
}

void HouseMergeItem::onStartLife() {
  MergeItem::onStartLife();
  const int bt = getBuildTime();
  if (bt > 0 && kind.timer <= bt) {
    if (image) setBlackwhite(image, true);
    showBuildMark(true);
    // A build that was under way, such as one with timer 20 of 60, gets its countdown back with 41
    // seconds left.
    if (kind.timer >= 1) showCollectingUI();
  }
}

void HouseMergeItem::showBuildMark(bool show) {
  if (!show) {
    if (buildBadge) buildBadge->setVisible(false);
    return;
  }
  if (!image) return;
  if (!buildBadge) {
    buildBadge = engine::Sprite::createWithFrameName("merge/images/ui/UI_state_tips.png");
    if (!buildBadge) return;
    buildBadge->setAnchorPoint(engine::Vec2(0.5f, 1));
    const engine::Size pic = image->contentSize();
    buildBadge->setPosition(pic.width / 2 - gMergeDefCellSize.width / 4,
                            pic.height / 2 + gMergeDefCellSize.height / 3);
    image->addChild(buildBadge, 1);
  }
  buildBadge->setVisible(true);
}

bool HouseMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::TileClick);
  if (isActive()) {
    if (MergeGameScene* scene = sceneOfItem(this)) scene->showItemHintDlg(kind);
    return false;
  }
  if (isBuildingNow()) {
    if (collectingUI) collectingUI->onClick();
    return false;
  }
  if (!board) return false;
  HouseBuildUI* panel = HouseBuildUI::create();
  if (!panel) return false;
  panel->initWithItem(this, [this, panel] { onBuild(panel); });
  showOffer(panel);
  return false;
}

void HouseMergeItem::onBuild(ItemUI* panel) {
  engine::RefPtr<HouseMergeItem> keep(this);
  panel->close(ItemUI::CloseReason::Button);
  MergeGameData* data = MergeGameData::getInstance();
  if (!data->useWand()) {
    if (MergeGameScene* scene = sceneOfItem(this)) scene->showExtraWandDlg(true);
    return;
  }
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onUseWand(kind);
  // The countdown reads the timer, so 1 has to be set before showCollectingUI: at a build time of
  // 60 it starts at 60 - 1 + 1 = 60. The cleared fraction gives the first second its full length.
  kind.timer = 1;
  timeFraction = 0;
  showCollectingUI();
  if (board) board->saveState(false);
}

void HouseMergeItem::showCollectingUI() {
  if (!showCountdown(collectingUI, getBuildTime() - kind.timer + 1)) return;
  collectingUI->finishCallback = [this](ItemCollectingUI::FinishReason reason) {
    collectingUI->setVisible(false);
    activate();
    MergeGameData::getInstance()->returnWand();
    if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onActivateItem(kind);
    pro::SoundManager::playEffectSound(pro::SoundId::BuildDone);
    // A paid finish is saved at once: a kill must not undo it or return the wand twice. The
    // countdown's own finish is saved by the update that ran it.
    if (reason != ItemCollectingUI::FinishReason::TimeUp && board) board->saveState(false);
  };
  // Stopping turns the house back into a plan and returns the wand; the grey look and badge were
  // not removed during the build and need no update.
  collectingUI->stopCallback = [this] {
    collectingUI->setVisible(false);
    kind.timer = 0;
    MergeGameData::getInstance()->returnWand();
    if (board) board->saveState(false);
  };
}

bool HouseMergeItem::onUpdate(float dt) {
  if (collectingUI && collectingUI->isVisible() && board) board->placeItemUI(this, collectingUI);
  if (!isBuildingNow()) return false;
  const int whole = takeWholeSeconds(dt);
  if (whole == 0) return false;
  if (collectingUI) collectingUI->decTime(whole);
  // Returned even when this tick ended the build, so the finish gets saved as well.
  return true;
}

void HouseMergeItem::onStartMoving() { hideWhileMoving(collectingUI); }

void HouseMergeItem::onEndMoving() { showAfterMoving(collectingUI); }

void HouseMergeItem::onBeforeDestroy() {
  MergeItem::onBeforeDestroy();
  removePanel(collectingUI);
}
