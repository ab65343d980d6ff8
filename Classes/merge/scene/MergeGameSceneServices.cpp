// The scene's services to the board, the items, the bars and the dialogs: rewards flying to
// the counters, effect layers, dialog openers, toasts, the tutorial arrow and bar positions.
#include <algorithm>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "framework/Popup.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/dialogs/CompleteNowDialog.h"
#include "merge/dialogs/CompleteStopDialog.h"
#include "merge/dialogs/ExtraMagicDialog.h"
#include "merge/dialogs/ShopDialog.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/AnimalCompletedDialog.h"
#include "merge/dialogs/AnimalUnlockDialog.h"
#include "merge/dialogs/CastleDialogs.h"
#include "merge/dialogs/DialogLeftDialog.h"
#include "merge/dialogs/DialogRightDialog.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/dialogs/ExtraRewardsDialog.h"
#include "merge/dialogs/MagicIslandDialog.h"
#include "merge/dialogs/FeedingDialog.h"
#include "merge/dialogs/LevelUpDialog.h"
#include "merge/dialogs/NewTaskAlarmDialog.h"
#include "merge/dialogs/TaskCompletedDialog.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/scene/MergeGameScene.h"

// Carries rewards, effects, dialogs, toasts and the tutorial arrow for callers that hold only the
// scene. A reward call goes through flyToCounter to addCollectEffect, which sends icons over an
// effect layer and changes the counter in MergeGameData when the last one arrives. Many dialog
// openers first call makeDialog: if the static _dialogMaker supplies a popup, that one is
// presented, otherwise the opener shows its own dialog. Positions passed in are world points and
// are converted to the layer's or the scene's space before use.
std::function<pro::Popup*(const std::string&)> MergeGameScene::_dialogMaker;

namespace {

constexpr int kDialogZ = 100;
// One above the dialogs, so the arrow can point at something inside an open dialog.
constexpr int kArrowZ = 101;
constexpr int kMaxFlyingIcons = 10;
// Above this many wands a temporary extra wand is already held.
constexpr int kPermanentWands = 2;
constexpr int kShopCrownLevel = 4;
constexpr float kToastShown = 1.5f;
constexpr float kToastFade = 0.5f;

const char* const kGoldIcon = "merge/images/ui/UI_icon_gold.png";
const char* const kDiamondIcon = "merge/images/ui/UI_icon_Diamonds.png";
const char* const kEnergyIcon = "merge/images/ui/UI_icon_power.png";
const char* const kExpIcon = "merge/images/ui/UI_icon_exp.png";

}  // namespace

// ---- rewards that fly to the counters ----

engine::Vec2 MergeGameScene::flyScale() const {
  // Flying icons match the size of the board's pictures; without a board the fixed 0.65 stands in.
  return _board ? _board->pictureScale : engine::Vec2(0.65f, 0.65f);
}

// Bursts count icons out of one world point and sends them along curves to another. onArrive runs
// once, carried by the last icon made, about 0.68 s after the call: 0.1 s of burst, 0.08 s of
// pause and 0.5 s of flight.
void MergeGameScene::addCollectEffect(const std::string& frameName, int count, engine::Vec2 from,
                                      engine::Vec2 to, std::function<void()> onArrive,
                                      bool upper) {
  pro::SoundManager::playEffectSound(pro::SoundId::Merge);
  // The sound has already played by now, but a count below 1 leaves without calling onArrive.
  // Through flyToCounter this means that an amount of 0 or less changes no counter.
  if (count < 1) return;
  engine::Node* layer = getEffectLayer(upper);
  if (!layer) {  // a scene never built has nothing to fly on
    if (onArrive) onArrive();
    return;
  }
  const float cellHeight = _board ? _board->cellSize.height : gMergeDefCellSize.height;
  // Both points come in world space, while the icons are children of the layer, so they are
  // converted once for the whole batch.
  const engine::Vec2 start = layer->toLocal(from);
  const engine::Vec2 end = layer->toLocal(to);
  const engine::Vec2 scale = flyScale();
  for (int i = 0; i < count; ++i) {
    engine::Sprite* icon = engine::Sprite::createWithFrameName(frameName);
    if (!icon) continue;
    icon->setPosition(start);
    icon->setScale(scale.x, scale.y);
    layer->addChild(icon);
    // Each icon gets its own direction and a distance of 0.8 to 1.3 cell heights. With cells 100
    // high the icons spread into a ring 80 to 130 from the start before they turn to the counter.
    const engine::Vec2 dir = pro::Math::getVector(pro::Math::random(0.0f, 360.0f));
    const engine::Vec2 offset = dir * (cellHeight * pro::Math::random(0.8f, 1.3f));
    const engine::Vec2 burst = start + offset;
    float move = 0.1f, pause = 0.08f;
    if (i > 0) {  // the first one leaves without jitter
      // The jitter is at most 0.01 s either way, so move stays within 0.09 to 0.11 s and pause
      // within 0.07 to 0.09 s. It keeps the icons from moving as one block.
      move += 0.002f * static_cast<float>(pro::Math::random(-5, 5));
      pause += 0.002f * static_cast<float>(pro::Math::random(-5, 5));
    }
    // The two control points make the icon leave level and arrive vertically. From a burst at (0,
    // 0) to an end at (300, 300) they are (200, 0) and (300, 100). The curve is worked out from
    // burst because that is where MoveBy has left the icon when BezierTo starts.
    const engine::BezierConfig curve{
        engine::Vec2((burst.x + 2 * end.x) / 3, burst.y),
        engine::Vec2(end.x, (2 * burst.y + end.y) / 3), end};
    std::function<void()> arrived;
    // The other icons keep an empty function, so the reward is not added once per icon. Because of
    // the jitter, an icon made earlier may still be a few hundredths of a second from landing when
    // this one calls back.
    if (i == count - 1) arrived = onArrive;
    // The steps run strictly in turn: burst, pause, flight, callback, removal. The two ScaleBy
    // factors multiply, so an icon starting at 0.65 grows to about 0.88 and lands at about 0.53.
    // RemoveSelf must stay last, since removing the icon ends its actions and the callback would
    // not run.
    icon->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineOut,
                             engine::Spawn::create(engine::MoveBy::create(move, offset),
                                                   engine::ScaleBy::create(move, 1.35f))),
        engine::Delay::create(pause),
        engine::Spawn::create(engine::ScaleBy::create(0.5f, 0.6f),
                              engine::BezierTo::create(0.5f, curve)),
        engine::Call::create([arrived] {
          if (arrived) arrived();
        }),
        engine::RemoveSelf::create()));
  }
}

// Caps the icons but not the reward: an amount of 3 flies 3 icons, while 250 flies 10 and still
// adds 250. add receives the amount in one call.
void MergeGameScene::flyToCounter(const char* frame, engine::Vec2 from, engine::Vec2 to,
                                  int amount, bool upper, std::function<void(int)> add) {
  // The whole amount lands with the last icon, so the counter changes as it arrives.
  addCollectEffect(frame, std::min(amount, kMaxFlyingIcons), from, to,
                   [add, amount] { add(amount); }, upper);
}

void MergeGameScene::addExperienceWithEffect(engine::Vec2 from, int amount, bool upper) {
  flyToCounter(kExpIcon, from, getExperiencePosition(), amount, upper,
               [](int n) { MergeGameData::getInstance()->addGameExpCount(n); });
}

void MergeGameScene::addGoldWithEffect(engine::Vec2 from, int amount, bool upper) {
  // The gold orders count what was won, not what has landed.
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onCollectGold(amount);
  // The fallback point keeps the reward working on a scene whose top bar was not built; the gold
  // is still added on arrival.
  flyToCounter(kGoldIcon, from, _topBar.node() ? _topBar.getGoldPosition() : engine::Vec2(760, 690),
               amount, upper, [](int n) { MergeGameData::getInstance()->addGameGoldCount(n); });
}

void MergeGameScene::addDiamondWithEffect(engine::Vec2 from, int amount, bool upper) {
  flyToCounter(kDiamondIcon, from,
               _topBar.node() ? _topBar.getDiamondPosition() : engine::Vec2(960, 690), amount,
               upper, [](int n) { MergeGameData::getInstance()->addGameDiamondCount(n); });
}

void MergeGameScene::addEnergyWithEffect(engine::Vec2 from, int amount, bool upper) {
  flyToCounter(kEnergyIcon, from,
               _topBar.node() ? _topBar.getPowerPosition() : engine::Vec2(520, 690), amount,
               upper, [](int n) { MergeGameData::getInstance()->addPowerCount(n); });
}

// Routes a bonus to the matching counter. Any other type passes in silence, because both the sound
// and the icons come from addCollectEffect further down.
void MergeGameScene::addBonusWithEffect(MergeBonusType type, int amount, engine::Vec2 from,
                                        bool upper) {
  switch (type) {
    case MergeBonusType::Gold: addGoldWithEffect(from, amount, upper); break;
    case MergeBonusType::Diamonds: addDiamondWithEffect(from, amount, upper); break;
    case MergeBonusType::Energy: addEnergyWithEffect(from, amount, upper); break;
    case MergeBonusType::Experience: addExperienceWithEffect(from, amount, upper); break;
    default: break;  // not a counter
  }
}

void MergeGameScene::addEffect(engine::Node* node, bool upper) {
  engine::Node* layer = getEffectLayer(upper);
  if (!node || !layer) return;
  // The order is reset only when the move succeeded, so a node that stays with its old parent
  // keeps its place there. With equal orders, effects in the layer are drawn in the order they
  // were added.
  if (pro::Util::changeParent(node, layer, true, false)) node->setLocalZOrder(0);
}

// ---- dialog openers ----

pro::Popup* MergeGameScene::makeDialog(const char* dialog, int value) {
  // The request is logged whether or not a popup is supplied. value goes only into this log line;
  // _dialogMaker is given the name alone, so a popup made by it does not learn the tab, slot or
  // chain. A null result tells the opener to show its own dialog.
  engine::log::info("merge scene: %s %d", dialog, value);
  return _dialogMaker ? _dialogMaker(dialog) : nullptr;
}

void MergeGameScene::presentNow(pro::Popup* popup, std::function<void(int)> onClose) {
  if (!popup) return;
  // The listener goes on before the popup is shown, so a close cannot come before it. An empty
  // function is not added at all.
  if (onClose) popup->addCloseListener(std::move(onClose));
  showDialog(popup);
}

void MergeGameScene::presentQueued(pro::Popup* popup, std::function<void(int)> onClose) {
  if (!popup) return;
  if (onClose) popup->addCloseListener(std::move(onClose));
  // Unlike presentNow, this hands the popup to the scene's own registration instead of showing it
  // at kDialogZ. The level-up, finished order, new order and freed animal popups take this way.
  registerPopupToShow(popup, -1);
}

void MergeGameScene::showDialog(pro::Popup* popup) {
  if (popup) popup->show(this, kDialogZ);
}

void MergeGameScene::showShopDlg(int tab, bool hint) {
  // Below crown level 4 the call ends without a dialog, a toast or a log line.
  if (_data->crownLevel < kShopCrownLevel) return;  // the shop is shut until then
  if (pro::Popup* standIn = makeDialog(hint ? "shop with hint, tab" : "shop tab", tab)) {
    presentNow(standIn, nullptr);
    return;
  }
  ShopDialog::show(this, static_cast<SHOP_BUTTON_ITEM>(tab), hint);
}

void MergeGameScene::showExtraWandDlg(bool hint) {
  // The test comes before any dialog is made. With a wandTotal of 3 or more the player gets the
  // toast, and the board is told that no extra wand will come, so it is not left waiting for one.
  if (_data->wandTotal > kPermanentWands) {
    showWandToast();
    if (_board) _board->onNoExtraWand();
    return;
  }
  pro::Popup* popup = makeDialog("extra wand", hint);
  if (!popup) {
    ExtraMagicDialog* dialog = ExtraMagicDialog::create();
    // A dialog that fails to initialise is dropped here, before anything has been shown or hooked
    // to it.
    if (!dialog || !dialog->initWithDialog(this, hint)) return;
    popup = dialog;
  }
  // Set on whichever popup was chosen, so the setting bar is refreshed before the close on both
  // paths.
  popup->_beforeCloseCallback = [this] { _settingBar.refresh(); };
  presentNow(popup, nullptr);
}

void MergeGameScene::showAnimalFeedDlg(int animal) {
  // The bottom bar asks for animal 1, which may not be freed yet: the lowest animal on the
  // board stands in, and with none there is nothing to feed.
  MergeItem* active[gMergeChainCount] = {};
  if (_board) _board->getActiveAnimals(active);
  // animal counts from 1 and the array from 0, so the range must be checked before the array is
  // read. If animal 1 is asked for while only 3 and 5 are on the board, active[0] is null and the
  // loop below stops at active[2], giving animal 3.
  if (animal < 1 || animal > gMergeChainCount || !active[animal - 1]) {
    animal = 0;
    for (int i = 0; i < gMergeChainCount && !animal; ++i)
      if (active[i]) animal = i + 1;
    if (!animal) {
      engine::log::info("merge scene: feeding: no animal on the board");
      return;
    }
  }
  if (pro::Popup* p = makeDialog("feeding", animal)) return presentNow(p, nullptr);
  FeedingDialog::show(this, animal);
}
void MergeGameScene::showCastleUnlockDlg(int chain) {
  if (pro::Popup* p = makeDialog("castle unlock", chain)) return presentNow(p, nullptr);
  CastleUnlockDialog::show(this, chain);
}
void MergeGameScene::showCastleUpgradeDlg(CastleMergeItem* castle) {
  if (pro::Popup* p = makeDialog("castle upgrade", castle ? castle->kind.index : 0))
    return presentNow(p, nullptr);
  CastleUpgradeDialog::show(this, castle);
}
void MergeGameScene::showCastleStarUpDlg(CastleMergeItem* castle, std::function<void(int)> onClose) {
  if (pro::Popup* popup = makeDialog("castle star", castle ? castle->kind.index : 0)) {
    // The given listener is the dialog's only one; an empty one leaves none.
    popup->_closeListeners.clear();
    return presentNow(popup, std::move(onClose));
  }
  CastleStarUpDialog::show(this, castle, std::move(onClose));
}
void MergeGameScene::showCastleCompletedDlg(CastleMergeItem* castle) {
  const int chain = castle ? castle->kind.index : 0;
  // The chain number is captured instead of the castle, so the speech told after the close does
  // not depend on the castle item still existing.
  auto speak = [this, chain](int) { showCastleUnlockDialogs(chain); };
  if (pro::Popup* p = makeDialog("castle completed", chain)) return presentNow(p, speak);
  // The speech is hooked on after show returns; if no dialog came back, the castle's speech is
  // left out.
  if (pro::Popup* p = CastleCompletedDialog::show(this, castle)) p->addCloseListener(speak);
}
void MergeGameScene::showLevelUpDlg() {
  if (pro::Popup* p = makeDialog("level up", _data->crownLevel)) return presentQueued(p, nullptr);
  LevelUpDialog::show(this);
}
void MergeGameScene::showTaskCompletedDlg(int slot) {
  if (pro::Popup* p = makeDialog("order done", slot)) return presentQueued(p, nullptr);
  TaskCompletedDialog::show(this, slot);
}
void MergeGameScene::showAnimalUnlockDlg(int chain) {
  if (pro::Popup* p = makeDialog("animal unlock", chain)) return presentNow(p, nullptr);
  AnimalUnlockDialog::show(this, chain);
}
void MergeGameScene::showAnimalCompletedDlg(int chain) {
  // The freed animal speaks once its celebration has closed.
  auto speak = [this, chain](int) { showAnimalUnlockDialogs(chain); };
  if (pro::Popup* p = makeDialog("animal completed", chain)) return presentQueued(p, speak);
  AnimalCompletedDialog::show(this, chain, speak);
}
void MergeGameScene::showMagicIslandDlg(int region) {
  if (pro::Popup* p = makeDialog("magic island", region)) return presentNow(p, nullptr);
  MagicIslandDialog::show(this, region);
}
void MergeGameScene::showNewTaskDlg(int slot, std::function<void(int)> onClose) {
  if (pro::Popup* p = makeDialog("new order", slot)) return presentQueued(p, std::move(onClose));
  NewTaskAlarmDialog::show(this, slot, std::move(onClose));
}
void MergeGameScene::showDialogLeftDlg(int speaker, const char* textKey,
                                       std::function<void(int)> onClose) {
  if (pro::Popup* p = makeDialog("speech left", speaker)) return presentNow(p, std::move(onClose));
  DialogLeftDialog::show(this, speaker, textKey, std::move(onClose));
}
void MergeGameScene::showDialogRightDlg(int speaker, const char* textKey,
                                        std::function<void(int)> onClose) {
  if (pro::Popup* p = makeDialog("speech right", speaker)) return presentNow(p, std::move(onClose));
  DialogRightDialog::show(this, speaker, textKey, std::move(onClose));
}
void MergeGameScene::showExtraRewardDlg() {
  if (pro::Popup* p = makeDialog("extra rewards", 0)) return presentNow(p, nullptr);
  ExtraRewardsDialog::show(this);
}

// Does not consult _dialogMaker: the caller gets the ExtraOfferDialog itself back. A null glass is
// logged as type 0.
ExtraOfferDialog* MergeGameScene::showExtraOfferDlg(GlassMergeItem* glass,
                                                    std::function<void()> onTaken) {
  engine::log::info("merge scene: extra offer %d",
                    glass ? static_cast<int>(glass->getContentKind().type) : 0);
  return ExtraOfferDialog::show(this, glass, std::move(onTaken));
}

CompleteStopDialog* MergeGameScene::showCompleteStopDlg(ItemCollectingUI* ui) {
  return CompleteStopDialog::show(this, ui);
}
CompleteNowDialog* MergeGameScene::showCompleteNowDlg(TreeCollectUI* ui) {
  return CompleteNowDialog::show(this, ui);
}

// ---- the dialogs' host ----

pro::PopupFrame* MergeGameScene::getDialogQueue() { return this; }

void MergeGameScene::startActionNewTask(int slot) { _taskBar.startActionNewTask(slot); }

// ---- toasts ----

void MergeGameScene::flashToast(engine::Node* toast) {
  if (!toast) return;
  // A toast raised again during the 2 seconds of an earlier one would otherwise keep the old fade
  // running and dim early. The opacity is set back to 255 below because a finished fade leaves the
  // node visible but fully transparent.
  toast->stopAllActions();
  toast->setVisible(true);
  toast->setOpacity(255);
  toast->runAction(engine::Sequence::create(engine::Delay::create(kToastShown),
                                            engine::FadeOut::create(kToastFade)));
}

namespace {

// The font is set along with the text so that both follow the current language; the English phrase
// itself is the lookup key.
void setToastText(engine::Node* toast, const char* child, const char* key) {
  engine::ui::Text* text = HudBar::textOf(toast, child);
  HudBar::setLocalizedFont(text);
  HudBar::setText(text, pro::Localization::getInstance()->getString(key));
}

}  // namespace

void MergeGameScene::showItemHintDlg(const MergeKind& kind) {
  if (!_itemHint) return;
  setToastText(_itemHint, "label1", "Merge");
  HudBar::setPicture(HudBar::childOf(_itemHint, "img"), getItemAtlasUISpriteFrameName(kind));
  setToastText(_itemHint, "label2", "to get");
  // The second picture is the same chain one level up: a hint for a level 3 item shows level 3,
  // then level 4.
  MergeKind next(kind.type, kind.index, kind.level + 1);
  HudBar::setPicture(HudBar::childOf(_itemHint, "img2"), getItemAtlasUISpriteFrameName(next));
  flashToast(_itemHint);
}

void MergeGameScene::showWandToast() {
  if (!_wandToast) return;
  setToastText(_wandToast, "label", "Magic wand is not enough!");
  flashToast(_wandToast);
}

// ---- tutorial ----

void MergeGameScene::showTutorial_Play() {
  if (!_playButton) return;
  showTutorialArrow(pro::Util::getWorldPosition(_playButton) + engine::Vec2(-10, 30),
                    pro::Direction::Up, 5);
}

// Points the single arrow at a world point. It is loaded on first use and afterwards only shown,
// turned and moved. With seconds at 0 or below no hide is scheduled and it stays until
// hideTutorialArrow.
void MergeGameScene::showTutorialArrow(engine::Vec2 world, pro::Direction dir, float seconds) {
  if (_tutorialArrow) {
    _tutorialArrow->setVisible(true);
  } else {
    _tutorialArrow = pro::Util::loadCsb("merge/effects/arrow.csb", "", true);
    if (!_tutorialArrow) return;
    _tutorialArrow->setScale(0.67f);
    addChild(_tutorialArrow, kArrowZ);
  }
  // Only Down turns the picture; any other direction leaves it unrotated.
  _tutorialArrow->setRotation(dir == pro::Direction::Down ? 180.0f : 0.0f);
  _tutorialArrow->setPosition(toLocal(world));
  // An earlier timed hide still runs.
  if (seconds > 0)
    _tutorialArrow->runAction(
        engine::Sequence::create(engine::Delay::create(seconds), engine::Hide::create()));
}

void MergeGameScene::hideTutorialArrow() {
  // The node is kept as a child, so the next showTutorialArrow reuses it without loading the file
  // again.
  if (_tutorialArrow) _tutorialArrow->setVisible(false);
}

// ---- bar positions (world points); fixed points on a scene without its bars ----

engine::Vec2 MergeGameScene::getPowerPlusPosition() const {
  return _topBar.node() ? _topBar.getPowerPlusPosition() : engine::Vec2(560, 690);
}
engine::Vec2 MergeGameScene::getWandPosition() const {
  return _settingBar.node() ? _settingBar.getWandPosition() : engine::Vec2(1240, 420);
}
engine::Vec2 MergeGameScene::getFoodPosition() const {
  return _bottomBar.node() ? _bottomBar.getFoodPosition() : engine::Vec2(420, 50);
}
engine::Vec2 MergeGameScene::getShopPosition() const {
  return _bottomBar.node() ? _bottomBar.getShopPosition() : engine::Vec2(860, 50);
}
// Holds its own fallback point, which is why addExperienceWithEffect can use it directly while the
// gold, diamond and energy calls test the top bar themselves.
engine::Vec2 MergeGameScene::getExperiencePosition() const {
  return _topBar.node() ? _topBar.getExpPosition() : engine::Vec2(120, 690);
}
