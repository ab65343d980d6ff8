/*
 * Runs a prize wheel whose won slots are kept in MergeGameData, so they outlast the dialog. A spin
 * starts in doLottery, which only arms the timer fields; update then moves the light step by step
 * and hands the final slot to giveBonusAndEffect, which flags it and pays. With seven slots won, a
 * paid request skips the spin and gives the remaining one directly. update also watches the reset
 * time and, once it has passed, clears the won flags and brings the free button back. _spinning
 * blocks closing and further spins until the prize is given.
 */
#include "merge/dialogs/LotteryDialog.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/actions/Actions.h"
#include "engine/events/KeyCode.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Widgets.h"
#include "framework/ProMath.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "merge/dialogs/RewardTables.h"

namespace {

const char* const kWinEffect = "merge/effects/particles/lotterychecked.plist";
// One index addresses _slots, the won flags and gLotteryBonusItems alike, so changing kSlots alone
// must not compile.
static_assert(LotteryDialog::kSlots == gLotterySlots && gLotterySlots == gLotterySlotCount,
              "one prize per slot");

}  // namespace

LotteryDialog* LotteryDialog::_instance = nullptr;

LotteryDialog* LotteryDialog::create() {
  LotteryDialog* dialog = createDialog<LotteryDialog>();
  // _instance is set before initWithDialog has run. If that fails, the base destructor empties it
  // again, provided it still points to this dialog.
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

LotteryDialog* LotteryDialog::show(MergeGameScene* scene) {
  LotteryDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene)) return nullptr;
  return static_cast<LotteryDialog*>(present(dialog, false));
}

bool LotteryDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/LotteryDlg.csb", Frame())) return false;
  _elapsed = 0;
  _interval = 0;
  _spinning = false;
  _root = _parts.root();
  // A running spin keeps the dialog open until it has paid.
  dialogs::bindButton(_parts.need<engine::ui::Button>("btn_close"), [this] {
    if (!_spinning) close();
  });
  _countdown = _parts.need<engine::ui::Text>("lbl_time", _parts.need("footer"));
  _freeButton = _parts.need<engine::ui::Button>("btn_free");
  _videoButton = _parts.need<engine::ui::Button>("btn_claim");
  _diamondButton = _parts.need<engine::ui::Button>("btn_diamond");
  static const char* const kNames[kSlots] = {"1", "2", "3", "4", "5", "6", "7", "8"};
  for (int i = 0; i < kSlots; ++i) {
    _slots[i] = _parts.need(kNames[i]);
    if (!_slots[i]) continue;
    _parts.need("img", _slots[i]);
    _parts.need("img_lucky", _slots[i]);
    _parts.need("img_luckdraw", _slots[i]);
  }
  dialogs::bindButton(_freeButton, [this] { onFreeSpin(); });
  // Without a video ready the toast plays even mid-spin; a video is not asked for then.
  dialogs::bindButton(_videoButton, [this] {
    if (!_spinning || !NuboBridge::hasRewardVideoAds()) requestVideo(RewardVideoCode::Lottery);
  });
  dialogs::bindButton(_diamondButton, [this] { onDiamondSpin(); });
  receiveVideo(RewardVideoCode::Lottery);
  if (!endDialog()) return false;
  if (_countdown) _countdown->setVisible(false);
  if (_freeButton) _freeButton->setVisible(true);
  scheduleUpdate();
  // Comes after the two defaults above, because it swaps the countdown in for the free button when
  // today's free spin is already spent.
  refresh();
  return true;
}

void LotteryDialog::onLanguageChanged() {
  MergeDialog::onLanguageChanged();
  // Both buttons have a child called "lbl", so the search starts at the button and not at the
  // root.
  for (engine::Node* button : {static_cast<engine::Node*>(_freeButton),
                               static_cast<engine::Node*>(_videoButton)})
    if (button)
      _parts.label(dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(button, "lbl")),
                   "Free");
}

int LotteryDialog::wonCount() {
  const MergeGameData* data = MergeGameData::getInstance();
  int won = 0;
  for (bool b : data->lotteryLastElected) won += b ? 1 : 0;
  return won;
}

int LotteryDialog::lastSlot() {
  if (wonCount() != kSlots - 1) return -1;
  const MergeGameData* data = MergeGameData::getInstance();
  for (int i = 0; i < kSlots; ++i)
    if (!data->lotteryLastElected[i]) return i;
  return -1;
}

void LotteryDialog::spinOrAward() {
  const int w = wonCount();
  // With 0 to 6 won at least two slots are open, which a spin needs; with 7 the last slot is given
  // without one; with 8 neither branch runs.
  if (w <= kSlots - 2) {
    doLottery();
  } else if (w == kSlots - 1) {
    giveBonusAndEffect(lastSlot(), false);
  }
}

void LotteryDialog::onFreeSpin() {
  if (_spinning) return;
  // With seven or eight won the free spin starts nothing but is spent all the same.
  if (wonCount() <= kSlots - 2) doLottery();
  MergeGameData* data = MergeGameData::getInstance();
  const int64_t now = engine::unixTime();
  if (_freeButton) _freeButton->setVisible(false);
  if (_countdown) _countdown->setVisible(true);
  // A reset time other than 0 also marks today's free spin as spent; refresh and update both test
  // for it. With two hours of the day left it becomes now + 7200.
  data->setLastLotteryResetTime(now + pro::Util::getTodayRemainTime(now));
  showCountdown(data->lastLotteryResetTime - now);
}

void LotteryDialog::onLottery() {
  // The watched video is reported before the draw and whatever the number of slots won.
  TaskManager::getInstance()->onWatchAds();
  spinOrAward();
}

void LotteryDialog::onDiamondSpin() {
  // With every slot won there is nothing to buy.
  if (_spinning || wonCount() >= kSlots) return;
  // Nothing starts until the price is taken. When the player is short, payDiamonds has already
  // opened the shop.
  if (!payDiamonds(kPrice)) return;
  if (wonCount() <= kSlots - 2) refresh();
  spinOrAward();
}

// Moves nothing itself: raising _interval to kFirstStep is what lets update past its interval
// test. _currentSlot goes to -1 so that the first step may land on any open slot.
void LotteryDialog::doLottery() {
  _spinning = true;
  _elapsed = 0;
  _interval = kFirstStep;
  _steps = 0;
  _currentSlot = -1;
}

void LotteryDialog::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  if (_spinning) {
    // Swallows the key, so that during a spin the back key neither closes this dialog nor travels
    // on to later listeners.
    if (event) event->stopPropagation();
    return;
  }
  MergeDialog::onKeyReleased(key, event);
}

void LotteryDialog::showCountdown(int64_t left) {
  if (!_countdown) return;
  _parts.value(_countdown,
               pro::Localization::getInstance()->getString("Reset after ") +
                   pro::Util::getTimeString(static_cast<int>(left), true));
}

void LotteryDialog::update(float dt) {
  MergeDialog::update(dt);
  MergeGameData* data = MergeGameData::getInstance();
  if (data->lastLotteryResetTime != 0) {
    const int64_t left = data->lastLotteryResetTime - engine::unixTime();
    // Whole seconds: with 1 left the countdown still shows, at 0 or below the wheel resets.
    // Storing 0 as the reset time keeps this branch from running again on the next frame.
    if (left < 1) {
      data->setLastLotteryResetTime(0);
      if (_countdown) _countdown->setVisible(false);
      if (_freeButton) _freeButton->setVisible(true);
      for (int i = 0; i < kSlots; ++i) data->setLotteryLastElected(i, false);
      refresh();
    } else {
      showCountdown(left);
    }
  }
  // An _interval of 0 means idle. doLottery stores kFirstStep itself, so the first step of a spin
  // is not held back by this test.
  if (_interval < kFirstStep) return;
  _elapsed += dt;
  if (_elapsed < _interval) return;
  // The waits grow by 0.07 s a step: 0.1, 0.17, 0.24 and so on up to 0.73 for the tenth, about
  // 4.15 s in all. Time beyond the interval is dropped here, so a spin runs slightly longer at low
  // frame rates.
  _elapsed = 0;
  _interval += kStepGrowth;
  ++_steps;
  // A spin only starts with two or more slots open, so another open slot always exists.
  int next;
  do {
    // Drawn again until the slot is unwon and not the one already lit, so the light visibly moves
    // at each step. With six won it simply alternates between the two left.
    next = pro::Math::random(kSlots);
  } while (next == _currentSlot || data->lotteryLastElected[next]);
  _currentSlot = next;
  for (int i = 0; i < kSlots; ++i)
    if (engine::Node* lucky = pro::Util::getChildByName(_slots[i], "img_lucky"))
      lucky->setVisible(i == _currentSlot);
  // The slot lit on the tenth step is the prize. _interval returns to 0 before the prize is given,
  // which ends the stepping.
  if (_steps >= kSteps) {
    _steps = 0;
    _elapsed = 0;
    _interval = 0;
    giveBonusAndEffect(_currentSlot, false);
  }
}

void LotteryDialog::giveBonusAndEffect(int slot, bool) {
  // lastSlot answers -1 unless exactly one slot is open; this test turns that into no prize.
  if (slot < 0 || slot >= kSlots) return;
  _spinning = false;
  engine::Node* node = _slots[slot];
  engine::Node* won = pro::Util::getChildByName(node, "img_luckdraw");
  engine::ParticleSystem* effect =
      _root && won ? engine::ParticleSystem::create(kWinEffect) : nullptr;
  if (effect) {
    effect->setPositionType(engine::ParticleSystem::PositionType::Free);
    effect->setPosition(pro::Util::getLocalPosition(_root, pro::Util::getWorldPosition(won)));
    _root->addChild(effect, 100);
  }
  // Has to run before the flag is set below: the slot still counts as open, so its sign stays
  // hidden until the callback shows it after the blink.
  refresh();
  // Held still until the callback resumes it, so the particles start together with the sign once
  // the 0.45 s blink is over.
  if (effect) effect->pause();
  if (engine::Node* lucky = pro::Util::getChildByName(node, "img_lucky")) {
    // The effect, the sign and the light all live and go with the dialog's tree.
    lucky->runAction(engine::Sequence::create(
        engine::Delay::create(0), engine::Blink::create(0.45f, 2), engine::Delay::create(0),
        engine::Call::create([effect, won] {
          if (effect) effect->resume();
          if (won) won->setVisible(true);
        })));
  }
  // Set at once and not in the callback, so the slot stays won even if the dialog closes during
  // the blink. showSpinButtons below counts this flag too.
  MergeGameData::getInstance()->setLotteryLastElected(slot, true);
  // The last slot won: no spin can be bought any more.
  showSpinButtons();
  // A currency prize flies from the sign's position; an item goes into the dialog's bubble and
  // reaches the board at close.
  payReward(lotteryPayout(gLotteryBonusItems[slot]), won);
}

// Rebuilds the view from the stored flags and reset time, and puts out all the lights, including
// one left on by the last step of a spin.
void LotteryDialog::refresh() {
  const MergeGameData* data = MergeGameData::getInstance();
  for (int i = 0; i < kSlots; ++i) {
    const bool won = data->lotteryLastElected[i];
    if (engine::Node* lucky = pro::Util::getChildByName(_slots[i], "img_lucky"))
      lucky->setVisible(false);
    if (engine::Node* sign = pro::Util::getChildByName(_slots[i], "img_luckdraw"))
      sign->setVisible(won);
    setBlackwhite(pro::Util::getChildByName(_slots[i], "img"), won);
  }
  if (data->lastLotteryResetTime != 0) {
    if (_freeButton) _freeButton->setVisible(false);
    if (_countdown) _countdown->setVisible(true);
    const int64_t left = data->lastLotteryResetTime - engine::unixTime();
    // A time already past is not shown; update carries out the reset on its next run.
    if (left > 0) showCountdown(left);
  }
  showSpinButtons();
}

void LotteryDialog::showSpinButtons() {
  const bool open = wonCount() < kSlots;
  if (_diamondButton) _diamondButton->setVisible(open);
  if (_videoButton) _videoButton->setVisible(open);
}
