#pragma once
// The merge mode's main scene: the island board and the services the board and its items
// call on the scene (rewards that fly to the counters, dialog openers, tutorial hooks, bar
// positions). The bars, dialogs and timers come with the scene's own work; until then the
// services are plain and virtual, so tests can record them in a subclass: rewards are added
// at once, openers log, positions are fixed points.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/ScaledLayer.h"
#include "merge/board/MergeKind.h"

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

class MergeGameScene : public pro::ScaledLayer {
 public:
  // A new engine scene whose child is a new merge-scene layer.
  static engine::Scene* createScene();
  static MergeGameScene* create();

  MergeGameScene();
  ~MergeGameScene() override;
  // Adds the merge sheets and, when the island map is readable, the board built from it and
  // the saved state. A refused map leaves a scene without a board (and nothing is saved).
  bool init() override;

  // Records the time of leaving, once: a second background without a foreground keeps it.
  void onEnterBackground();
  // Catches up for the time away, but only while this scene is the one running.
  void onEnterForeground();
  // The catch-up: clears the leave time, hands the seconds away to the board and returns
  // them (0 when none was stored).
  int64_t refresh();

  // 0 while none is stored.
  int64_t getLeaveTime() const { return _leaveTime; }
  // Null when the map was refused.
  MergeBoard* getBoard() const { return _board; }

  // ---- rewards that fly to the counters ----
  virtual void addCollectEffect(const std::string& frameName, int count, engine::Vec2 from,
                                engine::Vec2 to, std::function<void()> onArrive, bool upper);
  virtual void addExperienceWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addGoldWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addDiamondWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addEnergyWithEffect(engine::Vec2 from, int amount, bool upper);
  virtual void addBonusWithEffect(MergeBonusType type, int amount, engine::Vec2 from, bool upper);
  // Would move the node onto an effect layer; it stays where it is for now.
  virtual void addEffect(engine::Node* node, bool upper);

  // ---- dialog openers ----
  // Over the scene at z 100, with the popup's own show animation.
  virtual void showDialog(pro::Popup* popup);
  virtual void showShopDlg(int tab, bool hint);
  virtual void showExtraWandDlg(bool hint);
  virtual void showAnimalFeedDlg(int animal);
  virtual void showCastleUnlockDlg(int chain);
  virtual void showCastleUpgradeDlg(CastleMergeItem* castle);
  virtual void showCastleStarUpDlg(CastleMergeItem* castle, std::function<void(int)> onClose);
  virtual void showCastleCompletedDlg(CastleMergeItem* castle);
  virtual void showAnimalUnlockDlg(int chain);
  virtual void showAnimalCompletedDlg(int chain);
  virtual void showMagicIslandDlg(int region);
  virtual void showNewTaskDlg(int slot, std::function<void(int)> onClose);
  virtual void showNewRegionDialogs(int region, bool cageFound, int cagedAnimal,
                                    bool castleFound, int castleChain);
  virtual void showDialogLeftDlg(int speaker, const char* textKey, std::function<void(int)> onClose);
  virtual void showDialogRightDlg(int speaker, const char* textKey, std::function<void(int)> onClose);
  virtual void showItemHintDlg(const MergeKind& kind);
  // The extra rewards a special dandelion gives.
  virtual void showExtraRewardDlg();
  // The offer of a glass's item; onTaken runs once it is paid for.
  virtual ExtraOfferDialog* showExtraOfferDlg(GlassMergeItem* glass, std::function<void()> onTaken);
  // The finish-now dialogs of a countdown panel; null until their windows exist, and the
  // panels take null as no dialog.
  virtual CompleteStopDialog* showCompleteStopDlg(ItemCollectingUI* ui);
  virtual CompleteNowDialog* showCompleteNowDlg(TreeCollectUI* ui);

  // ---- tutorial ----
  virtual void showTutorial();
  virtual void showTutorial_Play();
  virtual void showTutorialArrow(engine::Vec2 world, pro::Direction dir, float seconds);
  virtual void hideTutorialArrow();

  // ---- bar positions (world points) ----
  virtual engine::Vec2 getPowerPlusPosition() const;
  virtual engine::Vec2 getWandPosition() const;
  virtual engine::Vec2 getFoodPosition() const;
  virtual engine::Vec2 getShopPosition() const;
  virtual engine::Vec2 getExperiencePosition() const;

  // The live merge-scene layer, null while none exists.
  static MergeGameScene* _instance;

 private:
  int64_t _leaveTime = 0;
  MergeBoard* _board = nullptr;  // a child of the layer
};
