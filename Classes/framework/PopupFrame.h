#pragma once
// Shows registered popups one at a time on a host node: the next one when the front one
// closes. A mix-in for scenes (the merge scene is one).
#include <memory>

#include "framework/List.h"

namespace engine {
class Node;
}

namespace pro {

class Popup;

class PopupFrame {
 public:
  PopupFrame();
  // Lets go of the popups still waiting.
  ~PopupFrame();
  PopupFrame(const PopupFrame&) = delete;
  PopupFrame& operator=(const PopupFrame&) = delete;

  // Queues popup with the effect to play when it is shown (-1: none); shows it at once when
  // the queue was empty. A null or already queued popup is refused.
  void registerPopupToShow(Popup* popup, int soundId);
  // Shows the front popup; with no host the whole queue drains unshown.
  void showNextRegisteredPopup();
  // The front popup closed: drop it and show the next. Anything else: nothing.
  void notifyPopupClose(Popup* popup);
  int getRegisteredPopupCount() const;
  // Empties the queue, releasing the popups still waiting; the one showing stays open.
  void removeAllRegisteredPopups();

  // Set by the owner; queued popups are shown on it at z 0.
  engine::Node* _hostNode = nullptr;
  // Entry 0 is the popup showing; the waiting ones each hold one reference.
  List<Popup*> _popups;
  // The effect for each entry of _popups, same order and length.
  List<int> _popupSounds;

 private:
  // The front popup's close listener may outlive the frame (a popup kept elsewhere).
  std::shared_ptr<PopupFrame*> self_;
};

}  // namespace pro
