#pragma once
// A tapped cage: shows the animal inside and the key that opens the cage.
#include "merge/dialogs/MergeDialog.h"

class AnimalUnlockDialog : public MergeDialog {
 public:
  static AnimalUnlockDialog* create();
  // Created, initialised and shown over the scene; null for a chain outside 1 to 11 or a
  // broken scene file.
  static AnimalUnlockDialog* show(MergeGameScene* scene, int chain);

  virtual bool initWithDialog(int chain, MergeGameScene* scene);
  int getChain() const { return _chain; }

 private:
  friend class MergeDialog;
  AnimalUnlockDialog() = default;

  int _chain = 0;
};
