/*
 * Fills a side-dependent layout with one speaker's line and slides it across the screen. init must
 * succeed before initWithAnimal, which writes into the nodes init found; present then attaches the
 * close listener and hands the dialog to the scene. Position and both slides derive from edge, so
 * they agree on the side.
 */
#include "merge/dialogs/SpeechDialog.h"

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Director.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "merge/board/MergeKind.h"
#include "merge/scene/MergeGameScene.h"

bool SpeechDialog::init() {
  if (!initWithMask(false, engine::Rgba(0, 0, 0, 180))) return false;
  _parts.loadRoot(this, fromLeft_ ? "merge/scene/DialogLeftDlg.csb"
                                  : "merge/scene/DialogRightDlg.csb");
  _head = _parts.need("img_animal");
  _name = _parts.need<engine::ui::Text>("name");
  _saying = _parts.need<engine::ui::Text>("saying");
  dialogs::bindContinue(_parts.need<engine::ui::Button>("btn_click"), false, [this] { close(); });
  return _parts.complete();
}

bool SpeechDialog::initWithAnimal(int speaker, const char* textKey) {
  // Any speaker but 0 indexes gAnimalItemNames at speaker - 1, so the chain check has to come
  // before that read.
  if (speaker != 0 && !isMergeChain(speaker)) return false;
  dialogs::setPicture(_head, getAnimalHeadSpriteFrameName(speaker));
  _parts.label(_name, speaker == 0 ? "Witch" : gAnimalItemNames[speaker - 1]);
  _parts.label(_saying, textKey ? textKey : "");
  return true;
}

SpeechDialog* SpeechDialog::present(SpeechDialog* dialog, MergeGameScene* scene, int speaker,
                                    const char* textKey, std::function<void(int)> onClose) {
  // A refusal here returns before the listener is attached, so onClose is not called for a line
  // that was never shown.
  if (!dialog || !scene || !dialog->initWithAnimal(speaker, textKey)) return nullptr;
  dialog->addCloseListener(std::move(onClose));
  scene->showDialog(dialog);
  return dialog;
}

// For a window 640 wide this is -640 from the left and 640 from the right.
float SpeechDialog::edge() const {
  const float w = engine::Director::instance().winSize().width;
  return fromLeft_ ? -w : w;
}

void SpeechDialog::onBeforeShow() { setPosition(engine::Vec2(edge(), 0)); }

// The move is relative: it ends at x = 0 only because onBeforeShow has put the dialog at edge.
engine::FiniteTimeAction* SpeechDialog::getDefaultShowAction() {
  return engine::Ease::create(engine::EaseKind::SineOut,
                              engine::MoveBy::create(kSlideInSeconds, engine::Vec2(-edge(), 0)));
}

engine::FiniteTimeAction* SpeechDialog::getDefaultCloseAction() {
  return engine::Ease::create(engine::EaseKind::SineIn,
                              engine::MoveBy::create(kSlideOutSeconds, engine::Vec2(edge(), 0)));
}
