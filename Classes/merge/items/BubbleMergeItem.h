#pragma once
// A reward bubble floating over the island: it carries a list of kinds, shows the first
// four, and a tap bursts it onto free cells once the board has room for all of them.
#include "framework/List.h"
#include "merge/items/MergeItem.h"

class BubbleMergeItem : public MergeItem {
 public:
  static BubbleMergeItem* create();

  // Inside the round body only, not the picture's corners.
  bool checkHit(engine::Touch* touch) override;
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMovable() const override { return true; }
  void updateImage() override;

  void addContent(const MergeKind& kind);
  void addContent(const pro::List<MergeKind>& kinds);
  // The four content pictures, from the first four kinds.
  void updateContents();

  pro::List<MergeKind> contents;
  engine::Node* box = nullptr;

 private:
  const engine::Node* slotScalesOf_ = nullptr;
  engine::Vec2 slotScales_[4];
};
