/*
 * Binds the settings dialog's switches and its language button to the loaded layout. Each switch
 * goes through bindSwitch(), which is given a getter and a toggle of the sound manager and keeps
 * no copy of the state. The language list is created anew at each press and laid over this dialog.
 */
#include "merge/dialogs/SettingDialog.h"

#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/dialogs/LanguageDialog.h"

namespace {
constexpr int kLanguageZ = 1;
}

SettingDialog* SettingDialog::create() { return createDialog<SettingDialog>(); }

bool SettingDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/SettingsDlg.csb", Frame{})) return false;
  bindClose(_parts.need<engine::ui::Widget>("btn_close"));
  _parts.label(_parts.need<engine::ui::Text>("title"), "Setting");
  bindSwitch(_parts.need("btn_music"), &pro::SoundManager::isBgMusicOn,
             &pro::SoundManager::toggleBgMusicOn);
  bindSwitch(_parts.need("btn_sound"), &pro::SoundManager::isEffectsOn,
             &pro::SoundManager::toggleEffectsOn);

  auto* language = _parts.need<engine::ui::Widget>("btn");
  _parts.label(_parts.need<engine::ui::Text>("label", language), "language");
  if (language) {
    language->onClick([this](engine::Ref*) {
      pro::SoundManager::playEffectSound(pro::SoundId::Click);
      LanguageDialog* list = LanguageDialog::create();
      // The list is shown once its own setup has succeeded; if that fails, the press does nothing
      // beyond the sound.
      if (list && list->initWithDialog(_scene)) list->show(this, kLanguageZ);
    });
  }
  // Kept for the layout; it has nothing behind it.
  if (auto* google = _parts.need<engine::ui::Widget>("btn_google"))
    google->onClick([](engine::Ref*) { pro::SoundManager::playEffectSound(pro::SoundId::Click); });
  return endDialog();
}

void SettingDialog::bindSwitch(engine::Node* button, bool (*isOn)(), void (*toggle)()) {
  auto* widget = dynamic_cast<engine::ui::Widget*>(button);
  engine::Node* off = _parts.need("disable", button);
  _parts.label(_parts.need<engine::ui::Text>("Text_1", _parts.need("enable", button)), "On");
  _parts.label(_parts.need<engine::ui::Text>("Text_1", off), "Off");
  if (!widget || !off) return;
  off->setVisible(!isOn());
  widget->onClick([off, isOn, toggle](engine::Ref*) {
    toggle();
    // The state is read again after the toggle instead of flipping the picture, so the picture
    // follows what the sound manager holds.
    off->setVisible(!isOn());
  });
}
