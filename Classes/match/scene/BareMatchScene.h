#pragma once
// The scene side of a level reduced to a node: no dialogs, the level goal closes at once,
// nothing is shown for tutorials, hints or the five-left effect, and pieces fly to four fixed
// icon points until bindHud gives it the level screen's target bar and booster buttons. A
// loss pauses the level; bonus time shows the skip button, whose tap runs _onSkip. It
// stands in for the level scene in tools and tests and counts what it is asked.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "match/scene/BoosterItem.h"
#include "match/scene/IMatchScene.h"
#include "match/scene/TargetBar.h"

class BareMatchScene : public IMatchScene {
 public:
  BareMatchScene() : _hud(engine::Node::create()), _bars(engine::Node::create()) {}
  ~BareMatchScene() override;

  // Loads "dialog/GameScene.csb" into _bars as the level scene lays it out on a 1280 x 720
  // screen, binds the target bar to the level and the four booster buttons to their types,
  // and points the level's and the store's listeners at them. The level's listeners then
  // call into this scene: the level must not report after the scene is gone. False when
  // the file or its "top_bar" is missing.
  bool bindHud(Level* level);

  void showPopup(pro::Popup* popup, int sound) override;
  void showLevelGoal(Level* level, std::function<void()> onClosed) override;
  void showTutorial(const TutorialInfo* info, Board* board) override { ++_tutorials; }
  void showFiveLeftEffect() override { ++_fiveLeft; }
  void showBoosterHint(int type) override { _boosterHints.push_back(type); }
  void onSelectBoosterCandy(CandySprite* piece) override { _selected.push_back(piece); }
  engine::Node* getHudEffectLayer() const override { return _hud.get(); }
  bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const override;
  engine::Vec2 getMovesWorldPos() const override;
  void onGameFailed() override;
  void hideBottomBar() override;
  void onStartBonusTime() override;

  engine::RefPtr<engine::Node> _hud;
  // The bars of the level screen, to be shown below _hud.
  engine::RefPtr<engine::Node> _bars;
  bool _hudBound = false;
  TargetBar _targetBar;
  BoosterItem _boosterItems[4];
  int _goalsShown = 0;
  int _tutorials = 0;
  int _fiveLeft = 0;
  std::vector<int> _boosterHints;
  std::vector<CandySprite*> _selected;
  int _failed = 0;
  int _bonusStarts = 0;
  // What the skip button does: the level screen points it at the play layer's skip.
  std::function<void()> _onSkip;
};
