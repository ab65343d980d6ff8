#pragma once
// The help pages of the first run (steps 1, 2, 3 and 16). Pages 1 and 3 sit over the board
// and let every touch through, so the player does what they say while they stay up; the
// board closes them through _instance. Pages 2 and 16 are read and left by Continue. Shown
// and hidden at once, without a mask; no other step has a page.
#include "framework/Popup.h"
#include "merge/dialogs/DialogParts.h"

class MergeGameScene;

class HelpDialog : public pro::Popup {
 public:
  static HelpDialog* create();
  // Null when the step has no page or its scene file lacks a node the page needs.
  static HelpDialog* show(MergeGameScene* scene, int step);

  HelpDialog();
  ~HelpDialog() override;

  bool init() override;
  // False for a step without a page or a broken page file.
  bool initWithDialog(MergeGameScene* scene, int step);
  int getStep() const { return _step; }

  // No shrink, no fade: the page is there at once and gone at once.
  void onBeforeShow() override {}
  engine::FiniteTimeAction* getDefaultShowAction() override { return nullptr; }
  engine::FiniteTimeAction* getDefaultCloseAction() override { return nullptr; }

  // The open page, or null; cleared whenever a page closes.
  static HelpDialog* _instance;

 private:
  MergeGameScene* _scene = nullptr;
  int _step = 0;
  DialogParts _parts;
};
