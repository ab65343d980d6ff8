#pragma once
// The content side of a dialog built from an editor scene file: the root loaded and added,
// the children it names found (what is missing is gathered and told in one log line, so a
// broken file keeps the dialog from opening), the texts labelled in the language's font,
// the button patterns and the two toasts.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Node;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

class DialogParts {
 public:
  // Loads the file and adds its root to owner (centred and fitted). animation null plays
  // nothing; "" plays the whole timeline from frame 0; a name plays that animation.
  engine::Node* loadRoot(engine::Node* owner, const std::string& file,
                         const char* animation = nullptr, bool loop = false);
  engine::Node* root() const { return root_; }

  // The named node below parent (the root when null) as a T; a miss is remembered.
  template <class T = engine::Node>
  T* need(const char* name, engine::Node* parent = nullptr) {
    T* node = dynamic_cast<T*>(lookup(name, parent));
    if (!node) missing_.push_back(name);
    return node;
  }
  // True when the file loaded and every needed node was found; otherwise logs one line.
  bool complete() const;

  // The text gets the language's font and the localised text of key, now and on relabel().
  void label(engine::ui::Text* text, const std::string& key);
  // The text shows value as it stands, in the language's font.
  void value(engine::ui::Text* text, const std::string& value);
  // Sets the font and text of every labelled text again.
  void relabel();

 private:
  struct Labelled {
    engine::ui::Text* text;
    std::string text_or_key;
    bool localised;
  };
  engine::Node* lookup(const char* name, engine::Node* parent) const;
  static void apply(const Labelled& l);

  std::string file_;
  engine::Node* root_ = nullptr;  // a child of the owner
  std::vector<std::string> missing_;
  std::vector<Labelled> labels_;
};

namespace dialogs {

// Click sound, then the press bounce; the action runs once the bounce ends (presses during
// it are refused).
void bindButton(engine::ui::Widget* button, std::function<void()> action);
// Disables itself at the first tap, so a second tap does nothing; no bounce. The action is
// dropped when the dialog has begun to close (back key, time-out) before the tap.
void bindContinue(engine::ui::Widget* button, bool clickSound, std::function<void()> action);
// A board or dialog picture by name on a sprite or picture node.
void setPicture(engine::Node* node, const std::string& name);
// Fades the toast in over 0.5 s, keeps it 0.3 s and fades it out over 0.5 s, on top of
// whatever it runs.
void playAdsToast(engine::Node* toast);
// Shows the toast at once with text (when label is given), then 1.5 s and a 0.5 s fade.
void playHintToast(engine::Node* toast, engine::ui::Text* label, const std::string& text);

}  // namespace dialogs
