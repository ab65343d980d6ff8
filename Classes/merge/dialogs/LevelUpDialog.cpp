/*
 * Fills the level-up notice from the player's current crown level and queues it. The rows come
 * from that level's entry in gExpLevelUpBonus; the base class supplies the celebration frame and
 * the row handling.
 */
#include "merge/dialogs/LevelUpDialog.h"

#include "app/MergeGameData.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/items/MergeItemParams.h"

LevelUpDialog* LevelUpDialog::create() { return createDialog<LevelUpDialog>(); }

LevelUpDialog* LevelUpDialog::show(MergeGameScene* scene) {
  LevelUpDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene)) return nullptr;
  return static_cast<LevelUpDialog*>(present(dialog, true));
}

bool LevelUpDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginCelebration(scene, "merge/scene/LevelUpDlg.csb", "Level up", -1)) return false;
  const int level = MergeGameData::getInstance()->crownLevel;
  // The level shown is read here, when the dialog is built, not when the queue brings it up.
  _parts.value(_parts.need<engine::ui::Text>("lbl_count", _body), pro::Util::getString(level));
  // A level past the table pays nothing.
  if (level >= 1 && level <= gExpLevelCount) {
    // Same order as the table's columns: a row of 100, 0, 5 would list gold and energy and skip
    // diamonds. Level 1 reads row 0.
    const MergeBonusType types[] = {MergeBonusType::Gold, MergeBonusType::Diamonds,
                                    MergeBonusType::Energy};
    for (int i = 0; i < 3; ++i)
      if (gExpLevelUpBonus[level - 1][i] >= 1) addRow(types[i], gExpLevelUpBonus[level - 1][i]);
  }
  showRows(_rowCount, true);
  return endDialog();
}
