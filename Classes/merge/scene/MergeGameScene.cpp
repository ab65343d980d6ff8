#include "merge/scene/MergeGameScene.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/FrameCache.h"
#include "framework/Popup.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/items/CastleMergeItem.h"

MergeGameScene* MergeGameScene::_instance = nullptr;

namespace {

const char* const kMergeSheets[] = {"merge/images/atlas.plist", "merge/images/atlas_ui.plist",
                                    "merge/images/ui.plist", "merge/images/bg.plist",
                                    "merge/images/effect.plist"};

void opened(const char* what, int value) { engine::log::info("merge scene: %s %d", what, value); }

}  // namespace

engine::Scene* MergeGameScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  MergeGameScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

MergeGameScene* MergeGameScene::create() { return engine::create<MergeGameScene>(); }

MergeGameScene::MergeGameScene() { _instance = this; }

MergeGameScene::~MergeGameScene() {
  if (_instance == this) _instance = nullptr;
  // An offer open over this scene goes with it.
  if (ExtraOfferDialog::_instance) ExtraOfferDialog::_instance->close();
}

bool MergeGameScene::init() {
  if (!pro::ScaledLayer::init()) return false;
  setName("MergeGameScene");
  for (const char* sheet : kMergeSheets) engine::FrameCache::instance().addSheet(sheet);

  auto info = std::make_unique<MergeBoardInfo>();
  if (!info->init("merge/map.txt")) {
    engine::log::error("merge scene: the island map was refused; no board");
    return true;
  }
  _board = MergeBoard::create();
  if (!_board) return true;
  addChild(_board, 0);
  pro::ScaledLayer::adjustNodeScale(_board, pro::ScaleMode::Fit);
  _board->initWithInfo(*info, this);
  showTutorial();
  return true;
}

void MergeGameScene::onEnterBackground() {
  if (_leaveTime == 0) _leaveTime = engine::unixTime();
}

void MergeGameScene::onEnterForeground() {
  // A level pushed over this scene keeps the time away until the player comes back here.
  if (scene() != engine::Director::instance().runningScene()) return;
  refresh();
}

int64_t MergeGameScene::refresh() {
  int64_t away = 0;
  if (_leaveTime != 0) {
    away = engine::unixTime() - _leaveTime;
    if (away < 0) away = 0;  // the device clock was set back
    _leaveTime = 0;
    if (_board) _board->refresh(static_cast<float>(away));
  }
  return away;
}

void MergeGameScene::addCollectEffect(const std::string&, int count, engine::Vec2, engine::Vec2,
                                      std::function<void()> onArrive, bool) {
  if (count >= 1 && onArrive) onArrive();
}

void MergeGameScene::addExperienceWithEffect(engine::Vec2, int amount, bool) {
  MergeGameData::getInstance()->addGameExpCount(amount);
}

void MergeGameScene::addGoldWithEffect(engine::Vec2, int amount, bool) {
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onCollectGold(amount);
  MergeGameData::getInstance()->addGameGoldCount(amount);
}

void MergeGameScene::addDiamondWithEffect(engine::Vec2, int amount, bool) {
  MergeGameData::getInstance()->addGameDiamondCount(amount);
}

void MergeGameScene::addEnergyWithEffect(engine::Vec2, int amount, bool) {
  MergeGameData::getInstance()->addPowerCount(amount);
}

void MergeGameScene::addBonusWithEffect(MergeBonusType type, int amount, engine::Vec2 from,
                                        bool upper) {
  switch (type) {
    case MergeBonusType::Gold: addGoldWithEffect(from, amount, upper); break;
    case MergeBonusType::Diamonds: addDiamondWithEffect(from, amount, upper); break;
    case MergeBonusType::Energy: addEnergyWithEffect(from, amount, upper); break;
    case MergeBonusType::Experience: addExperienceWithEffect(from, amount, upper); break;
  }
}

void MergeGameScene::addEffect(engine::Node*, bool) {}

void MergeGameScene::showDialog(pro::Popup* popup) {
  if (popup) popup->show(this, 100);
}

void MergeGameScene::showShopDlg(int tab, bool) { opened("shop tab", tab); }
void MergeGameScene::showExtraWandDlg(bool hint) { opened("extra wand", hint); }
void MergeGameScene::showAnimalFeedDlg(int animal) { opened("feeding", animal); }
void MergeGameScene::showCastleUnlockDlg(int chain) { opened("castle unlock", chain); }
void MergeGameScene::showCastleUpgradeDlg(CastleMergeItem* castle) {
  opened("castle upgrade", castle ? castle->kind.index : 0);
}
void MergeGameScene::showCastleStarUpDlg(CastleMergeItem* castle, std::function<void(int)>) {
  opened("castle star", castle ? castle->kind.index : 0);
}
void MergeGameScene::showCastleCompletedDlg(CastleMergeItem* castle) {
  opened("castle completed", castle ? castle->kind.index : 0);
}
void MergeGameScene::showAnimalUnlockDlg(int chain) { opened("animal unlock", chain); }
void MergeGameScene::showAnimalCompletedDlg(int chain) { opened("animal completed", chain); }
void MergeGameScene::showMagicIslandDlg(int region) { opened("magic island", region); }
void MergeGameScene::showNewTaskDlg(int slot, std::function<void(int)>) { opened("new order", slot); }
void MergeGameScene::showNewRegionDialogs(int region, bool, int, bool, int) {
  opened("new region", region);
}
void MergeGameScene::showDialogLeftDlg(int speaker, const char*, std::function<void(int)>) {
  opened("speech left", speaker);
}
void MergeGameScene::showDialogRightDlg(int speaker, const char*, std::function<void(int)>) {
  opened("speech right", speaker);
}
void MergeGameScene::showItemHintDlg(const MergeKind& kind) {
  opened("item hint", static_cast<int>(kind.type));
}

void MergeGameScene::showExtraRewardDlg() { opened("extra rewards", 0); }

ExtraOfferDialog* MergeGameScene::showExtraOfferDlg(GlassMergeItem* glass,
                                                    std::function<void()> onTaken) {
  opened("extra offer", glass ? static_cast<int>(glass->getContentKind().type) : 0);
  return ExtraOfferDialog::open(glass, std::move(onTaken));
}

// The scene's own side of each step comes with its story and help pages; the board's side
// runs now.
void MergeGameScene::showTutorial() {
  if (_board) _board->processTutorial();
}
void MergeGameScene::showTutorial_Play() {}
void MergeGameScene::showTutorialArrow(engine::Vec2, pro::Direction, float) {}
void MergeGameScene::hideTutorialArrow() {}

// Where the bars put these on the 1280 x 720 design screen.
engine::Vec2 MergeGameScene::getPowerPlusPosition() const { return {560, 690}; }
engine::Vec2 MergeGameScene::getWandPosition() const { return {1240, 420}; }
engine::Vec2 MergeGameScene::getFoodPosition() const { return {420, 50}; }
engine::Vec2 MergeGameScene::getShopPosition() const { return {860, 50}; }
engine::Vec2 MergeGameScene::getExperiencePosition() const { return {120, 690}; }

CompleteStopDialog* MergeGameScene::showCompleteStopDlg(ItemCollectingUI*) {
  opened("complete stop", 0);
  return nullptr;
}
CompleteNowDialog* MergeGameScene::showCompleteNowDlg(TreeCollectUI*) {
  opened("complete now", 0);
  return nullptr;
}
