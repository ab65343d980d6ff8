/*
 * Picks the left side of the shared speech dialog by passing true to its constructor; creating and
 * presenting are left to the base.
 */
#pragma once
// A speech that slides in from the left edge.
#include "merge/dialogs/SpeechDialog.h"

class DialogLeftDialog : public SpeechDialog {
 public:
  static DialogLeftDialog* create() { return createSpeech<DialogLeftDialog>(); }
  static DialogLeftDialog* show(MergeGameScene* scene, int speaker, const char* textKey,
                                std::function<void(int)> onClose = nullptr) {
    return static_cast<DialogLeftDialog*>(present(create(), scene, speaker, textKey,
                                                  std::move(onClose)));
  }

 private:
  // Lets the base's createSpeech() reach the private constructor.
  friend class SpeechDialog;
  DialogLeftDialog() : SpeechDialog(true) {}
};
