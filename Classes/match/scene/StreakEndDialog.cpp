/*
 * Shows the current win streak with two buttons that close the popup with different results; the
 * streak itself is not changed here, so acting on the choice is left to whoever receives the
 * result.
 */
#include "match/scene/StreakEndDialog.h"

#include "app/GameData.h"
#include "framework/UITools.h"
#include "framework/Util.h"

StreakEndDialog* StreakEndDialog::create() {
  auto* dialog = new StreakEndDialog();
  dialog->init();
  dialog->autorelease();
  return dialog;
}

bool StreakEndDialog::init() {
  if (loadRoot("dialog/StreakEndDlg.csb")) UITools::addSpine(find("Node_1"), "idle", true);
  _backKeyClose = true;
  setText("lbl_title", "End Streak");
  setText("lbl_text", "If you quit now, you will\nlose your winning streaks.");
  setText("lbl_current", "current Streak:");
  if (engine::Node* back = find("btn_return"); back && !back->children().empty())
    setNodeText(back->children()[0].get(), localised("Return"));
  setText("lbl_streak", pro::Util::getString(GameData::getInstance()->curWinStreak), false);
  bindButton("btn_return", [this] { closeWith(kReturn); });
  // Closing is not a neutral cancel: it reports kEnd, the choice to give the streak up.
  bindButton("btn_close", [this] { closeWith(kEnd); });
  return true;
}
