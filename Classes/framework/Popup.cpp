#include "framework/Popup.h"

#include <iterator>
#include <new>
#include <unordered_map>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"

namespace pro {

using engine::Director;
using engine::FiniteTimeAction;
using engine::Node;
using engine::RefPtr;

namespace {

// Safe against a callback that replaces itself while it runs.
void runCallback(const Popup::Callback& callback) {
  if (!callback) return;
  Popup::Callback copy = callback;
  copy();
}

// Keeps the time-out from slipping a frame on float rounding of the summed frame times.
constexpr float kTimeEpsilon = 1e-4f;

// Input pauses taken by popups, counted per node: a node's listeners resume only once no
// popup holds them, so a modal popup's close never wakes what a closing sibling or an
// earlier modal popup still holds. Main thread only.
struct PauseHold {
  engine::WeakPtr<Node> node;  // tells a node apart from a later one at the same address
  int count = 0;
};

std::unordered_map<const Node*, PauseHold>& pauseHolds() {
  static std::unordered_map<const Node*, PauseHold> holds;
  return holds;
}

// Pauses the listeners of root and everything below it; returns the nodes held.
std::vector<engine::WeakPtr<Node>> holdListeners(Node* root) {
  auto& holds = pauseHolds();
  for (auto it = holds.begin(); it != holds.end();)
    it = it->second.node.expired() ? holds.erase(it) : std::next(it);
  engine::EventDispatcher& events = Director::instance().events();
  std::vector<engine::WeakPtr<Node>> held;
  std::vector<Node*> walk{root};
  for (size_t i = 0; i < walk.size(); ++i) {
    Node* n = walk[i];
    for (const auto& c : n->children()) walk.push_back(c.get());
    if (events.listenerCount(n) == 0) continue;
    PauseHold& hold = holds[n];
    if (hold.node.get() != n) hold = PauseHold{engine::WeakPtr<Node>(n), 0};
    ++hold.count;
    events.pauseListeners(n);
    held.emplace_back(n);
  }
  return held;
}

void releaseListeners(std::vector<engine::WeakPtr<Node>>& held) {
  auto& holds = pauseHolds();
  engine::EventDispatcher& events = Director::instance().events();
  for (const auto& weak : held) {
    Node* n = weak.get();
    if (!n) continue;
    auto it = holds.find(n);
    if (it != holds.end() && it->second.node.get() == n && --it->second.count > 0) continue;
    if (it != holds.end()) holds.erase(it);
    events.resumeListeners(n);
  }
  held.clear();
}

}  // namespace

Popup* Popup::create() { return createWithMask(false, engine::Rgba(0, 0, 0, 180)); }

Popup* Popup::createWithMask(bool visible, engine::Rgba color) {
  Popup* popup = new (std::nothrow) Popup();
  if (!popup) return nullptr;
  if (!popup->initWithMask(visible, color)) {
    delete popup;
    return nullptr;
  }
  popup->autorelease();
  return popup;
}

bool Popup::init() { return initWithMask(false, engine::Rgba(0, 0, 0, 180)); }

bool Popup::initWithMask(bool visible, engine::Rgba color) {
  if (!Layer::init()) return false;
  setCascadeOpacity(true);
  if (_mask) return true;  // a subclass chain that initialises twice keeps one mask
  engine::Size win = Director::instance().winSize();
  _mask = engine::ColorLayer::create(color, win.width, win.height);
  if (!_mask) return false;
  // Scaled well past the screen so it still covers it while the popup itself is scaled down.
  _mask->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  _mask->setScale(12);
  _mask->setVisible(visible);
  addChild(_mask, kMaskZ);
  return true;
}

void Popup::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  engine::EventDispatcher& events = Director::instance().events();
  // Re-entered after a covering scene pops: the listeners from the first entry still stand.
  if (!keyListener_) {
    keyListener_ = engine::KeyListener::create();
    keyListener_->onReleased = [this](engine::KeyCode key, engine::Event* event) {
      onKeyReleased(key, event);
    };
  }
  if (!keyListener_->isRegistered()) events.addListener(keyListener_.get(), this);
  if (!touchListener_) {
    touchListener_ = engine::TouchListener::createOneByOne();
    touchListener_->setSwallow(true);
    touchListener_->onBegan = [this](engine::Touch* touch, engine::Event* event) {
      return onTouchBegan(touch, event);
    };
  }
  if (!touchListener_->isRegistered()) events.addListener(touchListener_.get(), this);
}

bool Popup::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // Animating out: still shields what lies below, but acts on nothing.
  if (closing_) return true;
  if (_hotRectEnabled && touch && _hotRect.containsPoint(touch->location())) {
    runCallback(_hotRectCallback);
    return false;
  }
  if (_touchClose) {
    _closeResult = static_cast<int>(PopupResult::TouchClose);
    close();
    return false;
  }
  return true;
}

void Popup::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  bool back = key == engine::KeyCode::Back || key == engine::KeyCode::Backspace;
  if (back && _backKeyClose && !closing_) {
    _closeResult = static_cast<int>(PopupResult::BackKey);
    close();
  }
  // Nothing behind an open popup hears a key release.
  if (event) event->stopPropagation();
}

void Popup::update(float dt) {
  if (!_autoClose || closing_) return;
  _autoCloseElapsed += dt;
  if (_autoCloseElapsed + kTimeEpsilon >= _autoCloseTime) {
    _autoCloseElapsed = 0;
    unscheduleUpdate();
    _closeResult = static_cast<int>(PopupResult::Timeout);
    close();
  }
}

void Popup::show(Node* parent, int z, FiniteTimeAction* action) {
  if (!parent) {
    engine::log::error("Popup: show without a parent");
    return;
  }
  if (this->parent() || closing_) {
    engine::log::error("Popup: a popup is shown once");
    return;
  }
  onBeforeShow();
  if (!action) action = getDefaultShowAction();
  if (!action) action = engine::Show::create();
  if (_modal) modalPaused_ = holdListeners(parent);
  parent->addChild(this, z);
  auto* sequence = engine::Sequence::create(action, engine::Call::create([this] { onShow(); }));
  sequence->setTag(kShowActionTag);
  runAction(sequence);
}

void Popup::close(FiniteTimeAction* action) {
  // A second close (back key, outside touch, time-out or a button during the animation)
  // would run the before-close callback again and overwrite the result.
  if (closing_) return;
  closing_ = true;
  // Closed while still animating in: the two animations would fight, and onShow would start
  // the timer of a popup that is going away.
  stopActionWithTag(kShowActionTag);
  unscheduleUpdate();
  // Held for good: the popup is leaving, and no modal close may wake its buttons.
  std::vector<RefPtr<Node>> content(children().begin(), children().end());
  for (const auto& child : content) holdListeners(child.get());

  runCallback(_beforeCloseCallback);
  firstCloseResult_ = _closeResult;

  if (!parent()) {  // never shown: nothing to animate
    finishClose();
    return;
  }
  if (!action) action = getDefaultCloseAction();
  if (!action) action = engine::Hide::create();
  runAction(engine::Sequence::create(action, engine::Call::create([this] { finishClose(); })));
}

void Popup::finishClose() {
  engine::RefPtr<Popup> keep(this);
  _closeResult = firstCloseResult_;
  if (parent()) {
    releaseListeners(modalPaused_);
    removeFromParent(true);
  }
  onClose();
}

void Popup::cleanup() {
  Layer::cleanup();
  runCallback(clearInstance_);
}

void Popup::onShow() {
  if (_autoClose) scheduleUpdate();
  runCallback(_onShowCallback);
}

void Popup::onClose() {
  if (_closeResult == PopupResult::NotSet) _closeResult = static_cast<int>(PopupResult::Closed);
  // A listener may add listeners; those hear the next close, not this one.
  std::vector<CloseListener> listeners = _closeListeners;
  for (const auto& listener : listeners)
    if (listener) listener(_closeResult);
}

void Popup::onBeforeShow() {
  setScale(kHiddenScale);
  setOpacity(0);
}

FiniteTimeAction* Popup::getDefaultShowAction() {
  return engine::Spawn::create(engine::ScaleTo::create(kAnimTime, 1.0f),
                               engine::FadeIn::create(kAnimTime));
}

FiniteTimeAction* Popup::getDefaultCloseAction() {
  return engine::Spawn::create(engine::ScaleTo::create(kAnimTime, kHiddenScale),
                               engine::FadeOut::create(kAnimTime));
}

bool Popup::isInClosingPopup(const Node* node) {
  for (const Node* n = node; n; n = n->parent()) {
    auto* popup = dynamic_cast<const Popup*>(n);
    if (popup && popup->isClosing()) return true;
  }
  return false;
}

void Popup::addCloseListener(CloseListener listener) {
  if (listener) _closeListeners.push_back(std::move(listener));
}

}  // namespace pro
