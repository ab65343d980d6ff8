#pragma once
// The screen of one match-3 level: background, target bar, booster buttons, settings and
// skip buttons over the play layer, and the flow around play: pause, continue after running
// out of moves, loss and replay, the win with its pick of merge items, and the way back to
// the island behind the scene's own curtain. It takes the level manager's current level.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/KeyCode.h"
#include "framework/List.h"
#include "framework/LoadingScreen.h"
#include "framework/ScaledLayer.h"
#include "match/scene/BoosterItem.h"
#include "match/scene/IMatchScene.h"
#include "match/scene/TargetBar.h"
#include "merge/board/MergeKind.h"

namespace engine {
class ColorLayer;
class Event;
class KeyListener;
class Scene;
}  // namespace engine
namespace pro {
class LevelManager;
}
class MatchGameLayer;

class GamePlayScene : public pro::ScaledLayer, public IMatchScene {
 public:
  static constexpr int kPopupZ = 7;
  static constexpr int kCurtainZ = 10000;
  static constexpr int kTrailZ = 9999;
  static constexpr int kHudEffectZ = 5;
  static constexpr int kBarZ = 3;

  // A new engine scene holding a new level scene; null (logged) when the level manager has
  // no playable current level.
  static engine::Scene* createScene();
  static GamePlayScene* create();
  // "images/background/bg_%d.jpg" of a level number: a new picture every 20 levels, five in
  // a cycle of 100.
  static std::string backgroundFor(int levelNumber);

  GamePlayScene() = default;
  ~GamePlayScene() override;
  bool init() override;

  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void update(float dt) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event);

  // ---- IMatchScene ----
  void showPopup(pro::Popup* popup, int sound) override;
  void showLevelGoal(Level* level, std::function<void()> onClosed) override;
  void showTutorial(const TutorialInfo* info, Board* board) override;
  void showFiveLeftEffect() override;
  void showBoosterHint(int type) override;
  void onSelectBoosterCandy(CandySprite* piece) override;
  engine::Node* getHudEffectLayer() const override { return _hudEffectLayer; }
  bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const override;
  engine::Vec2 getMovesWorldPos() const override;
  void onGameFailed() override;
  void hideBottomBar() override;
  void onStartBonusTime() override;

  // Plays sound (none at -1), loads the file with its timeline (the named animation, or the
  // whole one) onto the HUD effect layer; onEnd runs at the timeline's last frame.
  engine::Node* showEffect(const std::string& file, const char* name, bool loop,
                           std::function<void()> onEnd, int sound);

  // ---- the booster use ----
  // A booster button's selection request: whether the button may change its look.
  bool onBoosterRequest(BoosterItem* item, bool selected);
  void onStartBoosterUse();
  void useBooster();
  // The end of every use, and its cancel.
  void onEndBoosterUse();

  void showPauseDlg();
  void showOutOfMovesDlg();
  void showRetryDlg();
  // The weekend streak's warning before a quit: onReturn goes back, onEnd leaves.
  void showStreakEndDlg(std::function<void()> onReturn, std::function<void()> onEnd);
  void showWinDlg();
  // The merge kinds a won level offers: every unlocked tree, castle and food chain at its
  // first level, gold, the magic ball when unlocked, topped up to seven by repeats.
  static void determineBonusKinds(pro::List<MergeKind>& list);
  void restartGame();
  // Every way out of a level; won only reaches the island's result step.
  void endGame(bool won);
  void onDestroy();

  void pauseGame(bool music);
  void resumeGame();
  // Whether the scene has begun to leave (the curtain is closing): nothing more may start.
  bool isLeaving() const { return _leaving; }

  Level* _level = nullptr;
  pro::LevelManager* _levelManager = nullptr;
  TargetBar _targetBar;
  MatchGameLayer* _playLayer = nullptr;
  BoosterItem _boosterItems[4];
  engine::Node* _skipButton = nullptr;
  engine::Node* _hudEffectLayer = nullptr;
  engine::ColorLayer* _boosterMask = nullptr;
  engine::Node* _topBarNode = nullptr;
  engine::Node* _bottomBarNode = nullptr;
  int _activeBooster = 0;
  int _boosterState = 0;
  CandySprite* _pickedCandy1 = nullptr;
  CandySprite* _pickedCandy2 = nullptr;
  LoadingScreen _curtain;
  // The try count the level was eased with on this start; 0 when it was not.
  int _easedWith = 0;

 private:
  void createChilds();
  void giveUp();
  bool streakCase() const;
  int boosterPhase() const;

  bool _entered = false;
  bool _leaving = false;
  bool _winShown = false;
  bool _listenersSet = false;
  engine::RefPtr<engine::KeyListener> _keyListener;
};
