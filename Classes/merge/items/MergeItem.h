#pragma once
// The base of every island item: its kind, its picture (a sprite or an animated scene file),
// its cell, and what all items share: named animations, scattering new items onto the
// nearest free cells, the tap bounce and waking the land around it when it leaves.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "framework/List.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeKind.h"
#include "merge/items/MergeComponent.h"

namespace engine {
class Timeline;
}
class ItemCollectingUI;
class ItemUI;
class MergeBoard;
class MergeCell;

class MergeItem : public MergeComponent {
 public:
  MergeItem();
  ~MergeItem() override;

  MergeComponentType getComponentType() const override { return MergeComponentType::Item; }
  bool onClick() override { return false; }
  // onBeforeDestroy, then off the scene graph; the caller clears the grid slot first.
  void destroy() override;

  virtual void initWithKind(const MergeKind& kind, MergeBoard* board);
  virtual bool isMergable() const { return false; }
  virtual bool isMovable() const { return false; }
  // Advances the item's timers; true when something that must be saved changed.
  virtual bool onUpdate(float dt) { return false; }
  // The item starts to live on an active cell: its kind counts as discovered.
  virtual void onStartLife();
  virtual void onStartMoving() {}
  virtual void onEndMoving() {}
  virtual void updateImage();
  // Puts new items on the free cells nearest this one, flying out from it. With replaceSelf
  // the first takes this item's own cell. A glass content puts a glass case with it first;
  // what finds no cell goes into a reward bubble.
  virtual void emitNewItems(const pro::List<MergeKind>& kinds, bool replaceSelf,
                            MergeKind* glassContent);
  // Wakes the same-region land around the item's cell.
  virtual void onBeforeDestroy();

  MergeCell* getCell() const;
  MergeItemInfo getInfo() const { return MergeItemInfo(kind); }
  // The named animation of the scene-file picture; without it, onEnd still runs, one
  // scheduler pass later (never inside the caller).
  void playAnim(const std::string& name, bool loop, const std::function<void()>& onEnd);
  float getAnimLength(const std::string& name) const;
  // A squash and bounce, unless the item is already running an action.
  void playClickAnim();
  void dropPanel(ItemUI* panel);
  // Puts the offer panel (initialised) on the board as the current item panel. Closed by
  // anything but a touch on the board, it tells the board so; a board touch runs
  // onBoardTouch instead, when given. Needs a board.
  void showOffer(ItemUI* panel, std::function<void()> onBoardTouch = nullptr);

  // Takes a panel of this item off the board (and out of the board's current slot) and
  // forgets it.
  template <class Panel>
  void removePanel(Panel*& panel) {
    if (!panel) return;
    dropPanel(panel);
    panel = nullptr;
  }

  // Whole seconds out of timeFraction into the timer; how many moved.
  int takeWholeSeconds(float dt);

  // Shows the countdown panel of a timed job beside the item at seconds left, making it on
  // first use; false without a board or a panel.
  bool showCountdown(ItemCollectingUI*& panel, int seconds);
  // A countdown panel hides while the item is dragged and comes back beside it after.
  static void hideWhileMoving(ItemCollectingUI* panel);
  void showAfterMoving(ItemCollectingUI* panel);

  // Shows a tip over the item's picture, making it on first use; false when it cannot be made.
  template <class Tip>
  bool showTip(Tip*& tip) {
    if (tip) {
      tip->setVisible(true);
      return true;
    }
    tip = Tip::create();
    if (!tip) return false;
    addTip(tip);
    return true;
  }

  MergeKind kind;
  engine::Node* image = nullptr;
  engine::RefPtr<engine::Timeline> timeline;
  MergeBoard* board = nullptr;
  int32_t row = -1;
  int32_t col = -1;
  float timeFraction = 0;

 private:
  // A new tip on the item, scaled like the board's pictures.
  void addTip(engine::Node* tip);
};
