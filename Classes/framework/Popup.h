#pragma once
// Base of every dialog: a modal layer with a dimming mask, a short scale-and-fade show and
// close, back-key, touch-outside and timed close, and close listeners told how it closed.
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/scene/Layer.h"

namespace engine {
class ColorLayer;
class Event;
class FiniteTimeAction;
class Node;
class Touch;
}  // namespace engine

namespace pro {

// The results the framework writes into Popup::_closeResult; dialogs add positive codes.
enum class PopupResult : int {
  NotSet = -1,
  Closed = 0,
  BackKey = -2,
  TouchClose = -3,
  Timeout = -4,
};
constexpr bool operator==(int a, PopupResult b) { return a == static_cast<int>(b); }
constexpr bool operator==(PopupResult a, int b) { return static_cast<int>(a) == b; }
constexpr bool operator!=(int a, PopupResult b) { return !(a == b); }
constexpr bool operator!=(PopupResult a, int b) { return !(a == b); }

class Popup : public engine::Layer {
 public:
  using Callback = std::function<void()>;
  using CloseListener = std::function<void(int result)>;

  static constexpr float kAnimTime = 0.2f;
  static constexpr float kHiddenScale = 0.1f;
  static constexpr int kMaskZ = -10000;
  static constexpr int kShowActionTag = 0x5057;

  // An invisible black mask at alpha 180.
  static Popup* create();
  static Popup* createWithMask(bool visible, engine::Rgba color);

  Popup() = default;
  ~Popup() override = default;

  bool init() override;
  // Subclasses call this from their own init.
  virtual bool initWithMask(bool visible, engine::Rgba color);

  // Not virtual: dialogs customise it through onBeforeShow and the default actions.
  // A null action runs the default show animation.
  void show(engine::Node* parent, int z, engine::FiniteTimeAction* action = nullptr);
  // Once started, a close cannot be repeated or overridden: later calls do nothing.
  virtual void close(engine::FiniteTimeAction* action = nullptr);
  virtual void onShow();
  virtual void onClose();
  virtual void onBeforeShow();
  virtual engine::FiniteTimeAction* getDefaultShowAction();
  virtual engine::FiniteTimeAction* getDefaultCloseAction();

  void onEnterTransitionDidFinish() override;
  void cleanup() override;
  void update(float dt) override;
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

  void addCloseListener(CloseListener listener);
  bool isClosing() const { return closing_; }
  // Whether node lies in a popup that has begun to close: its result is settled and its
  // listeners told, so no deferred button action in it may run any more.
  static bool isInClosingPopup(const engine::Node* node);

  engine::ColorLayer* _mask = nullptr;
  bool _backKeyClose = false;
  bool _touchClose = false;
  bool _autoClose = false;
  float _autoCloseTime = 0;
  float _autoCloseElapsed = 0;
  Callback _onShowCallback;
  Callback _beforeCloseCallback;
  std::vector<CloseListener> _closeListeners;
  bool _hotRectEnabled = false;
  engine::Rect _hotRect{-1, -1, 0, 0};
  Callback _hotRectCallback;
  bool _modal = false;
  int _closeResult = static_cast<int>(PopupResult::NotSet);

 protected:
  // Opt-in for dialogs with a static _instance: it is cleared the moment the popup leaves
  // the scene for good (its removal with clean-up), not when the node is destroyed at the
  // end of the frame, so later callbacks of that frame find no dialog.
  template <class T>
  void clearInstanceOnLeave(T*& instance) {
    clearInstance_ = [slot = &instance, self = static_cast<Popup*>(this)] {
      if (*slot && static_cast<Popup*>(*slot) == self) *slot = nullptr;
    };
  }

 private:
  void finishClose();

  bool closing_ = false;
  int firstCloseResult_ = static_cast<int>(PopupResult::NotSet);
  // The nodes whose listeners a modal show paused: its close resumes these, no others.
  std::vector<engine::WeakPtr<engine::Node>> modalPaused_;
  Callback clearInstance_;
  engine::RefPtr<engine::KeyListener> keyListener_;
  engine::RefPtr<engine::TouchListener> touchListener_;
};

}  // namespace pro
