#pragma once
// The settings: music and sound switches, whose stored state the sound manager owns, and the
// way to the language list, which opens over this dialog as its child.
#include "merge/dialogs/MergeDialog.h"

namespace engine::ui {
class Button;
}

class SettingDialog : public MergeDialog {
 public:
  static SettingDialog* create();
  virtual bool initWithDialog(MergeGameScene* scene);

 private:
  friend class MergeDialog;
  SettingDialog() = default;
  // Binds one switch: "disable" shows while the switch is off; a press flips it.
  void bindSwitch(engine::Node* button, bool (*isOn)(), void (*toggle)());
};
