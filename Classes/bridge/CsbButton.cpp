/*
 * Turns an unpacked package in the writable folder into one clickable node. createWithCsb
 * allocates the node and initWithCsb loads the scene, loops its timeline if there is one, scales
 * it and adds a button over it. A click on that button runs click(), which hands the package's
 * link to _clickListener. The listener is looked up at click time, so it can be set after
 * creation.
 */
#include "bridge/CsbButton.h"

#include <algorithm>
#include <new>

#include "bridge/HttpClient.h"
#include "bridge/ZipTools.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/ClippingNode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Button.h"

CsbButton* CsbButton::createWithCsb(const char* name, engine::Size size) {
  CsbButton* button = new (std::nothrow) CsbButton();
  if (button && button->initWithCsb(name, size)) {
    button->autorelease();
    return button;
  }
  // Reached before autorelease(), so a failed init is deleted directly; deleting null is harmless.
  delete button;
  return nullptr;
}

bool CsbButton::initWithCsb(const char* name, engine::Size size) {
  if (!engine::Node::init()) return false;
  // Checked before the name becomes part of a path in the writable folder.
  if (!name || !ZipTools::isSafeFolderName(name)) {
    engine::log::warn("house ad: package name refused");
    return false;
  }
  std::string path = engine::Files::instance().writablePath() + name + "/index.csb";
  engine::Node* scene = engine::SceneFile::load(path);
  if (!scene) return false;
  // The loaded node may itself be "rootNode" or hold it as a child.
  engine::Node* root = scene->name() == "rootNode" ? scene : scene->child("rootNode");
  if (!root) {
    engine::log::warn("house ad %s: no rootNode", name);
    return false;
  }
  if (engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(path)) {
    scene->runAction(timeline.get());
    timeline->playRange(0, true);
  }
  // Fit by width or by height, whichever keeps the whole package on screen.
  engine::Size content = root->contentSize();
  if (content.width > 0 && content.height > 0) {
    // The smaller ratio wins: a 640 by 960 root in a 320 by 320 space gets min(0.5, 0.333), so it
    // shows about 213 by 320. The test above keeps an empty root from dividing by zero.
    float scale = std::min(size.width / content.width, size.height / content.height);
    root->setScale(scale);
  }
  root->setPosition(engine::Vec2(0, 0));
  if (engine::Component* data = root->component("ComExtensionData")) _link = data->customProperty();

  engine::ui::Button* button = engine::ui::Button::create("images/plist/UI/empty.png");
  button->setName("Button");
  button->setKeepCustomSize(true);
  button->setContentSize(size);
  button->setAnchorPoint(engine::Vec2(0, 0));
  button->onClick([this](engine::Ref*) { click(); });
  engine::ClippingNode* clip = engine::ClippingNode::create(button);
  clip->addChild(scene);
  addChild(clip);
  addChild(button);
  setContentSize(size);
  return true;
}

void CsbButton::click() {
  if (!_clickListener) return;
  // The link comes from a download: nothing but an https address is handed on.
  if (!isHttpsUrl(_link)) {
    engine::log::warn("house ad: link refused");
    return;
  }
  _clickListener(_link);
}
