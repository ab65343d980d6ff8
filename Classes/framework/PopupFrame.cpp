#include "framework/PopupFrame.h"

#include "engine/base/Log.h"
#include "framework/Popup.h"
#include "framework/SoundManager.h"

namespace pro {

PopupFrame::PopupFrame() : self_(std::make_shared<PopupFrame*>(this)) {}

PopupFrame::~PopupFrame() { removeAllRegisteredPopups(); }

void PopupFrame::registerPopupToShow(Popup* popup, int soundId) {
  if (!popup) {
    engine::log::error("PopupFrame: null popup");
    return;
  }
  if (_popups.contains(popup)) {
    engine::log::error("PopupFrame: popup is already queued");
    return;
  }
  popup->retain();
  _popups.add(popup);
  _popupSounds.add(soundId);
  if (_popups.count == 1) showNextRegisteredPopup();
}

void PopupFrame::showNextRegisteredPopup() {
  // A loop rather than recursion: with no host every entry is dropped in turn.
  while (_popups.count > 0) {
    Popup* popup = _popups[0];
    if (_hostNode) {
      std::weak_ptr<PopupFrame*> frame = self_;
      popup->addCloseListener([frame, popup](int) {
        if (auto alive = frame.lock()) (*alive)->notifyPopupClose(popup);
      });
      popup->show(_hostNode, 0);
      if (popup->parent() != _hostNode) {
        // Refused (already shown or closed elsewhere): its close would never reach us.
        engine::log::error("PopupFrame: a queued popup could not be shown; skipped");
        _popups.removeAt(0);
        _popupSounds.removeAt(0);
        popup->release();
        continue;
      }
      int sound = _popupSounds[0];
      if (sound != -1) SoundManager::playEffectSound(sound);
      // From here its parent keeps it alive.
      popup->release();
      return;
    }
    _popups.removeAt(0);
    _popupSounds.removeAt(0);
    popup->release();
  }
}

void PopupFrame::notifyPopupClose(Popup* popup) {
  if (_popups.count == 0 || _popups[0] != popup) return;
  _popups.removeAt(0);
  _popupSounds.removeAt(0);
  showNextRegisteredPopup();
}

int PopupFrame::getRegisteredPopupCount() const { return _popups.count; }

void PopupFrame::removeAllRegisteredPopups() {
  // Entry 0 already gave its reference to its parent when it was shown.
  for (int i = 1; i < _popups.count; ++i) _popups[i]->release();
  _popups.clear();
  _popupSounds.clear();
}

}  // namespace pro
