#pragma once
// Finish a growing tree's harvest at once for diamonds; the pay button finishes through the
// tree's panel while it is still there, and sends a player short of diamonds to the shop.
#include "merge/dialogs/CompleteDialog.h"

class TreeCollectUI;

class CompleteNowDialog : public CompleteDialog {
 public:
  static CompleteNowDialog* create();
  // Created, initialised and shown over the scene; null when the scene file is broken.
  static CompleteNowDialog* show(MergeGameScene* scene, TreeCollectUI* ui);

  virtual bool initWithDialog(TreeCollectUI* ui, MergeGameScene* scene);
  void notifyUIClose() override;
  TreeCollectUI* getUI() const { return _ui; }
  // The pay button's action.
  void pay();

 private:
  friend class MergeDialog;
  CompleteNowDialog() = default;

  TreeCollectUI* _ui = nullptr;
};
