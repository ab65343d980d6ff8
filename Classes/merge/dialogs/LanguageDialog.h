#pragma once
// The language list over the settings: one check box per language, in the localisation's
// language order, exactly the current one ticked. Its labels keep the scene file's font, which
// carries every language's glyphs.
#include "framework/Localization.h"
#include "merge/dialogs/MergeDialog.h"

namespace engine::ui {
class CheckBox;
}

// The text keys of the languages' own names, in the localisation's language order.
extern const char* const gLangKeyNames[pro::gLanguageCount];

class LanguageDialog : public MergeDialog {
 public:
  static LanguageDialog* create();
  virtual bool initWithDialog(MergeGameScene* scene);
  void onLanguageChanged() override;
  // Ticks exactly the current language's box.
  void refresh();

 private:
  friend class MergeDialog;
  LanguageDialog() = default;

  engine::ui::CheckBox* _boxes[pro::gLanguageCount] = {};
};
