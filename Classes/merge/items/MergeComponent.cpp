/*
 * Passes if the touch hits at least one child.
 */
#include "merge/items/MergeComponent.h"

#include "framework/HitDetectHelper.h"

bool MergeComponent::checkHit(engine::Touch* touch) {
  return pro::HitDetectHelper::hitAllChildren(this, touch) != nullptr;
}
