#pragma once
// A small gift drifting across the island from left to right. A tap on a normal one plants a
// young tree of a freed animal's chain; the special one opens the extra rewards. Not saved.
#include <cstdint>

#include "merge/items/MergeComponent.h"

class MergeBoard;

enum class DandelionType : int32_t { Normal = 0, Special = 1 };

// Points a second (64 / 3).
constexpr float gDandelionSpeed = 21.333334f;

class Dandelion : public MergeComponent {
 public:
  static Dandelion* create();

  MergeComponentType getComponentType() const override { return MergeComponentType::Dandelion; }
  bool onClick() override;
  // Out of the board's list, then off the scene.
  void destroy() override;

  void initWithBoard(MergeBoard* board, DandelionType type);
  // Drifts right across the whole island and 500 points beyond.
  void startMoving();
  void stopMoving();
  // Moved on by the distance of dt seconds (the catch-up after time away).
  void onUpdate(float dt);

  MergeBoard* board = nullptr;
  DandelionType type = DandelionType::Normal;
};
