#pragma once
// A glass case: a time-limited offer of the item shown inside it. A tap opens the offer;
// after 120 s the glass leaves the board. It is never saved, so it does not survive a
// restart.
#include "merge/items/MergeItem.h"

class ExtraOfferDialog;

class GlassMergeItem : public MergeItem {
 public:
  static constexpr float kLifetime = 120;

  ~GlassMergeItem() override;
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMovable() const override { return true; }
  // Counts the age in timeFraction; never asks for a save.
  bool onUpdate(float dt) override;

  // The item behind the glass: spawned by the board, a child at z -1, not on the grid.
  void setContentKind(const MergeKind& kind);
  MergeKind getContentKind() const;
  void notifyOfferDlgClose() { offerDialog = nullptr; }
  // The offer was paid for: the real item takes the glass's cell.
  void onTaken();

  MergeItem* content = nullptr;
  ExtraOfferDialog* offerDialog = nullptr;
};
