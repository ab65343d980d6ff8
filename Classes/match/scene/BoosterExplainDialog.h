#pragma once
// The caption over the level while an in-game booster is aimed: its picture and one line.
// It dims nothing and passes every touch in the design area on, so the board can be picked
// through it.
#include "app/BoosterManager.h"
#include "match/scene/MatchDialog.h"

class BoosterExplainDialog : public MatchDialog {
 public:
  // The open caption, or null.
  static BoosterExplainDialog* _instance;

  static BoosterExplainDialog* create();
  ~BoosterExplainDialog() override;
  bool init() override;
  void initWithType(BoosterType type);
  void close(engine::FiniteTimeAction* action = nullptr) override;

  BoosterType _type = BoosterType::Hammer;
  engine::Node* _sprite = nullptr;
  engine::Node* _label = nullptr;
};
