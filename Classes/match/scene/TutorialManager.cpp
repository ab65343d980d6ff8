/*
 * Forgets the open overlay before closing it, so its close listener finds nothing to clear.
 */
#include "match/scene/TutorialManager.h"

#include "framework/Popup.h"

pro::Popup* TutorialManager::_curDlg = nullptr;

void TutorialManager::closeCurrent() {
  pro::Popup* dlg = _curDlg;
  _curDlg = nullptr;
  if (dlg) dlg->close();
}
