/*
 * Keeps a fixed table of reward handlers, where slotOf maps a code to its entry. Dialogs fill
 * entries with set or keepPastClose, and dispatch runs whichever handler is there.
 */
#include "bridge/RewardSeam.h"

#include "bridge/RewardVideoCode.h"
#include "engine/base/Thread.h"

namespace {

constexpr int kSlotCount = 10;

struct Entry {
  RewardSeam::Handler handler;
  const void* owner = nullptr;
  bool kept = false;
};

Entry gSlots[kSlotCount];

Entry* entryOf(int code) {
  int slot = RewardSeam::slotOf(code);
  return slot < 0 ? nullptr : &gSlots[slot];
}

}  // namespace

int RewardSeam::slotOf(int code) {
  using namespace RewardVideoCode;
  if (code >= ExtraRewardBase && code < ExtraRewardBase + kExtraRewardCount) return 9;
  // The single codes are the powers of two 1 to 256.
  if (code <= 0 || code > ExtraOffer || (code & (code - 1)) != 0) return -1;
  // Exactly one bit is set here, so the loop ends at its index: code 8 gives slot 3.
  int slot = 0;
  while ((1 << slot) != code) ++slot;
  return slot;
}

bool RewardSeam::set(int code, const void* owner, Handler handler) {
  engine::assertMainThread();
  Entry* e = entryOf(code);
  if (!e) return false;
  *e = Entry{std::move(handler), owner, false};
  return true;
}

void RewardSeam::clear(int code, const void* owner) {
  engine::assertMainThread();
  Entry* e = entryOf(code);
  // The owner test stops a closing dialog from removing a handler that another dialog has since
  // put in the same slot.
  if (e && !e->kept && e->owner == owner) *e = Entry{};
}

bool RewardSeam::keepPastClose(int code, Handler handler) {
  engine::assertMainThread();
  Entry* e = entryOf(code);
  if (!e) return false;
  *e = Entry{std::move(handler), nullptr, true};
  return true;
}

void RewardSeam::drop(int code) {
  Entry* e = entryOf(code);
  if (e) *e = Entry{};
}

bool RewardSeam::has(int code) {
  Entry* e = entryOf(code);
  return e && e->handler;
}

bool RewardSeam::dispatch(int code) {
  engine::assertMainThread();
  Entry* e = entryOf(code);
  if (!e || !e->handler) return false;
  // A copy: the handler may close its dialog (clearing the slot) or open another one.
  Handler handler = e->handler;
  // A kept entry is emptied before its handler runs, so a handler that registers for the same slot
  // again does not lose the new entry.
  if (e->kept) *e = Entry{};
  handler(code);
  return true;
}

void RewardSeam::reset() {
  for (Entry& e : gSlots) e = Entry{};
}
