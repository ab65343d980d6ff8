#pragma once
// The HUD's order bar on the left: the three order slots with icon and progress, the order
// list behind each, and the slot of a new order flying in from the screen centre. A finished
// order hides its slot and queues its completion dialog.
#include "app/TaskManager.h"
#include "merge/scene/HudBar.h"

class TaskBar : public HudBar {
 public:
  bool initWithScene(engine::Node* bar, MergeGameScene* scene);
  void initTaskNode(int slot);
  void updateTaskNode(int slot);
  // A new order's slot comes from the screen centre (640, 360) to its place in 0.6 s.
  void startActionNewTask(int slot);
  void detach();

  engine::Node* slotNode(int slot) const { return slot >= 0 && slot < gTaskSlotCount ? _slots[slot] : nullptr; }

 private:
  engine::Node* _slots[gTaskSlotCount] = {};
  engine::Vec2 _slotPositions[gTaskSlotCount];
};
