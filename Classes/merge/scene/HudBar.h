#pragma once
// What the four HUD bars share: the scene and the merge store they show, their node from the
// scene file, and null-safe lookups of the children they write to. A bar whose node is missing
// (no scene file) does nothing at all.
#include <functional>
#include <string>

#include "engine/base/Math.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine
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
  // The label font of the current language (CJK font for the languages that need it).
  static void setLocalizedFont(engine::ui::Text* text);
  // World position of the node, the origin when it is missing.
  static engine::Vec2 worldOf(const engine::Node* node);

 protected:
  HudBar() = default;
  ~HudBar() = default;
  // Remembers the bar's parts; false without a node.
  bool attach(engine::Node* bar, MergeGameScene* scene);

  MergeGameScene* _scene = nullptr;
  MergeGameData* _data = nullptr;
  engine::Node* _node = nullptr;
};
