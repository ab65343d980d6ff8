#pragma once
// The desktop entry: a window, real time, SDL input mapped to the engine's touches, keys and
// mouse events, SDL2_mixer audio (the null audio when no device opens).
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EngineOptions.h"
#include "engine/base/Math.h"
#include "engine/events/KeyCode.h"

union SDL_Event;

namespace engine {

class Application;
class Engine;
class View;

// One engine input made from an SDL event.
struct DesktopInputEvent {
  enum class Kind {
    TouchDown, TouchMove, TouchUp, TouchCancel,  // touch 0 (the left button)
    PinchDown, PinchMove, PinchUp,               // touches 1 and 2 (Ctrl + wheel)
    MouseDown, MouseUp, MouseMove, Scroll,
    KeyPress, KeyRelease,
    Background, Foreground, Quit, RecreateRenderer, Resized,
  };
  Kind kind;
  Vec2 point;           // design points, y up
  Vec2 second;          // the pinch's touch 2
  float scrollY = 0;
  int button = -1;      // MouseButton value
  KeyCode key = KeyCode::Unknown;
};

// The input mapping table, without a window: turns SDL events into engine inputs.
class DesktopInput {
 public:
  // view maps drawable pixels to design points; pixelRatio turns window coordinates into
  // drawable pixels (high-DPI screens).
  std::vector<DesktopInputEvent> translate(const SDL_Event& e, const View& view, Vec2 pixelRatio);
  // Hands the inputs to the engine; returns false once the window should close.
  bool apply(const std::vector<DesktopInputEvent>& events, Engine& engine);

  bool touchHeld() const { return held_; }
  bool inBackground() const { return background_; }

 private:
  bool held_ = false;
  bool background_ = false;
  bool ctrlHeld_ = false;  // from key events, so the mapping needs no keyboard state
};

// runDesktop's status when no window or context could be made (nothing was launched).
constexpr int kDesktopNoWindow = 10;

// Window mode: launch, loop until the window closes (background step first), shut down.
// With a script, its commands play in the window at 1/60 s a frame (screenshots included).
// The engine owns the application and destroys it in its shutdown order, as in the other
// modes: after the scenes, before the settings are flushed and closed and the director is
// cleared. Not launched (no window), it is destroyed before this returns.
int runDesktop(std::unique_ptr<Application> app, const EngineOptions& options,
               const std::string& scriptPath = "");

}  // namespace engine
