/*
 * Makes a row of check boxes work as a single choice. A tick changes the language in
 * pro::Localization, and refresh then sets every box from the current index, so one box at most
 * stays ticked. onLanguageChanged does the same and rewrites the labels in the new language.
 */
#include "merge/dialogs/LanguageDialog.h"

#include <string>

#include "engine/ui/Widgets.h"
#include "framework/Util.h"

// In the order of the language indices: box i calls changeLanguage(i) and is labelled with key i.
const char* const gLangKeyNames[pro::gLanguageCount] = {"English", "Japanese", "German", "French",
                                                        "chinese", "Korean",   "Spanish"};

LanguageDialog* LanguageDialog::create() { return createDialog<LanguageDialog>(); }

bool LanguageDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/LanguageDlg.csb", Frame{})) return false;
  bindClose(_parts.need<engine::ui::Widget>("btn_close"));
  for (int i = 0; i < pro::gLanguageCount; ++i) {
    const std::string name = std::to_string(i + 1);
    _boxes[i] = _parts.need<engine::ui::CheckBox>(name.c_str());
    // The result is not kept; onLanguageChanged finds the label again by its name.
    _parts.need<engine::ui::Text>("label", _boxes[i]);
    if (!_boxes[i]) continue;
    _boxes[i]->onEvent([this, i](engine::Ref*, engine::ui::CheckBoxEvent e) {
      if (e == engine::ui::CheckBoxEvent::Selected)
        pro::Localization::getInstance()->changeLanguage(i);
      // Unticking the current language ticks it again.
      refresh();
    });
  }
  return endDialog();
}

void LanguageDialog::refresh() {
  const int current = pro::Localization::getInstance()->getCurrentIndex();
  // Unticks the others too, as the boxes know nothing of each other.
  for (int k = 0; k < pro::gLanguageCount; ++k)
    if (_boxes[k]) _boxes[k]->setSelected(k == current);
}

void LanguageDialog::onLanguageChanged() {
  MergeDialog::onLanguageChanged();
  refresh();
  pro::Localization* loc = pro::Localization::getInstance();
  for (int k = 0; k < pro::gLanguageCount; ++k) {
    auto* label = _boxes[k] ? dynamic_cast<engine::ui::Text*>(
                                  pro::Util::getChildByName(_boxes[k], "label"))
                            : nullptr;
    if (label) label->setString(loc->getString(gLangKeyNames[k]));
  }
}
