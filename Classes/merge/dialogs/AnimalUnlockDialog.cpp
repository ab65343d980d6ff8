/*
 * Builds a small dialog for one chain with the animal's name and picture beside the key that frees
 * it.
 */
#include "merge/dialogs/AnimalUnlockDialog.h"

#include "engine/ui/Widgets.h"

AnimalUnlockDialog* AnimalUnlockDialog::create() { return createDialog<AnimalUnlockDialog>(); }

AnimalUnlockDialog* AnimalUnlockDialog::show(MergeGameScene* scene, int chain) {
  AnimalUnlockDialog* dialog = create();
  // Only a fully initialised dialog reaches present; any failure gives null here.
  if (!dialog || !dialog->initWithDialog(chain, scene)) return nullptr;
  return static_cast<AnimalUnlockDialog*>(present(dialog, false));
}

bool AnimalUnlockDialog::initWithDialog(int chain, MergeGameScene* scene) {
  // Both tables below are indexed by chain - 1, so a chain outside 1 to 11 has to stop here.
  if (!isMergeChain(chain)) return false;
  _chain = chain;
  if (!beginDialog(scene, "merge/scene/AnimalUnlockDlg.csb", Frame())) return false;
  _parts.label(_parts.need<engine::ui::Text>("title"), gAnimalItemNames[chain - 1]);
  bindClose(_parts.need<engine::ui::Button>("btn_close"));
  dialogs::setPicture(_parts.need("animal"),
                      getItemUISpriteFrameName(MergeKind(MergeItemType::Animal, chain, 0)));
  // The key shown is the chain's top level, the one that opens the cage.
  dialogs::setPicture(_parts.need("source"),
                      getItemAtlasUISpriteFrameName(MergeKind(MergeItemType::Unlock, chain,
                                                              gUnlockMaxLevels[chain - 1])));
  return endDialog();
}
