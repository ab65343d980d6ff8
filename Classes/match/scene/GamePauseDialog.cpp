/*
 * Turns the pause popup's buttons into a close result, 0 to go on and kQuit to leave, and lets the
 * two check boxes switch sound directly. Resuming or ending the level is left to whoever listens
 * for the close.
 */
#include "match/scene/GamePauseDialog.h"

#include "engine/ui/CheckBox.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"

GamePauseDialog* GamePauseDialog::create() {
  auto* dialog = new GamePauseDialog();
  dialog->init();
  dialog->autorelease();
  return dialog;
}

bool GamePauseDialog::init() {
  _backKeyClose = true;
  loadRoot("dialog/PauseDlg.csb");
  setText("Text_21", "Pause");
  for (auto [name, key] : {std::pair{"btnReturn", "Quit"}, std::pair{"btnContinue", "Continue"}}) {
    engine::Node* button = find(name);
    if (button && !button->children().empty()) setNodeText(button->children()[0].get(), localised(key));
  }
  bindButton("btn_close", [this] { closeWith(0); });
  bindButton("btnContinue", [this] { closeWith(0); });
  bindButton("btnReturn", [this] { closeWith(kQuit); });
  if (auto* music = dynamic_cast<engine::ui::CheckBox*>(find("chk_music"))) {
    // A ticked box means off, hence the negation: with music on, the box starts clear.
    music->setSelected(!pro::SoundManager::isBgMusicOn());
    music->onEvent([](engine::Ref*, engine::ui::CheckBoxEvent) {
      // Flips the stored setting without reading the box, so box and setting agree only because
      // the box was set from it above.
      pro::SoundManager::toggleBgMusicOn();
      pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
    });
  }
  if (auto* effects = dynamic_cast<engine::ui::CheckBox*>(find("chk_effect"))) {
    effects->setSelected(!pro::SoundManager::isEffectsOn());
    // Played after the switch, so turning effects off is silent.
    effects->onEvent([](engine::Ref*, engine::ui::CheckBoxEvent) {
      pro::SoundManager::toggleEffectsOn();
      pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
    });
  }
  return true;
}
