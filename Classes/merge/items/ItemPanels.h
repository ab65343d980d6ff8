#pragma once
// The panels that float over timed items: the step bar of a generator, the countdown with
// its finish-now buttons, the harvest countdown of a growing tree, the offers to collect,
// clear or build, the tips of what an item gives, and the wand effect. Every decision goes
// back to the item through callbacks; only the countdown's diamond payment spends anything.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "framework/Localization.h"
#include "merge/board/MergeKind.h"
#include "merge/items/ItemUI.h"

namespace engine {
class Sprite;
class Timeline;
namespace ui {
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class CompleteNowDialog;
class CompleteStopDialog;
class HouseMergeItem;
class MergeGameScene;
class MergeItem;
class ResourceMergeItem;
class TreeMergeItem;

// n - 1 dividers evenly across the bar (copies of gap beside it), and the bar at the part of
// the steps still to come.
void initStepBar(int n, int step, engine::ui::LoadingBar* bar, engine::Node* gap);

// The scene an item's panel reports to: its board's, else the live one.
MergeGameScene* sceneOfItem(const MergeItem* item);

// A wand job that also needs energy: short of energy opens the energy shop (after the play
// tutorial on its first time), short of wands the extra-wand offer; true once a wand is taken
// and counted for the orders. The energy itself is the caller's to spend.
bool takeWandForEnergyJob(MergeItem* item, int energyCost);

class ItemStepBarUI : public ItemUI {
 public:
  static ItemStepBarUI* create();
  void initWithStepCount(int n);
  void setStep(int step);
  engine::ui::LoadingBar* bar = nullptr;
  int32_t n = 1;
};

class ItemCollectingUI : public ItemUI, public pro::ILocalized {
 public:
  enum class FinishReason : int32_t { TimeUp = 0, Video = 1, Diamond = 2 };

  static ItemCollectingUI* create();
  ~ItemCollectingUI() override;
  void initWithItem(MergeItem* item);
  void refresh();
  // The video and dialog buttons, and the item's own tap: the finish dialog while a price
  // applies, else a free finish.
  void onClick();
  void onFinish(FinishReason reason);
  void showDiamond(bool show);
  void setTime(int t);
  void decTime(int n) { setTime(remainTime - n); }
  void onStop();
  // The diamond button: too few diamonds open the shop's diamond tab and pay nothing.
  void pay();
  void show();
  void hide();
  void setVisible(bool v) override;
  bool isVisible() const override { return wantVisible; }
  void onLanguageChanged() override;
  void disconnectFromDlg();

  MergeItem* item = nullptr;
  engine::ui::Text* timeText = nullptr;
  engine::Node* diamondButton = nullptr;
  engine::Node* dialogButton = nullptr;
  engine::Node* videoButton = nullptr;
  int32_t diamondPrice = 0;
  int32_t remainTime = 0;
  std::function<void(FinishReason)> finishCallback;
  std::function<void()> stopCallback;
  CompleteStopDialog* openDialog = nullptr;
  bool diamondShown = true;
  bool shown = true;
  bool wantVisible = true;

 private:
  void finish(FinishReason reason);
};

class TreeCollectUI : public ItemUI, public pro::ILocalized {
 public:
  static TreeCollectUI* create();
  ~TreeCollectUI() override;
  void initWithItem(TreeMergeItem* tree);
  // The "Harvest now" button: the finish-now dialog.
  void onHarvestNow();
  void setTime(int t);
  void decTime(int n) { setTime(remainTime - n); }
  void onFinish();
  void onLanguageChanged() override;
  void disconnectFromDlg();

  TreeMergeItem* tree = nullptr;
  engine::ui::Text* timeText = nullptr;
  engine::Node* button = nullptr;
  int32_t remainTime = 2147483647;
  std::function<void()> finishCallback;
  CompleteNowDialog* openDialog = nullptr;
};

// The offer to start a generator's next step, to clear a withered tree or to build a house:
// the box of the panel's file, with the step bar or the time it takes and one button.
class ItemOfferUI : public ItemUI {
 public:
  engine::Node* button = nullptr;
  std::function<void()> callback;

 protected:
  // Loads the file, moves its "box" onto the panel and binds its "btn" to the callback.
  engine::Node* loadOffer(const std::string& file, std::function<void()> fn);
};

class ResourceCollectUI : public ItemOfferUI {
 public:
  static ResourceCollectUI* create();
  void initWithItem(ResourceMergeItem* resource, std::function<void()> fn);
  ResourceMergeItem* resource = nullptr;
  // The file it loaded: the timed one for steps above 10 s.
  std::string file;
};

// An offer with a localised button label.
class LocalizedOfferUI : public ItemOfferUI, public pro::ILocalized {
 public:
  ~LocalizedOfferUI() override;
  void onLanguageChanged() override;

 protected:
  void initOffer(const std::string& file, const char* labelKey, int seconds,
                 std::function<void()> fn);
  const char* labelKey_ = "";
};

class TreeRemoveUI : public LocalizedOfferUI {
 public:
  static TreeRemoveUI* create();
  void initWithItem(TreeMergeItem* tree, std::function<void()> fn);
  TreeMergeItem* tree = nullptr;
};

class HouseBuildUI : public LocalizedOfferUI {
 public:
  static HouseBuildUI* create();
  void initWithItem(HouseMergeItem* house, std::function<void()> fn);
  HouseMergeItem* house = nullptr;
};

class ItemResultTipUI : public ItemUI {
 public:
  static constexpr float kIconWidth = 86;
  static constexpr float kIconHeight = 82;
  static ItemResultTipUI* create();
  bool init() override;
  virtual void setIcon(const MergeKind& kind);
  // Fits the icon's current picture into the icon box, never enlarging it.
  void fitIcon();

  engine::RefPtr<engine::Timeline> timeline;
  engine::Sprite* icon = nullptr;
  engine::Node* button = nullptr;
  std::function<void()> clickCallback;

 protected:
  bool initFromFile(const std::string& file);
};

class ItemStatusTipUI : public ItemResultTipUI {
 public:
  static ItemStatusTipUI* create();
  bool init() override;
  void setIcon(const MergeKind& kind) override;
  void showWaiting();
  engine::Node* clock = nullptr;
};

class WandEffect : public engine::Node {
 public:
  static WandEffect* create();
  bool init() override;
  void start();
  // No closing animation: the callback runs at once.
  void end(const std::function<void()>& callback);
  engine::RefPtr<engine::Timeline> timeline;
  engine::Node* effect = nullptr;
};
