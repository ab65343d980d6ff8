#pragma once
// One in-game booster button of the level screen: its picture, the count the player owns,
// the selected look and the hint pulse. It decides nothing: the level scene's two callbacks
// say whether a tap counts and whether the selection may change.
#include <functional>

#include "app/BoosterManager.h"

namespace engine {
class Node;
class Sprite;
namespace ui {
class Button;
}
}

class BoosterItem {
 public:
  using TapTest = std::function<bool(BoosterItem*)>;
  using SelectionRequest = std::function<bool(BoosterItem*, bool selected)>;

  // Tag of the hint pulse on the button's parent, and of the selected look's timeline.
  static constexpr int kHintTag = 99;
  static constexpr int kSelectTimelineTag = 98;

  // Binds to node's "btn" and the button's "icon", "selected" and "lbl_count".
  void initWithType(BoosterType type, engine::Node* node);
  void setSelected(bool selected);
  bool isSelected() const;
  // The count label shows GameData's count of the type.
  void refresh();
  void showHint();
  void stopHint();
  // What a tap on the button does.
  void onTap();

  BoosterType _type = BoosterType::None;
  engine::ui::Button* _button = nullptr;
  engine::Sprite* _icon = nullptr;
  engine::Node* _selected = nullptr;
  engine::Node* _countLabel = nullptr;
  engine::Node* _node = nullptr;
  // Empty: every tap passes.
  TapTest _tapTest;
  // Empty: a tap changes nothing.
  SelectionRequest _selectionRequest;
  float _baseScaleX = 1, _baseScaleY = 1;
};
