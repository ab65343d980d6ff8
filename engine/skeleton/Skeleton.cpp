/*
 * Poses a skeleton in two stages: setup values, or setters called from outside, fill each bone's
 * local pose, then updateWorldTransform turns local poses into world transforms, parent before
 * child. Slots keep the attachment name they were asked for beside the attachment it resolved to,
 * so a change of skin can resolve the names again. Vertices and bounds are computed on request
 * from the bones' world transforms, so they are only as fresh as the last updateWorldTransform.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Skeleton angles turn counter-clockwise; Affine::rotation turns clockwise.
Affine ccw(float degrees) { return Affine::rotation(-degrees); }

}  // namespace

// ---- Bone ----

void Bone::setToSetupPose() {
  x_ = data_->x;
  y_ = data_->y;
  rotation_ = data_->rotation;
  scaleX_ = data_->scaleX;
  scaleY_ = data_->scaleY;
}

void Bone::updateWorldTransform() {
  // The rightmost factor acts first: scale, then turn, then move, so a bone's own scale does not
  // stretch its offset from the parent. A root's local transform is its world transform.
  Affine local = Affine::translation(x_, y_) * ccw(rotation_) * Affine::scaling(scaleX_, scaleY_);
  world_ = parent_ ? parent_->world_ * local : local;
}

// (a, b) is where the bone's x axis lands. A root with rotation 0 and scaleX -2 therefore reads as
// half a turn here and as 2 in worldScaleX: lengths lose the sign.
float Bone::worldRotation() const { return radToDeg(std::atan2(world_.b, world_.a)); }
float Bone::worldScaleX() const { return std::sqrt(world_.a * world_.a + world_.b * world_.b); }
float Bone::worldScaleY() const { return std::sqrt(world_.c * world_.c + world_.d * world_.d); }

// ---- Attachment ----

void Attachment::computeWorldVertices(const Slot& slot, std::vector<float>& out) const {
  // Types other than Region and Mesh leave out empty, which bounds() relies on to pass over them.
  out.clear();
  const Affine& w = slot.bone().worldTransform();
  if (type_ == AttachmentType::Region) {
    out.resize(8);
    for (int i = 0; i < 8; i += 2) {
      Vec2 p = w.apply({corners_[i], corners_[i + 1]});
      out[i] = p.x;
      out[i + 1] = p.y;
    }
  } else if (type_ == AttachmentType::Mesh) {
    out.resize(vertices_.size());
    for (size_t i = 0; i + 1 < vertices_.size(); i += 2) {
      Vec2 p = w.apply({vertices_[i], vertices_[i + 1]});
      out[i] = p.x;
      out[i + 1] = p.y;
    }
  }
}

// Bakes size, scale, trim and the attachment's own placement into corners_ in bone space, so
// computeWorldVertices only has to apply the bone. Changes to those inputs show only after another
// call.
void Attachment::prepareRegion() {
  float w = width_, h = height_;
  // A trimmed region covers only its packed part of the original picture.
  float x0 = -w / 2 * scaleX_, y0 = -h / 2 * scaleY_;
  float x1 = w / 2 * scaleX_, y1 = h / 2 * scaleY_;
  if (region_ && region_->originalWidth > 0 && region_->originalHeight > 0) {
    // Units per original pixel. With w 100, original width 200, scaleX 1, offset 20 and packed
    // width 120, sx is 0.5, x0 moves from -50 to -40 and x1 becomes -40 + 60 = 20.
    float sx = w / region_->originalWidth * scaleX_;
    float sy = h / region_->originalHeight * scaleY_;
    x0 += region_->offsetX * sx;
    y0 += region_->offsetY * sy;
    x1 = x0 + region_->width * sx;
    y1 = y0 + region_->height * sy;
  }
  Affine t = Affine::translation(x_, y_) * ccw(rotation_);
  // The corners go round the edge, not row by row; anything that draws or indexes them depends on
  // this order.
  const Vec2 local[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = t.apply(local[i]);
    corners_[2 * i] = p.x;
    corners_[2 * i + 1] = p.y;
  }
}

// ---- Skeleton ----

Skeleton::Skeleton(SkeletonData* data) : data_(data) {
  if (!data) return;
  bones_.reserve(data->bones().size());  // bones point at their parents: never reallocated
  // A parent's index must be lower than its child's: the address taken here has to be that of a
  // bone already added.
  for (const BoneData& b : data->bones())
    bones_.emplace_back(b, b.parent >= 0 ? &bones_[static_cast<size_t>(b.parent)] : nullptr);
  slots_.reserve(data->slots().size());
  for (const SlotData& s : data->slots()) slots_.emplace_back(s, bones_[static_cast<size_t>(s.bone)]);
  setToSetupPose();
  updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
  for (auto& b : bones_)
    if (b.name() == name) return &b;
  return nullptr;
}

Slot* Skeleton::findSlot(const std::string& name) {
  for (auto& s : slots_)
    if (s.name() == name) return &s;
  return nullptr;
}

// An unknown name returns before anything changes, so the old skin and attachments stay.
bool Skeleton::setSkin(const std::string& name) {
  const Skin* skin = data_ ? data_->findSkin(name) : nullptr;
  if (!skin) return false;
  skin_ = skin;
  for (size_t i = 0; i < slots_.size(); ++i) setAttachment(static_cast<int>(i), slots_[i].attachmentName_);
  return true;
}

const Attachment* Skeleton::attachment(int slot, const std::string& name) const {
  if (!data_ || name.empty()) return nullptr;
  if (skin_)
    if (const Attachment* a = skin_->attachment(slot, name)) return a;
  // When the default skin is the current one it has already been searched, so it is not asked
  // twice.
  const Skin* fallback = data_->defaultSkin();
  return fallback && fallback != skin_ ? fallback->attachment(slot, name) : nullptr;
}

bool Skeleton::setAttachment(int slot, const std::string& name) {
  if (slot < 0 || static_cast<size_t>(slot) >= slots_.size()) return false;
  Slot& s = slots_[static_cast<size_t>(slot)];
  // Stored even if the lookup below fails, so that setSkin can try the name again with another
  // skin.
  s.attachmentName_ = name;
  s.attachment_ = attachment(slot, name);
  return name.empty() || s.attachment_ != nullptr;
}

void Skeleton::setBonesToSetupPose() {
  for (auto& b : bones_) b.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    s.color_ = s.data_->color;
    setAttachment(static_cast<int>(i), s.data_->hasAttachment ? s.data_->attachment : std::string());
  }
}

void Skeleton::updateWorldTransform() {
  for (auto& b : bones_) b.updateWorldTransform();  // parents come before their children
}

Rect Skeleton::bounds() const {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<float> v;
  for (const Slot& s : slots_) {
    if (!s.attachment()) continue;
    s.attachment()->computeWorldVertices(s, v);
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      // The first vertex seeds the box; starting from the zeros would stretch it to the origin.
      // Vertices from (10, 10) to (30, 20) give a 20 by 10 rectangle at (10, 10).
      if (!any) {
        x0 = x1 = v[i];
        y0 = y1 = v[i + 1];
        any = true;
      }
      x0 = std::min(x0, v[i]);
      x1 = std::max(x1, v[i]);
      y0 = std::min(y0, v[i + 1]);
      y1 = std::max(y1, v[i + 1]);
    }
  }
  return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

}  // namespace engine
