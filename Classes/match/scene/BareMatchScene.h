#pragma once
// The scene side of a level reduced to a node: no dialogs, the level goal closes at once,
// nothing is shown for tutorials, hints or the five-left effect, and pieces fly to four fixed
// icon points. It stands in for the level scene in tools and tests and counts what it is
// asked.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "match/scene/IMatchScene.h"

class BareMatchScene : public IMatchScene {
 public:
  BareMatchScene() : _hud(engine::Node::create()) {}

  void showPopup(pro::Popup* popup, int sound) override;
  void showLevelGoal(Level* level, std::function<void()> onClosed) override;
  void showTutorial(const TutorialInfo* info, Board* board) override { ++_tutorials; }
  void showFiveLeftEffect() override { ++_fiveLeft; }
  void showBoosterHint(int type) override { _boosterHints.push_back(type); }
  void onSelectBoosterCandy(CandySprite* piece) override { _selected.push_back(piece); }
  engine::Node* getHudEffectLayer() const override { return _hud.get(); }
  bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const override;

  engine::RefPtr<engine::Node> _hud;
  int _goalsShown = 0;
  int _tutorials = 0;
  int _fiveLeft = 0;
  std::vector<int> _boosterHints;
  std::vector<CandySprite*> _selected;
};
