/*
 * Fills the loss popup from the level and reports the player's choice as its close result: kReplay
 * from the Replay button, 0 from the close button. The caller acts on that number in its close
 * listener.
 */
#include "match/scene/GameLoseDialog.h"

#include "framework/UITools.h"
#include "match/board/Level.h"

GameLoseDialog* GameLoseDialog::create(Level* level) {
  auto* dialog = new GameLoseDialog();
  dialog->initWithLevel(level);
  dialog->autorelease();
  return dialog;
}

bool GameLoseDialog::initWithLevel(Level* level) {
  _level = level;
  if (loadRoot("dialog/GameLoseDlg.csb")) UITools::addSpine(find("Node_1"), "idle", true);
  bindButton("btn_close", [this] { closeWith(0); });
  setText("lbl_level", formatKey("Level", level ? level->getIndex() : 0), false);
  if (engine::Node* replay = find("btnReplay")) {
    // The caption is the button's first child.
    if (!replay->children().empty()) setNodeText(replay->children()[0].get(), localised("Replay"));
  }
  bindButton("btnReplay", [this] { closeWith(kReplay); });
  fillTargets(find("TargetNodeBox"), "Target", 80, level, true);
  return true;
}
