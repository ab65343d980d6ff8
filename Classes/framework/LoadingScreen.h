#pragma once
// The full-screen animated curtain every scene change passes behind: the skeleton "loading"
// on top of a scene's layer, closed with "show_1" before the scene is left and opened with
// "show_2" once the next one has entered. While it shows (or animates) it takes every touch,
// so nothing under a closing curtain can be pressed again.
#include <functional>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
namespace skel {
class Spine;
}

class LoadingScreen {
 public:
  LoadingScreen() = default;
  ~LoadingScreen() = default;
  LoadingScreen(const LoadingScreen&) = delete;
  LoadingScreen& operator=(const LoadingScreen&) = delete;

  // Puts the curtain, transparent, at the design centre of layer at z, scaled to cover the
  // screen. False (logged) without a layer or without the skeleton; the curtain then stays
  // null and the other calls still run their callbacks, so a scene change never stalls.
  bool init(engine::Node* layer, int z);

  // Make the curtain opaque; the arguments are not used.
  void reset(bool = false, int = 0, bool = false);
  void setState(bool = false);

  // "show_2", then transparent, then the callback.
  void open(std::function<void()> callback);
  // "show_1", then the callback; the curtain stays opaque and covering.
  void close(std::function<void()> callback);

  skel::Spine* curtain() const { return curtain_.get(); }

 private:
  void play(const char* animation, bool hideAfter, std::function<void()> callback);

  engine::WeakPtr<skel::Spine> curtain_;
};
