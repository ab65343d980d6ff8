/*
 * Runs the engine in a real window. runDesktop starts the engine and launches the application,
 * then either plays a script or loops: each polled SDL event goes through translate, which yields
 * zero or more engine inputs, and apply hands those to the engine before the frame is stepped. The
 * held button, background and Ctrl states kept in DesktopInput decide what later events produce,
 * so the events of a window must pass through one object in order. The loop ends when apply
 * returns false.
 */
#include "engine/app/Desktop.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/app/ScriptDriver.h"
#include "engine/app/WindowBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace engine {
namespace {

using K = DesktopInputEvent::Kind;

constexpr float kPinchHalfSpan = 100;  // pixels from the pointer to each pinch touch
constexpr float kPinchStep = 1.1f;

DesktopInputEvent event(K kind, Vec2 p = {}) {
  DesktopInputEvent e{kind, p, {}, 0, -1, KeyCode::Unknown};
  return e;
}

// Keys without a mapping give KeyCode::Unknown, and translate still reports a press and a release
// for them.
KeyCode keyFor(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE: return KeyCode::Back;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: break;
  }
  // SDL's F1..F12 are consecutive; letters and digits are their ASCII characters.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return keyCodeForFunction(static_cast<int>(sym - SDLK_F1) + 1);
  // These ranges lie within ASCII, so the cast to char loses nothing.
  if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9))
    return keyCodeForChar(static_cast<char>(sym));
  return KeyCode::Unknown;
}

}  // namespace

std::vector<DesktopInputEvent> DesktopInput::translate(const SDL_Event& e, const View& view, Vec2 ratio) {
  std::vector<DesktopInputEvent> out;
  // Window coordinates become drawable pixels first and design points second. With a ratio of 2,
  // window x 100 is pixel 200 before the view maps it.
  auto toDesign = [&](float wx, float wy) { return view.pixelToDesign(Vec2(wx * ratio.x, wy * ratio.y)); };
  auto mouse = [&](K kind, Vec2 p, int button) {
    DesktopInputEvent m = event(kind, p);
    m.button = button;
    out.push_back(m);
  };
  // Sends press and release together when the key goes down; SDL_KEYUP adds nothing, so the game
  // does not see how long a key is held.
  auto key = [&](KeyCode code) {
    DesktopInputEvent k = event(K::KeyPress);
    k.key = code;
    out.push_back(k);
    k.kind = K::KeyRelease;
    out.push_back(k);
  };
  // Each change of state is reported once, however many events announce it.
  auto toBackground = [&] {
    if (background_) return;
    background_ = true;
    out.push_back(event(K::Background));
  };
  auto toForeground = [&] {
    if (!background_) return;
    background_ = false;
    out.push_back(event(K::Foreground));
  };
  // Background goes ahead of Quit so that the engine saves its state before the loop ends. If the
  // window is already in the background, only Quit is added.
  auto quit = [&] {
    toBackground();
    out.push_back(event(K::Quit));
  };
  // The left button also drives touch 0; down and up differ only in the held state they need.
  auto button = [&](bool down) {
    Vec2 p = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
    int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
    // Touch 0 changes only when the held state does. A release that follows a focus loss finds
    // held_ already false and yields just the mouse event, not a second end of the touch.
    if (e.button.button == SDL_BUTTON_LEFT && held_ != down) {
      held_ = down;
      out.push_back(event(down ? K::TouchDown : K::TouchUp, p));
    }
    mouse(down ? K::MouseDown : K::MouseUp, p, b);
  };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      button(true);
      break;
    case SDL_MOUSEBUTTONUP:
      button(false);
      break;
    case SDL_MOUSEMOTION: {
      Vec2 p = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // A moving pointer is a touch only while the left button is held; the mouse event is sent
      // either way.
      if (held_) out.push_back(event(K::TouchMove, p));
      mouse(K::MouseMove, p, -1);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int x = e.wheel.mouseX, y = e.wheel.mouseY;  // the pointer, window coordinates
      float notches = static_cast<float>(e.wheel.y);
      // SDL inverts the sign when the system uses flipped scrolling, so this turns it back and
      // rolling away stays positive.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      // Ctrl counts if either SDL's modifier state or the key events seen here say so.
      bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0 || ctrlHeld_;
      if (!ctrl) {
        DesktopInputEvent s = event(K::Scroll, toDesign(static_cast<float>(x), static_cast<float>(y)));
        s.scrollY = notches;  // away from the user is positive
        out.push_back(s);
        break;
      }
      if (held_) break;  // a pinch never mixes with the held touch
      // One pinch per wheel event: apart when rolled away, together when rolled back.
      float px = static_cast<float>(x) * ratio.x, py = static_cast<float>(y) * ratio.y;
      // Only the sign of notches matters: each touch goes from 100 pixels off the pointer to 110,
      // or to about 91 when rolled back, however far the wheel turned.
      float to = notches > 0 ? kPinchHalfSpan * kPinchStep : kPinchHalfSpan / kPinchStep;
      // The two touches lie left and right of the pointer. The span is laid out in drawable pixels
      // and each end is converted afterwards.
      auto pair = [&](K kind, float half) {
        DesktopInputEvent p = event(kind, view.pixelToDesign(Vec2(px - half, py)));
        p.second = view.pixelToDesign(Vec2(px + half, py));
        out.push_back(p);
      };
      // The whole gesture goes into one result, so no pinch stays open between two wheel events.
      pair(K::PinchDown, kPinchHalfSpan);
      pair(K::PinchMove, to);
      pair(K::PinchUp, to);
      break;
    }
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = false;
      break;
    case SDL_KEYDOWN:
      // Ctrl is recorded before the repeat test, and auto-repeat is then dropped, so a key kept
      // down gives a single press and release.
      if (e.key.keysym.sym == SDLK_LCTRL || e.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = true;
      if (e.key.repeat) break;
#ifndef NDEBUG
      // Builds without NDEBUG keep F9 for themselves; there it does not reach the game as a key.
      if (e.key.keysym.sym == SDLK_F9) {
        out.push_back(event(K::RecreateRenderer));
        break;
      }
#endif
      key(keyFor(e.key.keysym.sym));
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The button may come up while another window has the focus, so the touch is cancelled
          // now instead of waiting for a release.
          if (held_) {
            held_ = false;
            out.push_back(event(K::TouchCancel));
          }
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          toBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
          toForeground();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.push_back(event(K::Resized));
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      toBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      toForeground();
      break;
    case SDL_QUIT:
      quit();
      break;
    default:
      break;
  }
  return out;
}

// Quit only changes the result; inputs after it in the same batch are still handed over.
bool DesktopInput::apply(const std::vector<DesktopInputEvent>& events, Engine& engine) {
  bool keepGoing = true;
  // The pinch uses ids 1 and 2, which keeps it apart from the left button's touch 0.
  auto pair = [](const DesktopInputEvent& e) { return std::vector<std::pair<int, Vec2>>{{1, e.point}, {2, e.second}}; };
  for (const DesktopInputEvent& e : events) {
    switch (e.kind) {
      case K::TouchDown: engine.touchDown(0, e.point); break;
      case K::TouchMove: engine.touchMove(0, e.point); break;
      case K::TouchUp: engine.touchUp(0, e.point); break;
      case K::TouchCancel: engine.touchCancel(0); break;
      case K::PinchDown: engine.touchesDown(pair(e)); break;
      case K::PinchMove: engine.touchesMove(pair(e)); break;
      case K::PinchUp: engine.touchesUp(pair(e)); break;
      case K::MouseDown: engine.mouse(MouseEvent::Kind::Down, e.point, static_cast<MouseButton>(e.button)); break;
      case K::MouseUp: engine.mouse(MouseEvent::Kind::Up, e.point, static_cast<MouseButton>(e.button)); break;
      case K::MouseMove: engine.mouse(MouseEvent::Kind::Move, e.point, MouseButton::None); break;
      case K::Scroll: engine.scroll(e.point, e.scrollY); break;
      case K::KeyPress: engine.keyPress(e.key); break;
      case K::KeyRelease: engine.keyRelease(e.key); break;
      case K::Background: engine.background(); break;
      case K::Foreground: engine.foreground(); break;
      case K::Quit: keepGoing = false; break;
      case K::RecreateRenderer: engine.recreateRenderer(); break;
      case K::Resized:
        // A backend that is not a window has no frame to update, and the event is then ignored.
        if (auto* w = dynamic_cast<WindowBackend*>(engine.backend())) w->updateFrameSize();
        break;
    }
  }
  return keepGoing;
}

// Returns 1 when there is no application or it fails to launch, kDesktopNoWindow when the engine
// does not start, the script's status when one was given, and 0 after the window closes.
int runDesktop(std::unique_ptr<Application> app, const EngineOptions& given, const std::string& scriptPath) {
  if (!app) {
    log::error("runDesktop: no application");
    return 1;
  }
  EngineOptions options = given;
  options.backend = Backend::Window;
  Engine engine(options);
  WindowBackend* window = nullptr;
  ContextAttributes attributes = app->contextAttributes();  // asked before the view is made
  // Must be set before start(), which calls it. The engine owns the backend it returns; window is
  // only a borrowed pointer, used below for the pixel ratio.
  engine.setWindowBackendFactory([&] {
    auto b = std::make_unique<WindowBackend>(attributes, options.windowTitle.c_str());
    window = b.get();
    return b;
  });
  if (!engine.start()) {
    log::error("runDesktop: no window could be opened");
    return kDesktopNoWindow;
  }
  if (!engine.launch(std::move(app))) {
    log::error("runDesktop: the application failed to launch");
    return 1;
  }
  if (!scriptPath.empty()) {
    int status = ScriptDriver::runFile(engine, scriptPath);
    // The script may have shut the engine down itself. Otherwise the background step comes first,
    // so the application is told before its scenes are destroyed.
    if (engine.isStarted()) {
      engine.background();
      engine.shutdown();
    }
    return status;
  }

  DesktopInput input;
  bool captured = false;
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool first = true;
  bool running = true;
  long frames = 0;
  while (running) {
    SDL_Event e;
    while (running && SDL_PollEvent(&e)) {
      View* view = Director::instance().view();
      if (!view) break;
      // Each event is applied before the next is translated, so after a resize the following event
      // is mapped with the current view and ratio.
      running = input.apply(input.translate(e, *view, window ? window->pixelRatio() : Vec2(1, 1)), engine);
      // A drag that leaves the window keeps reporting until the button comes up.
      if (input.touchHeld() != captured) {
        captured = input.touchHeld();
        SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
      }
    }
    if (!running) break;
    auto now = Clock::now();
    // The first frame has no predecessor to measure from, so it advances time by 0.
    double dt = first ? 0.0 : std::chrono::duration<double>(now - last).count();
    first = false;
    last = now;
    engine.step(dt);  // presents the frame
    ++frames;
    // Vsync paces the swap; a driver that accepts vsync but does not wait (or has none)
    // is held to the frame interval by sleeping out the rest of it.
    double interval = Director::instance().frameInterval();
    // The deadline counts from the start of the frame: at 1/60 s, a step of 5 ms leaves about 11.7
    // ms to sleep. A frame that took longer does not sleep at all.
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval)));
  }
  log::info("runDesktop: the window closed after %ld frames", frames);
  if (!engine.inBackground()) engine.background();
  engine.shutdown();
  return 0;
}

}  // namespace engine
