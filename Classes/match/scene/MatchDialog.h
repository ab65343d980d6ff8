#pragma once
// What every match-mode dialog shares: the dimming mask, an editor scene file from "dialog/"
// as its root, texts in the current language's font, buttons with the click sound and the
// press feedback, and the row of target icons the level dialogs centre under their title.
#include <functional>
#include <string>

#include "framework/Popup.h"

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine
class Level;

class MatchDialog : public pro::Popup {
 public:
  // Mask on (black, alpha 180), then the file; asRoot false adds the file's root as a plain
  // child (the win dialog). Null (logged) when the file cannot be read: the dialog then
  // stays an empty mask the player can still close.
  engine::Node* loadRoot(const std::string& file, bool asRoot = true);
  engine::Node* find(const std::string& name) const;
  // The text node named (under the root) shows the localised key; returns the node.
  engine::Node* setText(const std::string& name, const std::string& text, bool localise = true);
  static void setNodeText(engine::Node* node, const std::string& text);
  // The key's text in the current language (the key itself without languages).
  static std::string localised(const char* key);
  // The key used as a format with one integer ("Level", "%d Continue!", "Streak:").
  static std::string formatKey(const char* key, int value);
  // Click sound 51 and the press feedback, then action; null when no such button.
  engine::ui::Widget* bindButton(const std::string& name, std::function<void()> action);
  engine::ui::Widget* bindButton(engine::ui::Widget* button, std::function<void()> action);
  // Closes with result (no second close: Popup keeps the first).
  void closeWith(int result);
  // The targets of level in box's children prefix1..4, centred at spacing; remaining true
  // shows what is left (failed while above 0), else the level's full counts.
  static void fillTargets(engine::Node* box, const char* prefix, float spacing, const Level* level,
                          bool remaining);

  engine::Node* _root = nullptr;
};
