#pragma once
// The base of the small panels that float over an item on the board. The item that opens a
// panel listens for its closing; the board closes its current panel when a new touch begins.
#include <cstdint>
#include <functional>

#include "engine/scene/Node.h"
#include "framework/List.h"

class ItemUI : public engine::Node {
 public:
  enum class CloseReason : int32_t {
    Button = 0,      // the panel's own action
    BoardTouch = 1,  // a new touch on the board
  };
  using CloseListener = std::function<void(CloseReason)>;

  static ItemUI* create();
  void addCloseListener(CloseListener fn) { closeListeners.push_back(std::move(fn)); }
  // Tells every listener, in the order added, then leaves its parent.
  void close(CloseReason reason);

  std::vector<CloseListener> closeListeners;
};
