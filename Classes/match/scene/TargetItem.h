#pragma once
// One target icon of a level with the count still to collect and its done or failed mark.
// Not a node: it drives the children of a target node from a scene file, so the target bar
// and the level dialogs can share it.
#include "engine/base/Math.h"
#include "match/board/LevelTarget.h"

namespace engine {
class Node;
class Sprite;
}

// Icon frame names by TargetId (0 to kTargetIdMax).
extern const char* const gTargetSpriteNames[kTargetIdMax + 1];

class TargetItem {
 public:
  // Binds to node's children "centerCandy", "lbl_count", "mark_done" and "mark_fail" and
  // shows the type's icon fitted to the square the layout gave the icon.
  void initWithType(TargetId type, int count, bool failed, engine::Node* node);
  void setCount(int count);
  // The failed mark, else the done mark below 1, else the count.
  void updateState();
  void ajScaleTo(float factor);
  // The icon's laid-out size, square by its larger side.
  engine::Size getIconSize() const;

  TargetId _type = TargetId::None;
  int _count = 0;
  bool _failed = false;
  engine::Node* _node = nullptr;
  engine::Sprite* _icon = nullptr;
  engine::Node* _countLabel = nullptr;
  engine::Node* _doneMark = nullptr;
  engine::Node* _failMark = nullptr;
};
