/*
 * Gives the match dialogs their shared way of loading a scene file and filling it by node name.
 * loadRoot comes first, because it sets _root, under which find, setText and the named bindButton
 * look things up. While _root is null those lookups yield null and the setters do nothing, so a
 * dialog whose file failed needs no checks of its own.
 */
#include "match/scene/MatchDialog.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/Localization.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/scene/TargetItem.h"

namespace {
constexpr engine::Rgba kMaskColour{0, 0, 0, 180};
}

engine::Node* MatchDialog::loadRoot(const std::string& file, bool asRoot) {
  initWithMask(true, kMaskColour);
  engine::Node* root = pro::Util::loadCsb(file);
  if (!root) {
    engine::log::error("dialog: \"%s\" unreadable", file.c_str());
    return nullptr;
  }
  if (asRoot) {
    pro::addRootChild(this, root);
  } else {
    addChild(root);
  }
  _root = root;
  return root;
}

engine::Node* MatchDialog::find(const std::string& name) const {
  return _root ? pro::Util::getChildByName(_root, name) : nullptr;
}

// A null node or one that is not a text fails the cast and is left alone. Without a Localization
// the label keeps the font it has.
void MatchDialog::setNodeText(engine::Node* node, const std::string& text) {
  auto* label = dynamic_cast<engine::ui::Text*>(node);
  if (!label) return;
  if (pro::Localization* l = pro::Localization::peekInstance()) label->setFontFile(l->getFontFile());
  label->setString(text);
}

engine::Node* MatchDialog::setText(const std::string& name, const std::string& text, bool localise) {
  engine::Node* node = find(name);
  pro::Localization* l = pro::Localization::peekInstance();
  setNodeText(node, localise && l ? l->getString(text) : text);
  return node;
}

std::string MatchDialog::localised(const char* key) {
  pro::Localization* l = pro::Localization::peekInstance();
  return l ? l->getString(key) : key;
}

std::string MatchDialog::formatKey(const char* key, int value) {
  std::string format = localised(key);
  // The text is a format with one integer; anything else in it shows as it stands.
  size_t at = format.find("%d");
  // Only the number goes through snprintf, with a fixed format, so a translated text is never used
  // as a format itself. "%d Continue!" with 5 gives "5 Continue!", while a second % after the %d
  // returns the text unfilled.
  if (at == std::string::npos) return format;
  if (format.find('%', at + 2) != std::string::npos) return format;
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  return format.substr(0, at) + number + format.substr(at + 2);
}

engine::ui::Widget* MatchDialog::bindButton(engine::ui::Widget* button, std::function<void()> action) {
  if (!button) return nullptr;
  button->onClick([button, action = std::move(action)](engine::Ref*) {
    pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
    pro::Util::doButtonClick(button, action);
  });
  return button;
}

engine::ui::Widget* MatchDialog::bindButton(const std::string& name, std::function<void()> action) {
  return bindButton(dynamic_cast<engine::ui::Widget*>(find(name)), std::move(action));
}

// The result is stored before close so that it is in place for whatever closing triggers. The
// check keeps a late call, such as a delayed action, from overwriting the first result.
void MatchDialog::closeWith(int result) {
  if (isClosing()) return;
  _closeResult = result;
  close();
}

void MatchDialog::fillTargets(engine::Node* box, const char* prefix, float spacing, const Level* level,
                              bool remaining) {
  if (!box || !level) return;
  const int n = level->_targetCount;
  // Node names count from 1 and the target arrays from 0, hence the i - 1 below. Nodes beyond the
  // level's target count are hidden.
  for (int i = 1; i <= kMaxTargets; ++i) {
    engine::Node* node = box->child(prefix + std::to_string(i));
    if (!node) continue;
    if (i > n) {
      node->setVisible(false);
      continue;
    }
    // Centres the row on x = 0. At spacing 100, three targets stand at -100, 0 and 100, and two at
    // -50 and 50.
    node->setPosition((i - 1 - n / 2.0f + 0.5f) * spacing, node->position().y);
    const LevelTarget& target = remaining ? level->_levelTargets[i - 1] : level->_targets[i - 1];
    // Both arrays keep their number in the field remaining; in _targets it is the full count.
    const int count = target.remaining;
    TargetItem item;
    item.initWithType(target.type, count, remaining && count > 0, node);
  }
}
