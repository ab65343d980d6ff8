/*
 * Wraps the engine's node calls so that a bar can be wired up from a scene file that lacks some of
 * its children. Lookups hand back null, and the setters and click helpers take a null node and do
 * nothing, so a bar can chain them without checks of its own. attach comes first, because
 * showPastTutorial works on the node and the store it keeps.
 */
#include "merge/scene/HudBar.h"

#include "app/MergeGameData.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/Popup.h"
#include "framework/Util.h"
#include "merge/scene/MergeGameScene.h"

engine::Node* HudBar::childOf(const engine::Node* node, const char* name) {
  return node ? pro::Util::getChildByName(node, name) : nullptr;
}

engine::ui::Text* HudBar::textOf(const engine::Node* node, const char* name) {
  // The cast of a null child is null, so a missing child and one of another type look the same to
  // the caller.
  return dynamic_cast<engine::ui::Text*>(childOf(node, name));
}

void HudBar::setText(engine::ui::Text* text, const std::string& s) {
  if (text) text->setString(s);
}

void HudBar::setPicture(engine::Node* node, const std::string& frame) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setFrameName(frame);
}

void HudBar::setShown(engine::Node* node, bool shown) {
  if (node) node->setVisible(shown);
}

bool HudBar::isShown(const engine::Node* node) { return node && node->isVisible(); }

void HudBar::onClick(engine::Node* button, std::function<void()> fn) {
  // fn moves into the widget's handler, so whatever it captures must live as long as the button
  // can be clicked.
  if (auto* w = dynamic_cast<engine::ui::Widget*>(button))
    w->onClick([fn = std::move(fn)](engine::Ref*) { fn(); });
}

void HudBar::onClickWithFeedback(engine::Node* button, engine::Node* feedback,
                                 std::function<void()> fn) {
  auto* target = dynamic_cast<engine::ui::Widget*>(feedback);
  // The feedback widget is held as a plain pointer and must outlive the handler; without one, fn
  // runs at once.
  onClick(button, [target, fn = std::move(fn)] {
    if (target)
      pro::Util::doButtonClick(target, fn);
    else
      fn();
  });
}

void HudBar::setEnabled(engine::Node* button, bool enabled) {
  if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(enabled);
}

void HudBar::showDialog(MergeGameScene* scene, pro::Popup* dialog) { scene->showDialog(dialog); }

void HudBar::onClickOpensShop(engine::Node* button, MergeGameScene* scene, SHOP_BUTTON_ITEM tab) {
  onClick(button, [scene, tab] { scene->showShopDlg(tab, false); });
}

void HudBar::setLocalizedFont(engine::ui::Text* text) {
  if (text) text->setFontFile(pro::Localization::getInstance()->getFontFile());
}

engine::Vec2 HudBar::worldOf(const engine::Node* node) {
  return node ? pro::Util::getWorldPosition(node) : engine::Vec2();
}

bool HudBar::attach(engine::Node* bar, MergeGameScene* scene) {
  _scene = scene;
  _data = MergeGameData::getInstance();
  _node = bar;
  return bar != nullptr;
}

bool HudBar::showPastTutorial(bool shown) {
  // Tested first, since _data is null until attach has run.
  if (!_node) return false;
  if (_data->tutorialStep <= TutorialStep::CleanHelp) {
    _node->setVisible(false);
    return false;
  }
  _node->setVisible(shown);
  return true;
}
