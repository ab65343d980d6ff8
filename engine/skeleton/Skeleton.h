#pragma once
// A posable instance of SkeletonData: bones with local and world transforms, slots with
// colour and attachment, and the current skin.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Bone {
 public:
  Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

  const BoneData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  Bone* parent() const { return parent_; }

  // Local pose (rotation in degrees counter-clockwise).
  float x() const { return x_; }
  float y() const { return y_; }
  float rotation() const { return rotation_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float length() const { return data_->length; }
  void setX(float v) { x_ = v; }
  void setY(float v) { y_ = v; }
  void setRotation(float degrees) { rotation_ = degrees; }
  void setScaleX(float v) { scaleX_ = v; }
  void setScaleY(float v) { scaleY_ = v; }
  void setToSetupPose();

  // World values, in the skeleton's own space, as of the last updateWorldTransform().
  float worldX() const { return world_.tx; }
  float worldY() const { return world_.ty; }
  float worldRotation() const;  // of the bone's x axis, degrees counter-clockwise
  float worldScaleX() const;
  float worldScaleY() const;
  const Affine& worldTransform() const { return world_; }
  // Parents must be up to date (the skeleton updates root first).
  void updateWorldTransform();

 private:
  const BoneData* data_;
  Bone* parent_;
  float x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1;
  Affine world_;
};

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone) : data_(&data), bone_(&bone) {}

  const SlotData& data() const { return *data_; }
  const std::string& name() const { return data_->name; }
  Bone& bone() const { return *bone_; }
  const RgbaF& color() const { return color_; }
  void setColor(const RgbaF& c) { color_ = c; }
  // Null when the slot shows nothing.
  const Attachment* attachment() const { return attachment_; }
  // The name it was asked to show ("" for none), kept even when no skin has it.
  const std::string& attachmentName() const { return attachmentName_; }

 private:
  friend class Skeleton;
  const SlotData* data_;
  Bone* bone_;
  RgbaF color_;
  std::string attachmentName_;
  const Attachment* attachment_ = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(SkeletonData* data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  SkeletonData* data() const { return data_.get(); }
  std::vector<Bone>& bones() { return bones_; }
  const std::vector<Bone>& bones() const { return bones_; }
  // Draw order.
  std::vector<Slot>& slots() { return slots_; }
  const std::vector<Slot>& slots() const { return slots_; }
  Bone* findBone(const std::string& name);
  Slot* findSlot(const std::string& name);

  // Null skin: attachments come from "default" only.
  const Skin* skin() const { return skin_; }
  // false when the data has no such skin. Slots re-resolve their current attachment names.
  bool setSkin(const std::string& name);
  // The current skin's attachment, else the default skin's; null when neither has it.
  const Attachment* attachment(int slot, const std::string& name) const;
  // Shows the named attachment in the slot ("" hides); false when no skin has it (the slot
  // then shows nothing until a skin with that name is set).
  bool setAttachment(int slot, const std::string& name);

  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  void setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
  }
  void updateWorldTransform();

  // Bounds of the current region and mesh attachments in the skeleton's space; empty
  // (zero-sized at the origin) when nothing is shown.
  Rect bounds() const;

 private:
  RefPtr<SkeletonData> data_;
  std::vector<Bone> bones_;
  std::vector<Slot> slots_;
  const Skin* skin_ = nullptr;
};

}  // namespace engine
