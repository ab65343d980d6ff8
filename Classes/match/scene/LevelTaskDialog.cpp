#include "match/scene/LevelTaskDialog.h"

#include "framework/UITools.h"

LevelTaskDialog* LevelTaskDialog::create(Level* level) {
  auto* dialog = new LevelTaskDialog();
  dialog->initWithLevel(level);
  dialog->autorelease();
  return dialog;
}

bool LevelTaskDialog::initWithLevel(Level* level) {
  engine::Node* root = loadRoot("dialog/LevelTaskDlg.csb");
  // No character to wait for: the popup still goes, so the level can start.
  if (!root || !UITools::addSpine(find("Node_1"), "idle", [this] { closeWith(0); })) {
    _autoClose = true;
    _autoCloseTime = 1.5f;
  }
  setText("Text_1", "Goal");
  fillTargets(find("targetBoxNode"), "task", 100, level, false);
  return true;
}
