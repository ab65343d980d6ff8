// Action-building helpers of pro::Util.
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Node.h"
#include "framework/Util.h"

namespace pro {

engine::FiniteTimeAction* Util::getButtonClickAction(const engine::Node* node,
                                                     std::function<void()> callback) {
  using namespace engine;
  // The rest scales are read once, when the action is built, and both ScaleTo steps end at fixed
  // values made from them: a node at 0.5 grows to 0.54 and returns to 0.5. Built while a node is
  // still enlarged, the bounce would settle at that larger scale.
  float sx = node ? node->scaleX() : 1.0f;
  float sy = node ? node->scaleY() : 1.0f;
  std::vector<FiniteTimeAction*> steps;
  steps.push_back(Ease::create(EaseKind::SineOut,
                               ScaleTo::create(BUTTON_CLICKANIMTIME, sx * BUTTON_CLICKSCALETO,
                                               sy * BUTTON_CLICKSCALETO)));
  steps.push_back(Ease::create(EaseKind::BackOut, ScaleTo::create(BUTTON_CLICKANIMTIME, sx, sy)));
  if (callback) steps.push_back(Call::create(std::move(callback)));
  return Sequence::create(steps);
}

}  // namespace pro
