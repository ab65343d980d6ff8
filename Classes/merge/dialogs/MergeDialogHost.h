#pragma once
// What a merge dialog needs of its scene beyond MergeGameScene's own operations: the popup
// queue the notices wait in and the task bar's new-order animation. The merge scene offers
// them by deriving from this; over a scene that does not, queued dialogs show at once and
// the task bar is not animated.
namespace pro {
class PopupFrame;
}
class MergeGameScene;

class MergeDialogHost {
 public:
  // The queue that shows one notice at a time; null when there is none.
  virtual pro::PopupFrame* getDialogQueue() = 0;
  // Moves the slot's order node from the screen centre into the task bar.
  virtual void startActionNewTask(int slot) = 0;

  // The scene's host side, or null.
  static MergeDialogHost* of(MergeGameScene* scene);

 protected:
  ~MergeDialogHost() = default;
};
