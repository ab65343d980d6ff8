/*
 * Builds the merge scene, keeps it ticking and carries it across absences. init assembles the
 * board, bars and layers, then refresh hands over the time away; after that update gathers frame
 * time and runs the second's work once a full second has built up. Countdowns and energy compare
 * stored times with the clock, so a single tick settles a long gap as well as a short one. The
 * leave time is static, and the first refresh to find it uses it up. What a level hands back waits
 * until the curtain has opened.
 */
#include "merge/scene/MergeGameScene.h"

#include <algorithm>

#include "app/DailyAchievementManager.h"
#include "app/GameApplication.h"
#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "app/RewardManager.h"
#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/sprites/FrameCache.h"
#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/board/MergeBoardInfo.h"
#include "match/scene/MatchLink.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/dialogs/RateDailog.h"
#include "merge/items/BubbleMergeItem.h"

MergeGameScene* MergeGameScene::_instance = nullptr;

namespace {

const char* const kMergeSheets[] = {"merge/images/atlas.plist", "merge/images/atlas_ui.plist",
                                    "merge/images/ui.plist", "merge/images/bg.plist",
                                    "merge/images/effect.plist"};

// Seconds: a time the player left the merge scene for a level or the background; 0 none.
int64_t s_leaveTime = 0;

// Z orders on the scene.
constexpr int kBoardZ = 0;
constexpr int kHudZ = 1;
// Lower effects pass under the dialogs at z 100, while upper effects at 103 fly over those and
// over the popup layer at 102.
constexpr int kLowerEffectZ = 99;
constexpr int kPopupLayerZ = 102;
constexpr int kUpperEffectZ = 103;
constexpr int kCurtainZ = 10000;
// A won level's picks land in a bubble under this screen point.
const engine::Vec2 kPicksBubbleAt(640, 576);
// The play button shows once the tutorial is over.
constexpr int kPlayAfterStep = TutorialStep::CleanHelp;

}  // namespace

engine::Scene* MergeGameScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  MergeGameScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

MergeGameScene* MergeGameScene::create() { return engine::create<MergeGameScene>(); }

MergeGameScene::MergeGameScene() {
  _instance = this;
  _data = MergeGameData::getInstance();
  _levelManager = s_NormalLevelManager.load();
}

MergeGameScene::~MergeGameScene() {
  // A newer scene may have been constructed before this one dies, and its constructor has then
  // taken _instance over, so the pointer is cleared only while it is still this scene's.
  if (_instance == this) _instance = nullptr;
  // The stores outlive the scene: nothing may call back into it any more.
  _topBar.detach();
  _taskBar.detach();
  _settingBar.detach();
  if (_bottomBar.node()) {
    if (MergeGameData* d = MergeGameData::peekInstance()) d->unlockListener = nullptr;
    if (RewardManager* r = RewardManager::peekInstance()) r->changeListener = nullptr;
    if (DailyAchievementManager* a = DailyAchievementManager::peekInstance())
      a->changeListener = nullptr;
  }
  if (pro::Localization* loc = pro::Localization::peekInstance()) loc->unregisterLocalized(this);
  // An offer open over this scene goes with it.
  if (ExtraOfferDialog::_instance) ExtraOfferDialog::_instance->forgetGlass();
}

bool MergeGameScene::init() {
  if (!pro::ScaledLayer::init()) return false;
  setName("MergeGameScene");
  pro::Localization::getInstance()->registerLocalized(this);
  for (const char* sheet : kMergeSheets) engine::FrameCache::instance().addSheet(sheet);

  // The map info is a local, freed when init returns; the board is handed a reference to it.
  auto info = std::make_unique<MergeBoardInfo>();
  if (info->init("merge/map.txt")) {
    _board = MergeBoard::create();
    if (_board) {
      addChild(_board, kBoardZ);
      pro::ScaledLayer::adjustNodeScale(_board, pro::ScaleMode::Fit);
      _board->initWithInfo(*info, this);
    }
  } else {
    engine::log::error("merge scene: the island map was refused; no board");
  }
  TaskManager::getInstance()->checkError();

  _lowerEffectLayer = engine::Node::create();
  addChild(_lowerEffectLayer, kLowerEffectZ);
  _upperEffectLayer = engine::Node::create();
  addChild(_upperEffectLayer, kUpperEffectZ);
  createChilds();
  _secondTimer = 0;
  _curtain.init(this, kCurtainZ);
  _popupLayer = engine::Node::create();
  addChild(_popupLayer, kPopupLayerZ);
  _hostNode = _popupLayer;
  // Set before refresh, which may run a tick: compared with an empty day, that tick would see a
  // change and reload the achievements.
  _tickDay = MergeGameData::getDayMarkerKey(engine::unixTime());

  onLanguageChanged();
  scheduleUpdate();
  // Needs the bars and the day marker in place. It also uses up a leave time stored while an
  // earlier scene was alive.
  refresh();
  showTutorial();
  return true;
}

engine::Node* MergeGameScene::takeChild(engine::Node* root, const char* name,
                                        pro::VerticalAnchor v, pro::HorizontalAnchor h) {
  engine::Node* node = root ? root->child(name) : nullptr;
  if (!node) return nullptr;
  // The parent may hold the last reference, and removeFromParent would then free the node before
  // it is laid out again.
  engine::RefPtr<engine::Node> keep(node);
  const engine::Vec2 at = node->position();
  node->removeFromParent();
  addChildLayout(node, pro::ScaleMode::Fit, at, v, h, kHudZ);
  return node;
}

void MergeGameScene::createChilds() {
  // The loaded root is only a carrier: takeChild moves the wanted nodes onto the scene, and root's
  // own reference is dropped when this method ends.
  engine::RefPtr<engine::Node> root(engine::SceneFile::load("merge/scene/GameScene.csb"));
  if (!root) {
    engine::log::error("merge scene: no HUD (merge/scene/GameScene.csb cannot be read)");
    return;
  }
  using V = pro::VerticalAnchor;
  using H = pro::HorizontalAnchor;
  _topBar.initWithScene(takeChild(root.get(), "TopBar", V::Top, H::Center), this);
  _taskBar.initWithScene(takeChild(root.get(), "LeftBar", V::Center, H::Left), this);
  _settingBar.initWithScene(takeChild(root.get(), "RightBar", V::Center, H::Right), this);
  _bottomBar.initWithScene(takeChild(root.get(), "BottomBar", V::Bottom, H::Center), this);
  // Captures this and is stored in singletons, so none of the three listeners may fire once the
  // scene is gone.
  auto bottom = [this] { _bottomBar.refresh(); };
  _data->unlockListener = bottom;
  RewardManager::getInstance()->changeListener = bottom;
  DailyAchievementManager::getInstance()->changeListener = bottom;
  _itemHint = takeChild(root.get(), "item_hint", V::Center, H::Center);
  HudBar::setShown(_itemHint, false);
  _wandToast = takeChild(root.get(), "not_enough_magic", V::Center, H::Center);
  HudBar::setShown(_wandToast, false);
  _playButton = takeChild(root.get(), "btn_play", V::Bottom, H::Right);
  HudBar::onClick(_playButton, [this] {
    pro::SoundManager::playEffectSound(pro::SoundId::Click);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(_playButton))
      pro::Util::doButtonClick(w, [this] { onPlayMatch(); });
  });
}

void MergeGameScene::onEnterTransitionDidFinish() {
  pro::ScaledLayer::onEnterTransitionDidFinish();
  pro::SoundManager::playBgMusic(pro::MusicId::Merge);
  _curtain.reset();
  _curtain.open([this] {
    engine::log::info("merge scene: curtain open");
    putPendingPicks();
    checkRatePrompt();
  });
}

void MergeGameScene::onLanguageChanged() { _bottomBar.onLanguageChanged(); }

void MergeGameScene::update(float dt) {
  // Runs on each frame, ahead of the one-second gate below.
  _data->updateWand(false);
  _secondTimer += dt;
  if (_secondTimer < 1) return;
  // One tick however long the frame was: a catch-up has already handed its time out.
  _secondTimer = 0;
  onSecond();
}

void MergeGameScene::onSecond() {
  refreshShopBuildingSilverBoxTime();
  refreshShopEnergyFreeTime();
  if (_data->powerCount <= TopBar::kEnergyCap - 1) {
    // A start time of 0 means no interval is running. Without starting one here, refreshPowerBonus
    // would return at once and no energy would come back.
    if (_data->lastPowerBonusTime == 0) _data->setLastPowerBonusTime(engine::unixTime());
    refreshPowerBonus();
    _topBar.setPowerBonusShown(true);
  } else {
    _topBar.setPowerBonusShown(false);
  }
  // Checked ahead of the bar refreshes, so they already see the reloaded achievements on a new
  // day.
  const std::string today = MergeGameData::getDayMarkerKey(engine::unixTime());
  if (today != _tickDay) {
    _tickDay = today;
    DailyAchievementManager::getInstance()->load();
  }
  _settingBar.refresh();
  _bottomBar.refresh();
}

namespace {

// One shop countdown: the seconds left to the listener while it runs, and once, on the first
// tick at or past the time, 0 and the end (a skipped expiry second still ends it).
// endedFor remembers the time it ended for. True when it ended now.
bool countDown(int64_t t, int64_t& endedFor, const std::function<void(int)>& listener) {
  // With t = 1000, a tick at 997 reports 3 and returns false. If the next tick comes only at 1002,
  // left is -2, so the countdown ends there with a single 0; later ticks stop at this line because
  // endedFor is 1000.
  if (t == 0 || t == endedFor) return false;
  const int64_t left = t - engine::unixTime();
  if (left > 0) {
    if (listener) listener(static_cast<int>(left));
    return false;
  }
  // Noted before the listener is called, so a listener that leads back into this countdown cannot
  // end it twice.
  endedFor = t;
  if (listener) listener(0);
  return true;
}

}  // namespace

void MergeGameScene::refreshShopBuildingSilverBoxTime() {
  if (!countDown(_data->lastShopBuildingSilverBoxTime, _silverBoxEndedFor, _silverBoxListener))
    return;
  _data->setLastShopbuildingSilverBoxtime(0);
  _bottomBar.refresh();
}

void MergeGameScene::refreshShopEnergyFreeTime() {
  // True only on the tick that ends the countdown, so the bars are refreshed here once per shop
  // time and not on each second of it.
  if (!countDown(_data->lastShopEnergyFreeTime, _energyFreeEndedFor, _energyFreeListener)) return;
  _data->setLastShopEnergyFreeTime(0);
  _topBar.refresh();
  _bottomBar.refresh();
}

void MergeGameScene::refreshPowerBonus() {
  constexpr int64_t kStep = 120;  // seconds per energy point
  const int64_t b = _data->lastPowerBonusTime;
  if (b == 0) return;
  const int64_t now = engine::unixTime();
  const int64_t e = now - b;
  // Less than one interval has passed: only the countdown changes, and the start time stays as it
  // is.
  if (e < kStep) {
    _topBar.updatePowerBonus(static_cast<int>(kStep - e));
    return;
  }
  const int energy = _data->powerCount;
  if (energy >= TopBar::kEnergyCap) {
    _data->setLastPowerBonusTime(0);
    return;
  }
  // Whole intervals only, so a long absence pays all its points in one call.
  const int64_t gain = e / kStep;
  // The sum is capped in 64 bits before the cast, so a very long absence cannot overflow the int.
  _data->setPowerCount(static_cast<int>(std::min<int64_t>(energy + gain, TopBar::kEnergyCap)));
  // Full: the leftover seconds are dropped and 0 marks that no interval runs. onSecond starts a
  // new one once energy is below the cap again.
  if (energy + gain >= TopBar::kEnergyCap) {
    _data->setLastPowerBonusTime(0);
    return;
  }
  // With b = 1000 and now = 1300, e is 300, gain is 2 and c is 60. The new start is 1300 + 60 -
  // 120 = 1240, which is b plus the two paid intervals, so the 60 seconds already waited are kept.
  // At an exact multiple c is 120 and the start becomes now.
  const int64_t c = kStep - e % kStep;
  _topBar.updatePowerBonus(static_cast<int>(c));
  // The part of the interval already gone counts towards the next point.
  _data->setLastPowerBonusTime(now + c - kStep);
}

int64_t MergeGameScene::getLeaveTime() { return s_leaveTime; }
void MergeGameScene::setLeaveTime(int64_t t) { s_leaveTime = t; }

void MergeGameScene::onEnterBackground() {
  // The earliest leave time wins: leaving for a level at 1000 and going to the background at 1600
  // still counts from 1000.
  if (s_leaveTime == 0) s_leaveTime = engine::unixTime();
}

void MergeGameScene::onEnterForeground() {
  // A level pushed over this scene keeps the time away until the player comes back here.
  if (scene() != engine::Director::instance().runningScene()) return;
  refresh();
}

int64_t MergeGameScene::refresh() {
  int64_t away = 0;
  if (s_leaveTime != 0) {
    away = engine::unixTime() - s_leaveTime;
    if (away < 0) away = 0;  // the device clock was set back
    // Cleared as soon as it is read, so the same absence is not handed out twice.
    s_leaveTime = 0;
    if (_board) _board->refresh(static_cast<float>(away));
  }
  // The seconds away pass as one frame: 1 or more always gets through the gate and runs a single
  // tick, which settles energy and countdowns by the clock. With 0 the tick normally does not run,
  // hence the bar refreshes that follow.
  update(static_cast<float>(away));
  _bottomBar.refresh();
  _topBar.refresh();
  if (_playButton) {
    // Strictly greater, so the button is still hidden during the CleanHelp step itself.
    _playButton->setVisible(_data->tutorialStep > kPlayAfterStep);
    HudBar::setText(HudBar::textOf(_playButton, "index"),
                    std::to_string(GameData::getInstance()->topLevel.load()));
  }
  return away;
}

void MergeGameScene::onPlayMatch() {
  const int level = GameData::getInstance()->topLevel.load();
  // The level is captured by value, so the dialog's Play starts the level it was opened for even
  // if topLevel changes meanwhile.
  MatchLink::openLevelStart(this, level, [this, level] { startMatchLevel(level); });
}

bool MergeGameScene::startMatchLevel(int level) { return MatchLink::startMatchLevel(level, &_curtain); }

void MergeGameScene::notifySelectedItems(const pro::List<MergeKind>& list) {
  MatchLink::instance().notifySelectedItems(list);
}

void MergeGameScene::showResultDlg(bool skipRate) { MatchLink::instance().showResultDlg(skipRate); }

void MergeGameScene::putPendingPicks() {
  pro::List<MergeKind> picks;
  MatchLink::instance().takePendingRewards(picks);
  if (picks.empty() || !_board) return;
  BubbleMergeItem* bubble = _board->addNewBubble();
  if (!bubble) return;
  // The target is a screen point, while a child's position is relative to its parent layer, hence
  // the conversion.
  bubble->setPosition(_board->topLayer->toLocal(kPicksBubbleAt));
  bubble->addContent(picks);
  _board->locateBubble(bubble, _board->getCurrentFocus(), 0.4f);
  // The picks are the player's now: a kill before the next change must not lose them.
  _board->saveState(false);
  engine::log::info("merge scene: %d picks in a bubble", picks.size());
}

void MergeGameScene::checkRatePrompt() {
  // Only a return from a level asks: the launch's first entry does not.
  const bool returned = MatchLink::instance().takeLevelEnded();
  // The skip call stands left of the ||, so it is made on each entry, even when no level has
  // ended, and a skip request is not left for a later return.
  if (MatchLink::instance().takeSkipRatePrompt() || !returned) return;
  GameData* game = GameData::getInstance();
  if (!RateDailog::isDue(*game)) return;
  showRateDlg();
  // Day and level are recorded when the prompt is shown, whatever the player answers.
  game->setRateAbsDays();
  game->setRateLevelId(game->topLevel.load());
}

void MergeGameScene::showRateDlg() {
  // A popup comes back only when a dialog maker is set; it is then presented at once in place of
  // the real prompt.
  if (pro::Popup* p = makeDialog("rate prompt", 0)) return presentNow(p, nullptr);
  RateDailog::show(this);
}
