/*
 * Binds one target's icon, count label and two marks to nodes that a layout has already built,
 * then decides which of them is in view. initWithType comes first, since it finds the children
 * that the other methods use. From then on setCount stores a new number and updateState turns the
 * stored count and failed flag into visibility and text. A layout without a label or a mark still
 * works, as each is tested before use.
 */
#include "match/scene/TargetItem.h"

#include <algorithm>
#include <string>

#include "engine/sprites/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/Util.h"

// Adjacent string literals join at compile time, so each table entry is one complete constant
// path.
#define TARGET_FRAME(name) "images/plist/img_target/" name
// The position in this list is the target id, so a new picture has to go in at its id's place;
// inserting one in the middle shifts the icon of every later id.
const char* const gTargetSpriteNames[kTargetIdMax + 1] = {
    TARGET_FRAME("transparent_candy_sprite.png"), TARGET_FRAME("mission-block_0.png"),
    TARGET_FRAME("mission-block_1.png"),          TARGET_FRAME("mission-block_2.png"),
    TARGET_FRAME("mission-block_3.png"),          TARGET_FRAME("mission-block_4.png"),
    TARGET_FRAME("mission-block_5.png"),          TARGET_FRAME("Mission_Line.png"),
    TARGET_FRAME("Mission_Bomb.png"),             TARGET_FRAME("rainbow_bomb.png"),
    TARGET_FRAME("mission-pot_normal.png"),       TARGET_FRAME("mission-escape1.png"),
    TARGET_FRAME("mission-escape2.png"),          TARGET_FRAME("mission-box.png"),
    TARGET_FRAME("mission-color_box.png"),        TARGET_FRAME("mission-fireflame.png"),
    TARGET_FRAME("key.png"),                      TARGET_FRAME("nachimpan.png"),
    TARGET_FRAME("mission-crown.png"),            TARGET_FRAME("letter0.png"),
    TARGET_FRAME("Oven_ball.png"),                TARGET_FRAME("mission-iron_box.png"),
    TARGET_FRAME("mission-lava.png"),             TARGET_FRAME("mission-bear.png"),
    TARGET_FRAME("mission-lamp.png"),             TARGET_FRAME("button.png"),
    TARGET_FRAME("mission-goldbar.png"),          TARGET_FRAME("mission-escape-big.png"),
    TARGET_FRAME("book_one.png"),                 TARGET_FRAME("mission-umbrella.png"),
    TARGET_FRAME("mission-ground.png"),           TARGET_FRAME("mission-tile.png"),
    TARGET_FRAME("mission-jelly.png"),            TARGET_FRAME("mission-prison_1.png"),
    TARGET_FRAME("mission-ice.png"),              TARGET_FRAME("fan.png"),
    TARGET_FRAME("target_phone.png"),             TARGET_FRAME("pencil.png"),
    TARGET_FRAME("note.png"),                     TARGET_FRAME("watch.png"),
    TARGET_FRAME("puzzle.png"),                   TARGET_FRAME("fish.png"),
    TARGET_FRAME("mouse.png"),
};
#undef TARGET_FRAME

void TargetItem::initWithType(TargetId type, int count, bool failed, engine::Node* node) {
  _type = type;
  _count = count;
  _failed = failed;
  _node = node;
  // The cast leaves _icon null when the child is missing or is not a sprite, and the fitting below
  // is then skipped.
  _icon = node ? dynamic_cast<engine::Sprite*>(node->child("centerCandy")) : nullptr;
  _countLabel = node ? node->child("lbl_count") : nullptr;
  _doneMark = node ? node->child("mark_done") : nullptr;
  _failMark = node ? node->child("mark_fail") : nullptr;
  if (_icon) {
    // The size is measured before the frame changes, because it is the only record of how much
    // room the layout meant the icon to have.
    const engine::Size laid = pro::Util::getRealSize(_icon);
    const float m = std::max(laid.width, laid.height);
    const int id = static_cast<int>(type);
    // An id from outside the table shows the transparent picture rather than reading past it.
    _icon->setFrameName(gTargetSpriteNames[id >= 0 && id <= kTargetIdMax ? id : 0]);
    // The smaller ratio keeps the picture's proportions inside the square. With a laid-out size of
    // 80 x 60, m is 80; a 160 x 100 picture gives min(0.5, 0.8) = 0.5 and shows at 80 x 50. A
    // picture without width or height keeps its scale, which avoids a division by zero.
    const engine::Size size = _icon->contentSize();
    if (size.width > 0 && size.height > 0) _icon->setScale(std::min(m / size.width, m / size.height));
  }
  updateState();
}

void TargetItem::setCount(int count) {
  _count = count;
  updateState();
}

void TargetItem::updateState() {
  // Failure wins over completion: a failed target with count 0 shows the fail mark, not the done
  // mark. Negative counts are done as well.
  const bool done = !_failed && _count < 1;
  if (_failMark) _failMark->setVisible(_failed);
  if (_doneMark) _doneMark->setVisible(done);
  if (_countLabel) {
    _countLabel->setVisible(!_failed && !done);
    // The text is written only while the label shows, so a hidden label keeps its last number.
    if (auto* text = dynamic_cast<engine::ui::Text*>(_countLabel); text && !_failed && !done)
      text->setString(std::to_string(_count));
  }
}

// The factor multiplies the current scale, so calls add up: 1.2 twice gives 1.44. Undoing a change
// takes the inverse factor.
void TargetItem::ajScaleTo(float factor) {
  if (_icon) _icon->setScale(_icon->scaleX() * factor, _icon->scaleY() * factor);
}

engine::Size TargetItem::getIconSize() const {
  const engine::Size s = pro::Util::getRealSize(_icon);
  const float side = std::max(s.width, s.height);
  return {side, side};
}
