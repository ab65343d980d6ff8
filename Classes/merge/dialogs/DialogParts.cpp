/*
 * Loads a dialog's scene file, finds its nodes and keeps its texts in the current language.
 * loadRoot() has to come first, since lookups start at root_; need() then gathers misses, which
 * complete() turns into one log line. label() and value() record each text in labels_, so
 * relabel() can apply them all again. The list holds plain pointers, so the texts must still exist
 * whenever relabel() runs.
 */
#include "merge/dialogs/DialogParts.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/Popup.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"

using engine::Node;

Node* DialogParts::loadRoot(Node* owner, const std::string& file, const char* animation,
                            bool loop) {
  // Stored before loading, so complete() can name the file even when it cannot be read.
  file_ = file;
  root_ = animation ? pro::Util::loadCsb(file, animation, loop) : pro::Util::loadCsb(file);
  if (root_ && owner) pro::addRootChild(owner, root_);
  return root_;
}

Node* DialogParts::lookup(const char* name, Node* parent) const {
  // A parent that was itself not found also arrives as null, and the search then covers the whole
  // file. The parent's own miss is already recorded, so complete() still fails.
  if (!parent) parent = root_;
  return parent ? pro::Util::getChildByName(parent, name) : nullptr;
}

bool DialogParts::complete() const {
  if (!root_) {
    engine::log::error("dialog: %s cannot be read; not opened", file_.c_str());
    return false;
  }
  if (missing_.empty()) return true;
  std::string names;
  // Misses "a" and "b" are joined as "a, b".
  for (const std::string& n : missing_) names += (names.empty() ? "" : ", ") + n;
  engine::log::error("dialog: %s lacks %s; not opened", file_.c_str(), names.c_str());
  return false;
}

void DialogParts::apply(const Labelled& l) {
  pro::Localization* loc = pro::Localization::getInstance();
  l.text->setFontFile(loc->getFontFile());
  l.text->setString(l.localised ? loc->getString(l.text_or_key) : l.text_or_key);
}

void DialogParts::label(engine::ui::Text* text, const std::string& key) {
  if (!text) return;
  labels_.push_back({text, key, true});
  apply(labels_.back());
}

void DialogParts::value(engine::ui::Text* text, const std::string& value) {
  if (!text) return;
  // An entry for the same text is replaced, so a counter updated many times keeps one entry. A
  // text that had a key becomes a plain value and is no longer translated.
  for (Labelled& l : labels_) {
    if (l.text != text) continue;
    l = {text, value, false};
    apply(l);
    return;
  }
  labels_.push_back({text, value, false});
  apply(labels_.back());
}

void DialogParts::relabel() {
  for (const Labelled& l : labels_) apply(l);
}

namespace dialogs {

void bindButton(engine::ui::Widget* button, std::function<void()> action) {
  if (!button) return;
  button->onClick([button, action](engine::Ref*) {
    pro::SoundManager::playEffectSound(pro::SoundId::Click);
    pro::Util::doButtonClick(button, action);
  });
}

void bindContinue(engine::ui::Widget* button, bool clickSound, std::function<void()> action) {
  if (!button) return;
  button->onClick([button, clickSound, action](engine::Ref*) {
    // The closing test comes before the button is disabled, so a dropped tap changes nothing.
    if (!button->isEnabled() || pro::Popup::isInClosingPopup(button)) return;
    button->setEnabled(false);
    if (clickSound) pro::SoundManager::playEffectSound(pro::SoundId::Click);
    if (action) action();
  });
}

void setPicture(Node* node, const std::string& name) {
  if (!node || name.empty()) return;
  if (auto* picture = dynamic_cast<engine::ui::Picture*>(node)) {
    picture->setPicture(name);
  } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
    // A cached frame is preferred; otherwise the name is used as a texture of its own.
    if (engine::SpriteFrame* frame = engine::FrameCache::instance().frame(name))
      sprite->setFrame(frame);
    else
      sprite->setTexture(name);
  }
}

void playAdsToast(Node* toast) {
  if (!toast) return;
  toast->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f),
                                            engine::Delay::create(0.3f),
                                            engine::FadeOut::create(0.5f)));
}

void playHintToast(Node* toast, engine::ui::Text* label, const std::string& text) {
  if (!toast) return;
  // A repeated hint restarts the full 2 seconds instead of being cut short by the earlier fade.
  toast->stopAllActions();
  toast->setVisible(true);
  // The previous run ended in a fade to 0, so without this the toast would stay invisible.
  toast->setOpacity(255);
  if (label) label->setString(text);
  toast->runAction(
      engine::Sequence::create(engine::Delay::create(1.5f), engine::FadeOut::create(0.5f)));
}

}  // namespace dialogs
