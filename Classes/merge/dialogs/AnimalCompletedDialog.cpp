/*
 * Fills the celebration dialog for one freed animal with its picture and three reward rows, gold,
 * diamonds and energy, then hands it over for queued display.
 */
#include "merge/dialogs/AnimalCompletedDialog.h"

#include "merge/dialogs/DialogParts.h"

// Chain 3, for example, reads row 2: 50 gold, 15 diamonds and 15 energy.
const int32_t gAnimalDoneBonus[gMergeChainCount][3] = {
    {30, 10, 10}, {40, 10, 15}, {50, 15, 15}, {60, 10, 15}, {70, 10, 15},  {70, 20, 20},
    {80, 20, 20}, {80, 20, 30}, {90, 20, 30}, {90, 20, 30}, {100, 20, 45},
};

AnimalCompletedDialog* AnimalCompletedDialog::create() {
  return createDialog<AnimalCompletedDialog>();
}

AnimalCompletedDialog* AnimalCompletedDialog::show(MergeGameScene* scene, int chain,
                                                   std::function<void(int)> onClose) {
  AnimalCompletedDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene, chain)) return nullptr;
  // The listener is attached before the dialog is presented, so it is in place for any close.
  dialog->addCloseListener(std::move(onClose));
  return static_cast<AnimalCompletedDialog*>(present(dialog, true));
}

bool AnimalCompletedDialog::initWithDialog(MergeGameScene* scene, int chain) {
  // This check must precede the table read below, which uses chain - 1 unguarded.
  if (!isMergeChain(chain)) return false;
  _chain = chain;
  if (!beginCelebration(scene, "merge/scene/AnimalCompletedDlg.csb", "Completed!", 19))
    return false;
  dialogs::setPicture(_parts.need("img_target", _body),
                      getItemAtlasUISpriteFrameName(MergeKind(MergeItemType::Animal, chain, 0)));
  const int32_t* bonus = gAnimalDoneBonus[chain - 1];
  addRow(MergeBonusType::Gold, bonus[0]);
  addRow(MergeBonusType::Diamonds, bonus[1]);
  addRow(MergeBonusType::Energy, bonus[2]);
  // The 3 matches the three addRow calls above; change them together.
  showRows(3, false);
  return endDialog();
}
