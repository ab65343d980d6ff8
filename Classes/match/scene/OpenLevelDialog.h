#pragma once
// The popup before a match-3 level: its number, its targets, the three start items the
// player may pick (or buy when out of stock) and Play. During the weekend win streak on the
// top level a second layout shows the streak bundle and records the streak step in the level.
#include <functional>

#include "app/BoosterManager.h"
#include "match/scene/MatchDialog.h"

namespace engine {
class Node;
class Sprite;
namespace ui {
class Widget;
}
}  // namespace engine

// One start item of the dialog: its icon, its count or the plus sign, the selected mark.
class ItemButton {
 public:
  using TapTest = std::function<bool(ItemButton*)>;

  void init(engine::Node* node, BoosterType type);
  void refresh();
  // What a tap on the button does.
  void onTap();
  bool isSelected() const;
  bool isOutOfStock() const;

  BoosterType _type = BoosterType::None;
  engine::Node* _node = nullptr;
  engine::ui::Widget* _button = nullptr;
  engine::Sprite* _icon = nullptr;
  engine::Node* _countBg = nullptr;
  engine::Node* _count = nullptr;
  engine::Node* _plus = nullptr;
  engine::Node* _selected = nullptr;
  std::function<void()> _buyCallback;
  TapTest _tapTest;
  std::function<void(bool)> _selectionCallback;
};

class OpenLevelDialog : public MatchDialog {
 public:
  static constexpr int kMaxStreakStep = 6;
  static OpenLevelDialog* createWithLevel(Level* level);
  bool initWithLevel(Level* level);
  // Play: the dialog closes (result 0), then listener runs.
  void setOnPlayListener(std::function<void()> listener);
  void onClose() override;
  ~OpenLevelDialog() override;
  // Whether the level opens with the streak layout.
  static bool usesStreakLayout(const Level* level);

  Level* _level = nullptr;
  engine::ui::Widget* _playButton = nullptr;
  ItemButton _items[3];
  engine::Node* _hands[3] = {};

 private:
  void clearListeners();
  std::function<void()> _onPlay;
};
