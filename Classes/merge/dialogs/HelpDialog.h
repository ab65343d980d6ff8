#pragma once
// The help page popup. Until the help pages are built no page is ever open, so items that
// close an open page find none.
class HelpDialog {
 public:
  // The open help page, or null.
  static HelpDialog* _instance;
};
