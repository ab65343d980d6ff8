#pragma once
// The eight-slot lucky draw: a light runs over the slots not yet won and slows down for ten
// steps; where it stops is won and paid. Spins are free once a day (which also schedules the
// wheel's reset at the next local midnight), for a video or for 30 diamonds; with one slot
// left a paid spin gives it at once. While a spin runs the dialog cannot be closed, so what
// was paid for always ends on its prize.
#include "merge/dialogs/MergeDialog.h"

namespace engine {
class Sprite;
}

class LotteryDialog : public MergeDialog {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kPrice = 30;
  static constexpr int kSteps = 10;
  static constexpr float kFirstStep = 0.1f;
  static constexpr float kStepGrowth = 0.07f;

  static LotteryDialog* create();
  // Created, initialised and shown over the scene at z 100; null for a broken scene file.
  static LotteryDialog* show(MergeGameScene* scene);

  virtual bool initWithDialog(MergeGameScene* scene);
  void onLanguageChanged() override;
  void update(float dt) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  void refresh();
  // The video spin's reward.
  void onLottery();
  void doLottery();
  // Pays the slot, flags it won and plays its effect; the flag changes nothing.
  void giveBonusAndEffect(int slot, bool unused);

  bool isSpinning() const { return _spinning; }
  int getCurrentSlot() const { return _currentSlot; }
  engine::Node* getSlot(int i) const { return i >= 0 && i < kSlots ? _slots[i] : nullptr; }

  static LotteryDialog* _instance;

 protected:
  void onVideoRewarded(int code) override { onLottery(); }

 private:
  friend class MergeDialog;
  LotteryDialog() = default;
  ~LotteryDialog() override = default;

  static int wonCount();
  // The one slot not won yet, when exactly one is left; -1 otherwise.
  static int lastSlot();
  void onFreeSpin();
  void onDiamondSpin();
  // Seven won: the last slot at once; fewer: a spin.
  void spinOrAward();
  void showCountdown(int64_t left);
  // The diamond and video spins while a slot is left.
  void showSpinButtons();

  engine::ui::Widget* _freeButton = nullptr;
  engine::ui::Widget* _diamondButton = nullptr;
  engine::ui::Widget* _videoButton = nullptr;
  engine::Node* _slots[kSlots] = {};
  engine::ui::Text* _countdown = nullptr;
  float _elapsed = 0;
  float _interval = 0;  // 0: no spin runs
  int _steps = 0;
  int _currentSlot = -1;
  engine::Node* _root = nullptr;
  bool _spinning = false;
};
