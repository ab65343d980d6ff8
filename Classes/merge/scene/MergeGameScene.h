#pragma once
// The merge mode's main scene: the island board under the four HUD bars, two effect layers
// for rewards flying to the counters, the popup queue, the curtain and the play button, and
// the once-a-second work (shop countdowns, energy refill, day change). The services the board
// and its items call stay virtual, so tests can record them in a subclass; a scene that was
// never initialised (no layers, no bars) adds rewards at once and uses fixed bar positions.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/LevelManager.h"
#include "framework/List.h"
#include "framework/LoadingScreen.h"
#include "framework/Localization.h"
#include "framework/PopupFrame.h"
#include "framework/ScaledLayer.h"
#include "merge/board/MergeKind.h"
#include "merge/dialogs/MergeDialogHost.h"
#include "merge/scene/BottomBar.h"
#include "merge/scene/SettingBar.h"
#include "merge/scene/ShopButtonItem.h"
#include "merge/scene/TaskBar.h"
#include "merge/scene/TopBar.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class CastleMergeItem;
class CompleteNowDialog;
class CompleteStopDialog;
class ExtraOfferDialog;
class GlassMergeItem;
class ItemCollectingUI;
class TreeCollectUI;
class MergeBoard;
namespace pro {
class Popup;
}

class MergeGameScene : public pro::ScaledLayer,
                       public pro::ILocalized,
                       public pro::PopupFrame,
                       public MergeDialogHost {
 public:
  // A new engine scene whose child is a new merge-scene layer.
  static engine::Scene* createScene();
  static MergeGameScene* create();

  MergeGameScene();
  ~MergeGameScene() override;
  // Builds the scene: sheets, board (when the island map is readable; a refused map leaves
  // a scene without a board, and nothing is saved), orders checked, effect layers, the bars
  // from the scene file, curtain, popup layer; then the first refresh and the tutorial.
  bool init() override;
  // Music, then the curtain opens; once it is open, what a level handed back: its picks in
  // one bubble, then the rate prompt when due.
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  void onLanguageChanged() override;

  // Records the time of leaving, once: a second background without a foreground keeps it.
  void onEnterBackground();
  // Catches up for the time away, but only while this scene is the one running.
  void onEnterForeground();
  // The catch-up: clears the leave time, hands the seconds away to the board, runs the
  // once-a-second work, refreshes the bars and the play button; returns the seconds away
  // (0 when none was stored).
  int64_t refresh();

  // The once-a-second steps on their own.
  void refreshShopBuildingSilverBoxTime();
  void refreshShopEnergyFreeTime();
  void refreshPowerBonus();

  // Shared by every scene and outliving them: a time left in a level or the background is
  // consumed by the next refresh of any scene. 0 while none is stored.
  static int64_t getLeaveTime();
  static void setLeaveTime(int64_t t);
  // Null when the map was refused.
  MergeBoard* getBoard() const { return _board; }
  TopBar& getTopBar() { return _topBar; }
  TaskBar& getTaskBar() { return _taskBar; }
  SettingBar& getSettingBar() { return _settingBar; }
  BottomBar& getBottomBar() { return _bottomBar; }
  LoadingScreen& getCurtain() { return _curtain; }
  engine::Node* getPlayButton() const { return _playButton; }
  engine::Node* getItemHint() const { return _itemHint; }
  engine::Node* getWandToast() const { return _wandToast; }
  engine::Node* getTutorialArrow() const { return _tutorialArrow; }
  engine::Node* getEffectLayer(bool upper) const { return upper ? _upperEffectLayer : _lowerEffectLayer; }
  engine::Node* getPopupLayer() const { return _popupLayer; }

  // Called by the shop while it shows the countdown: the seconds left, 0 once when it ends.
  std::function<void(int)> _silverBoxListener;
  std::function<void(int)> _energyFreeListener;

  // ---- rewards that fly to the counters ----
  virtual void addCollectEffect(const std::string& frameName, int count, engine::Vec2 from,
                                engine::Vec2 to, std::function<void()> onArrive, bool upper);
  virtual void addExperienceWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addGoldWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addDiamondWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addEnergyWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addBonusWithEffect(MergeBonusType type, int amount, engine::Vec2 from, bool upper);
  // Moves the node onto an effect layer keeping its world position and its actions.
  virtual void addEffect(engine::Node* node, bool upper);

  // ---- dialog openers ----
  // Over the scene at z 100, with the popup's own show animation.
  virtual void showDialog(pro::Popup* popup);
  // Opens nothing below crown level 4.
  virtual void showShopDlg(int tab, bool hint);
  void showShopDlg(SHOP_BUTTON_ITEM tab, bool hint) { showShopDlg(static_cast<int>(tab), hint); }
  // Above two wands (a temporary one held) the wand toast shows instead.
  virtual void showExtraWandDlg(bool hint);
  virtual void showAnimalFeedDlg(int animal);
  virtual void showCastleUnlockDlg(int chain);
  virtual void showCastleUpgradeDlg(CastleMergeItem* castle);
  virtual void showCastleStarUpDlg(CastleMergeItem* castle, std::function<void(int)> onClose);
  virtual void showCastleCompletedDlg(CastleMergeItem* castle);
  // Queued: the top bar's crown level-up and the task bar's finished order.
  virtual void showLevelUpDlg();
  virtual void showTaskCompletedDlg(int slot);
  virtual void showAnimalUnlockDlg(int chain);
  virtual void showAnimalCompletedDlg(int chain);
  virtual void showMagicIslandDlg(int region);
  virtual void showNewTaskDlg(int slot, std::function<void(int)> onClose);
  // The speeches when the witch reaches a new region, after an animal's and a castle's
  // celebration; only the cage, its animal and the castle flag change what is said.
  virtual void showNewRegionDialogs(int region, bool cageFound, int cagedAnimal,
                                    bool castleFound, int castleChain);
  virtual void showAnimalUnlockDialogs(int animal);
  virtual void showCastleUnlockDialogs(int chain);
  virtual void showDialogLeftDlg(int speaker, const char* textKey, std::function<void(int)> onClose);
  virtual void showDialogRightDlg(int speaker, const char* textKey, std::function<void(int)> onClose);
  // The toast "Merge <kind> to get <next level>".
  virtual void showItemHintDlg(const MergeKind& kind);
  virtual void showExtraRewardDlg();
  // The toast "Magic wand is not enough!".
  void showWandToast();
  // The offer of a glass's item; onTaken runs once it is paid for.
  virtual ExtraOfferDialog* showExtraOfferDlg(GlassMergeItem* glass, std::function<void()> onTaken);
  // The finish-now dialogs of a countdown panel, shown at once; null when the scene file is
  // broken, which the panels take as no dialog.
  virtual CompleteStopDialog* showCompleteStopDlg(ItemCollectingUI* ui);
  virtual CompleteNowDialog* showCompleteNowDlg(TreeCollectUI* ui);

  // ---- match-3 levels ----
  // The play button's action: the level-start dialog of the top level, whose Play starts it.
  virtual void onPlayMatch();
  // Behind this scene's curtain; false when the level cannot be played.
  bool startMatchLevel(int level);
  // What a level hands back, kept until this scene's curtain opens on the return.
  void notifySelectedItems(const pro::List<MergeKind>& list);
  void showResultDlg(bool skipRate);
  virtual void showRateDlg();

  // ---- tutorial ----
  // Hides the arrow, runs the scene's side of the current step (story, help page, speech,
  // orders), then the board's side.
  virtual void showTutorial();
  virtual void showTutorial_Play();
  // At a scene point, turned over for Down; hidden after seconds when above 0 (an earlier
  // timed hide still runs).
  virtual void showTutorialArrow(engine::Vec2 world, pro::Direction dir, float seconds);
  virtual void hideTutorialArrow();

  // ---- bar positions (world points) ----
  virtual engine::Vec2 getPowerPlusPosition() const;
  virtual engine::Vec2 getWandPosition() const;
  virtual engine::Vec2 getFoodPosition() const;
  virtual engine::Vec2 getShopPosition() const;
  virtual engine::Vec2 getExperiencePosition() const;

  // ---- the dialogs' host ----
  // The scene's own queue, shown on the popup layer at z 102.
  pro::PopupFrame* getDialogQueue() override;
  void startActionNewTask(int slot) override;

  // The live merge-scene layer, null while none exists.
  static MergeGameScene* _instance;
  // Every opener logs its dialog. When set, this makes a stand-in popup for the opener's
  // dialog (named as logged), which the opener then presents in its place: tests watch the
  // presentation through it. The openers still without a dialog class only log.
  static std::function<pro::Popup*(const std::string& dialog)> _dialogMaker;

 protected:
  // The scene's side of a tutorial step, before the board's.
  virtual void runTutorialStep(int step);
  // Logs the opening; the stand-in popup when a maker is set, else null (the opener then
  // builds its own dialog, where it has one).
  pro::Popup* makeDialog(const char* dialog, int value);
  // At once over the scene at z 100, or on the popup queue; the listener, when set, added.
  void presentNow(pro::Popup* popup, std::function<void(int)> onClose);
  void presentQueued(pro::Popup* popup, std::function<void(int)> onClose);

 private:
  void createChilds();
  // Lays a child of the scene file out on the scene at z 1; null when the file lacks it.
  engine::Node* takeChild(engine::Node* root, const char* name, pro::VerticalAnchor v,
                          pro::HorizontalAnchor h);
  void onSecond();
  // The return steps, once the curtain is open.
  void putPendingPicks();
  void checkRatePrompt();
  // Shows a toast for 1.5 s, then fades it out over 0.5 s.
  static void flashToast(engine::Node* toast);
  // A reward for a counter: flies min(n, 10) icons there, adds n on the last arrival; adds
  // at once on a scene that has no effect layers.
  void flyToCounter(const char* frame, engine::Vec2 from, engine::Vec2 to, int amount,
                    bool upper, std::function<void(int)> add);
  // The fly-in sprite's scale: the board's item scale.
  engine::Vec2 flyScale() const;

  MergeGameData* _data = nullptr;
  MergeBoard* _board = nullptr;  // a child of the layer
  engine::Node* _lowerEffectLayer = nullptr;
  engine::Node* _upperEffectLayer = nullptr;
  TopBar _topBar;
  TaskBar _taskBar;
  SettingBar _settingBar;
  BottomBar _bottomBar;
  engine::Node* _itemHint = nullptr;
  engine::Node* _wandToast = nullptr;
  engine::Node* _tutorialArrow = nullptr;
  pro::LevelManager* _levelManager = nullptr;
  LoadingScreen _curtain;
  engine::Node* _popupLayer = nullptr;
  engine::Node* _playButton = nullptr;
  float _secondTimer = 0;
  // The shop times each countdown last ended for: the silver-box time is never lowered by
  // the store, so without this an ended countdown would end again every second.
  int64_t _silverBoxEndedFor = 0;
  int64_t _energyFreeEndedFor = 0;
  // The local day of the last tick, to reload the daily achievements after midnight.
  std::string _tickDay;
};
