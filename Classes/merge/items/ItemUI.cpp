#include "merge/items/ItemUI.h"

ItemUI* ItemUI::create() { return engine::create<ItemUI>(); }

void ItemUI::close(CloseReason reason) {
  // A listener may drop the last other reference to the panel.
  engine::RefPtr<ItemUI> keep(this);
  const std::vector<CloseListener> listeners = closeListeners;
  for (const CloseListener& fn : listeners)
    if (fn) fn(reason);
  removeFromParent();
}
