#pragma once
// Where a watched video's reward goes: one handler per RewardVideoCode slot, set by a dialog
// when it opens and cleared when it closes, so the bridge needs to know no dialog. A reward
// whose code has no handler is dropped. Main thread only.
#include <functional>

class RewardSeam {
 public:
  using Handler = std::function<void(int code)>;

  // Slot of a code: the nine single codes each have one, 512 to 514 share one; -1 otherwise.
  static int slotOf(int code);

  // Replaces the handler of code's slot; false for a code outside the table.
  static bool set(int code, const void* owner, Handler handler);
  // Removes the handler when owner still holds it and it was not kept past close.
  static void clear(int code, const void* owner);
  // For a dialog that closes before its video plays: the handler outlives the dialog (the
  // owner's clear no longer removes it), runs for the next reward of its slot and is then
  // removed. It must not point at the dialog.
  static bool keepPastClose(int code, Handler handler);
  // Removes whatever handler the slot holds (a kept one too).
  static void drop(int code);
  static bool has(int code);

  // Runs the handler of code's slot with the code; false when there is none.
  static bool dispatch(int code);
  static void reset();
};
