/*
 * Binds one booster button to its nodes and turns taps into requests. A tap passes _tapTest, then
 * _selectionRequest, and only a yes from both changes the look. The owner can also call
 * setSelected directly, for instance when a booster use ends.
 */
#include "match/scene/BoosterItem.h"

#include "app/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/Util.h"

// Works with a null node too: the pointers below become null and the other methods test them.
void BoosterItem::initWithType(BoosterType type, engine::Node* node) {
  _type = type;
  _node = node;
  _button = node ? dynamic_cast<engine::ui::Button*>(node->child("btn")) : nullptr;
  _icon = _button ? dynamic_cast<engine::Sprite*>(_button->child("icon")) : nullptr;
  _selected = _button ? _button->child("selected") : nullptr;
  _countLabel = _button ? _button->child("lbl_count") : nullptr;
  if (_icon) {
    const char* image = BoosterManager::getInstance()->getItemImageFilename(type);
    if (image) _icon->setFrameName(image);
  }
  if (_button) _button->onClick([this](engine::Ref*) { onTap(); });
  if (node) {
    // The hint pulse scales from these values, so the caller must finish scaling the node before
    // this call.
    _baseScaleX = node->scaleX();
    _baseScaleY = node->scaleY();
  }
  setSelected(false);
  refresh();
}

// The "selected" node's visibility is the only record of the state; without that node the item
// always counts as unselected.
bool BoosterItem::isSelected() const { return _selected && _selected->isVisible(); }

void BoosterItem::onTap() {
  if (_tapTest && !_tapTest(this)) return;
  // A tap asks for the opposite of the current state, so tapping a selected booster asks to drop
  // it.
  const bool requested = !isSelected();
  if (_selectionRequest && _selectionRequest(this, requested)) setSelected(requested);
}

void BoosterItem::setSelected(bool selected) {
  if (_selected) _selected->setVisible(selected);
  if (!_node) return;
  // Timelines never end: the previous look's loop is stopped, or every toggle would add one
  // more fighting over the same node.
  _node->stopActionsWithTag(kSelectTimelineTag);
  engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline("dialog/BoosterNode.csb");
  if (!timeline) return;
  timeline->setTag(kSelectTimelineTag);
  timeline->play(selected ? "show" : "unshow", true);
  _node->runAction(timeline.get());
}

void BoosterItem::refresh() {
  GameData* data = GameData::getInstance();
  const int t = static_cast<int>(_type);
  // A type outside the table shows 0 instead of reading past the counts.
  const int count = t >= 0 && t < gBoosterTypeCount ? data->boosterCounts[t] : 0;
  if (auto* label = dynamic_cast<engine::ui::Text*>(_countLabel)) label->setString(pro::Util::getString(count));
}

void BoosterItem::showHint() {
  engine::Node* pulsing = _button ? _button->parent() : nullptr;
  if (!pulsing) return;
  // A second hint replaces the first, so one stop always ends the pulse.
  pulsing->stopActionsWithTag(kHintTag);
  // Swings between 1.1 and 0.95 times the base scale, one second each way: a node scaled 0.8 moves
  // between 0.88 and 0.76.
  engine::Action* pulse = engine::RepeatForever::create(
      engine::Sequence::create(engine::ScaleTo::create(1, 1.1f * _baseScaleX, 1.1f * _baseScaleY),
                               engine::ScaleTo::create(1, 0.95f * _baseScaleX, 0.95f * _baseScaleY)));
  pulse->setTag(kHintTag);
  pulsing->runAction(pulse);
}

void BoosterItem::stopHint() {
  engine::Node* pulsing = _button ? _button->parent() : nullptr;
  if (!pulsing) return;
  pulsing->stopActionsWithTag(kHintTag);
  // Stopping the action leaves the node at whatever scale it had reached, so the base scale is put
  // back.
  pulsing->setScale(_baseScaleX, _baseScaleY);
}
