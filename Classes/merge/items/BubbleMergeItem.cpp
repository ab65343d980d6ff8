/*
 * Keeps a list of kinds and mirrors its first four in the picture's slots "1" to "4", so adding
 * content redraws the slots at once. updateImage() finds those slots again in the current picture
 * and ends in updateContents(). A tap that passes the circle test in checkHit() reaches onClick(),
 * which hands the whole list to emitNewItems() and then removes the bubble.
 */
#include "merge/items/BubbleMergeItem.h"

#include "engine/events/Touch.h"
#include "engine/sprites/Sprite.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"

BubbleMergeItem* BubbleMergeItem::create() { return engine::create<BubbleMergeItem>(); }

void BubbleMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  contents.clear();
  box = nullptr;
  MergeItem::initWithKind(k, b);
}

void BubbleMergeItem::updateImage() {
  MergeItem::updateImage();
  box = image ? image->child("box") : nullptr;
  // The laid-out slot scales, read once per picture: updateContents changes them.
  if (image && slotScalesOf_ != image) {
    // The picture's pointer marks the scales as read. A second call with the same picture keeps
    // the first reading, so a slot already shrunk for a chest is not taken as laid out.
    slotScalesOf_ = image;
    for (int i = 0; i < 4; ++i) {
      engine::Node* slot = image->child(pro::Util::getString(i + 1));
      slotScales_[i] = slot ? engine::Vec2(slot->scaleX(), slot->scaleY()) : engine::Vec2(1, 1);
    }
  }
  updateContents();
}

void BubbleMergeItem::addContent(const MergeKind& k) {
  contents.add(k);
  updateContents();
}

void BubbleMergeItem::addContent(const pro::List<MergeKind>& kinds) {
  for (const MergeKind& k : kinds) contents.add(k);
  updateContents();
}

void BubbleMergeItem::updateContents() {
  if (!image) return;
  for (int i = 0; i < 4; ++i) {
    auto* slot = dynamic_cast<engine::Sprite*>(image->child(pro::Util::getString(i + 1)));
    if (!slot) continue;
    if (i >= contents.count) {
      slot->setVisible(false);
      continue;
    }
    const MergeKind& k = contents[i];
    slot->setFrameName(getItemAtlasUISpriteFrameName(k));
    // A chest picture is drawn smaller in its slot.
    const float f = (k.type == MergeItemType::Box && k.level > 1) ? 0.7f : 1.0f;
    // Computed from the stored scale, not the current one: a slot laid out at 0.5 shows a level-2
    // chest at 0.35 however often this runs.
    slot->setScale(slotScales_[i].x * f, slotScales_[i].y * f);
    slot->setVisible(true);
  }
}

bool BubbleMergeItem::checkHit(engine::Touch* touch) {
  if (!box || !touch) return false;
  const engine::Vec2 p = box->toLocal(touch->location());
  const engine::Size s = box->contentSize();
  const engine::Vec2 d = p - engine::Vec2(s.width / 2, s.height / 2);
  // Half the height is the radius, measured from the centre of the box.
  return d.x * d.x + d.y * d.y < (s.height / 2) * (s.height / 2);
}

bool BubbleMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::BubbleClick);
  // Room is needed for the entire list, including kinds past the four shown; otherwise the bubble
  // stays as it was.
  if (!board || !board->hasEmptySpace(contents.count)) return false;
  engine::RefPtr<BubbleMergeItem> keep(this);
  board->notifyBubbleDestroy(this);
  emitNewItems(contents, false, nullptr);
  destroy();
  return true;
}
