/*
 * Binds the order slots of the bar to the task manager's entries of the same index. initWithScene
 * fills the slots that hold a valid task, hides the others and registers two listeners: progress
 * rewrites a slot's count, completion hides the slot and asks the scene for its dialog.
 * startActionNewTask brings a hidden slot back with the new order's data. The listeners capture
 * this bar, so detach has to run before it goes away.
 */
#include "merge/scene/TaskBar.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/dialogs/TaskDialog.h"
#include "merge/scene/MergeGameScene.h"

namespace {

const char* const kSlotNames[gTaskSlotCount] = {"1", "2", "3"};

}  // namespace

bool TaskBar::initWithScene(engine::Node* bar, MergeGameScene* scene) {
  if (!attach(bar, scene)) return false;
  TaskManager* tasks = TaskManager::getInstance();
  for (int i = 0; i < gTaskSlotCount; ++i) {
    _slots[i] = childOf(bar, kSlotNames[i]);
    if (!_slots[i]) continue;
    // The layout position is kept here because startActionNewTask moves the node and needs the way
    // back.
    _slotPositions[i] = _slots[i]->position();
    if (tasks->tasks[i].isValid())
      initTaskNode(i);
    else
      _slots[i]->setVisible(false);
  }
  tasks->progressListener = [this](int slot) { updateTaskNode(slot); };
  tasks->doneListener = [this](int slot) {
    setShown(slotNode(slot), false);
    _scene->showTaskCompletedDlg(slot);
  };
  return true;
}

void TaskBar::detach() {
  // With no manager there are no listeners left to clear.
  if (TaskManager* tasks = TaskManager::peekInstance()) {
    tasks->progressListener = nullptr;
    tasks->doneListener = nullptr;
  }
}

void TaskBar::initTaskNode(int slot) {
  engine::Node* node = slotNode(slot);
  // slotNode gives null for an index outside the slots, so this return also keeps the tasks index
  // below in range.
  if (!node) return;
  const MergeTask& task = TaskManager::getInstance()->tasks[slot];
  setPicture(childOf(node, "img"), task.getIconFilename());
  updateTaskNode(slot);
  onClick(childOf(node, "btn"), [this] {
    engine::log::info("merge scene: order list");
    TaskDialog::show(_scene);
  });
}

void TaskBar::updateTaskNode(int slot) {
  engine::Node* node = slotNode(slot);
  if (!node) return;
  const MergeTask& task = TaskManager::getInstance()->tasks[slot];
  setText(textOf(node, "lbl_cnt"),
          std::to_string(task.progress) + "/" + std::to_string(task.target));
}

void TaskBar::startActionNewTask(int slot) {
  engine::Node* node = slotNode(slot);
  if (!node) return;
  // Picture and count are replaced while the slot is still hidden, so the previous order does not
  // show during the flight.
  initTaskNode(slot);
  // The screen centre in the slot's parent's space.
  node->setPosition(pro::Util::getLocalPosition(node->parent(), engine::Vec2(640, 360)));
  node->setVisible(true);
  node->runAction(engine::Ease::create(engine::EaseKind::SineOut,
                                       engine::MoveTo::create(0.6f, _slotPositions[slot])));
}
