#pragma once
// What the four HUD bars share: the scene and the merge store they show, their node from the
// scene file, and null-safe lookups of the children they write to. A bar whose node is missing
// (no scene file) does nothing at all.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "merge/scene/ShopButtonItem.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine
namespace pro {
class Popup;
}
class MergeGameData;
class MergeGameScene;

class HudBar {
 public:
  engine::Node* node() const { return _node; }

  // Null-safe helpers on a node's descendants.
  static engine::Node* childOf(const engine::Node* node, const char* name);
  static engine::ui::Text* textOf(const engine::Node* node, const char* name);
  static void setText(engine::ui::Text* text, const std::string& s);
  // A sprite child shows the sprite frame.
  static void setPicture(engine::Node* node, const std::string& frame);
  static void setShown(engine::Node* node, bool shown);
  static bool isShown(const engine::Node* node);
  // A click handler without sound or press animation.
  static void onClick(engine::Node* button, std::function<void()> fn);
  // A click handler that plays the press animation on feedback first.
  static void onClickWithFeedback(engine::Node* button, engine::Node* feedback,
                                  std::function<void()> fn);
  static void setEnabled(engine::Node* button, bool enabled);
  // A dialog made and opened over the scene; nothing when it cannot be made.
  template <class Dialog>
  static void openDialog(MergeGameScene* scene) {
    Dialog* dialog = Dialog::create();
    if (dialog && dialog->initWithDialog(scene)) showDialog(scene, dialog);
  }
  static void showDialog(MergeGameScene* scene, pro::Popup* dialog);
  // A click on the button opens the shop on the tab.
  static void onClickOpensShop(engine::Node* button, MergeGameScene* scene, SHOP_BUTTON_ITEM tab);
  // The label font of the current language (CJK font for the languages that need it).
  static void setLocalizedFont(engine::ui::Text* text);
  // World position of the node, the origin when it is missing.
  static engine::Vec2 worldOf(const engine::Node* node);

 protected:
  HudBar() = default;
  ~HudBar() = default;
  // Remembers the bar's parts; false without a node.
  bool attach(engine::Node* bar, MergeGameScene* scene);
  // Hides the bar during the tutorial and is false then (and without a node); past it,
  // shows or hides the bar as asked and is true.
  bool showPastTutorial(bool shown = true);

  MergeGameScene* _scene = nullptr;
  MergeGameData* _data = nullptr;
  engine::Node* _node = nullptr;
};
