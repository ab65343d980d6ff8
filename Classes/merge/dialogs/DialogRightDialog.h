/*
 * Picks the right side of the shared speech dialog by passing false to its constructor; creating
 * and presenting are left to the base.
 */
#pragma once
// A speech that slides in from the right edge.
#include "merge/dialogs/SpeechDialog.h"

class DialogRightDialog : public SpeechDialog {
 public:
  static DialogRightDialog* create() { return createSpeech<DialogRightDialog>(); }
  static DialogRightDialog* show(MergeGameScene* scene, int speaker, const char* textKey,
                                 std::function<void(int)> onClose = nullptr) {
    return static_cast<DialogRightDialog*>(present(create(), scene, speaker, textKey,
                                                   std::move(onClose)));
  }

 private:
  // The private constructor is reachable for the base's createSpeech() only through this.
  friend class SpeechDialog;
  DialogRightDialog() : SpeechDialog(false) {}
};
