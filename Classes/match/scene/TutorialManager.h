#pragma once
// The match-3 tutorial overlay that is open, so the play layer can close it after each
// player action.
namespace pro {
class Popup;
}

class TutorialManager {
 public:
  // The open overlay or null; the overlay clears it when it goes.
  static pro::Popup* _curDlg;
  // Closes the open overlay with its default close and forgets it.
  static void closeCurrent();
};
