#pragma once
// The four dialogs of a castle's life: which three houses make a grey castle, an active
// castle's stars, progress and output with the output bought for diamonds, the rewards
// before and after a new star, and the celebration of a castle just built.
#include <functional>

#include "engine/base/Ref.h"
#include "merge/dialogs/CelebrationDialog.h"
#include "merge/dialogs/MergeDialog.h"

namespace engine {
class ParticleSystem;
class ProgressTimer;
namespace ui {
class Slider;
}
}  // namespace engine
class CastleMergeItem;

// A tapped grey castle: the three houses of the level below it and the castle they make.
class CastleUnlockDialog : public MergeDialog {
 public:
  static CastleUnlockDialog* create();
  // Created, initialised and shown over the scene; null for a chain outside 1 to 11 or a
  // broken scene file.
  static CastleUnlockDialog* show(MergeGameScene* scene, int chain);

  virtual bool initWithDialog(int chain, MergeGameScene* scene);
  int getChain() const { return _chain; }

 private:
  friend class MergeDialog;
  CastleUnlockDialog() = default;

  int _chain = 0;
};

// A tapped active castle whose output is not ready: its stars as bars filling from the
// bottom, the score towards the next star, the output and the time until it, and the output
// at once for a diamond per started minute. Short of diamonds it opens the shop and still
// closes.
class CastleUpgradeDialog : public MergeDialog {
 public:
  static CastleUpgradeDialog* create();
  // Null without a castle or for a broken scene file.
  static CastleUpgradeDialog* show(MergeGameScene* scene, CastleMergeItem* castle);
  // The diamonds for the seconds left: every started minute costs one.
  static int priceFor(int secondsLeft) { return (secondsLeft + 59) / 60; }

  virtual bool initWithDialog(CastleMergeItem* castle, MergeGameScene* scene);
  // The countdown and its price, every frame.
  void update(float dt) override;

  int getSecondsLeft() const { return _left; }
  engine::ProgressTimer* getStarBar(int i) const { return _starBars[i]; }
  engine::ui::Slider* getSlider() const { return _slider; }

 private:
  friend class MergeDialog;
  CastleUpgradeDialog() = default;
  void onBuy();

  engine::RefPtr<CastleMergeItem> _castle;
  int _left = 0;
  engine::ProgressTimer* _starBars[3] = {};
  engine::ui::Slider* _slider = nullptr;
  engine::ui::Text* _progressText = nullptr;
  engine::ui::Text* _timeText = nullptr;
  engine::ui::Text* _priceText = nullptr;
};

// A castle's new star: its step record before and after, side by side. A pure display; what
// its close does is the castle's listener.
class CastleStarUpDialog : public MergeDialog {
 public:
  static CastleStarUpDialog* create();
  // onClose, when set, becomes its only close listener. Null without a castle or for a
  // broken scene file.
  static CastleStarUpDialog* show(MergeGameScene* scene, CastleMergeItem* castle,
                                  std::function<void(int)> onClose);

  virtual bool initWithDialog(CastleMergeItem* castle, MergeGameScene* scene);

 private:
  friend class MergeDialog;
  CastleStarUpDialog() = default;
  // Panel "1" or "2": the record of that many stars, stars shown.
  void showPanel(const char* panel, int stars);

  engine::RefPtr<CastleMergeItem> _castle;
};

// A castle just built: its star reward, paid at "Click to continue" through the board's
// fly-ins, under particles restarted in turn each second. The building orders start over.
class CastleCompletedDialog : public CelebrationDialog {
 public:
  static constexpr int kParticleCount = 3;

  static CastleCompletedDialog* create();
  // Null without a castle or for a broken scene file.
  static CastleCompletedDialog* show(MergeGameScene* scene, CastleMergeItem* castle);

  virtual bool initWithDialog(MergeGameScene* scene, CastleMergeItem* castle);
  // Each whole second restarts "p2", "p3", "p4" in turn, then rests two seconds.
  void update(float dt) override;
  int getTicks() const { return _ticks; }
  engine::ParticleSystem* getParticle(int i) const { return _particles[i]; }

 protected:
  void payRow(const BonusRow& row) override;

 private:
  friend class MergeDialog;
  CastleCompletedDialog() = default;

  engine::RefPtr<CastleMergeItem> _castle;
  float _clock = 0;
  int _ticks = 0;
  engine::ParticleSystem* _particles[kParticleCount] = {};
};
