#pragma once
// An animal freed from its cage: shows and, at "Click to continue", pays its rescue bonus.
// Queued over the scene; the scene's listener then starts the animal's speeches.
#include <cstdint>
#include <functional>

#include "merge/dialogs/CelebrationDialog.h"

// Gold, diamonds and energy for freeing each animal, row chain - 1.
extern const int32_t gAnimalDoneBonus[gMergeChainCount][3];

class AnimalCompletedDialog : public CelebrationDialog {
 public:
  static AnimalCompletedDialog* create();
  // Created, initialised and queued; onClose, when set, is added as a close listener. Null
  // for a chain outside 1 to 11 or a broken scene file.
  static AnimalCompletedDialog* show(MergeGameScene* scene, int chain,
                                     std::function<void(int)> onClose = nullptr);

  virtual bool initWithDialog(MergeGameScene* scene, int chain);
  int getChain() const { return _chain; }

 private:
  friend class MergeDialog;
  AnimalCompletedDialog() = default;

  int _chain = 0;
};
