#pragma once
// Setup data of a skeleton read from its JSON file: bones, slots, skins with their
// attachments, and animations. Immutable once loaded; shared by every node using it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

class Skeleton;
class Slot;

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone; -1 for the root
  float length = 0;
  float x = 0, y = 0;
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  RgbaF color;
  bool hasAttachment = false;  // a setup attachment is named
  std::string attachment;
};

enum class AttachmentType { Region, Mesh, Other };

class Attachment {
 public:
  using Type = AttachmentType;
  const std::string& name() const { return name_; }
  AttachmentType type() const { return type_; }
  // The atlas region it draws (the path given, else its name).
  const std::string& path() const { return path_; }
  const RgbaF& color() const { return color_; }
  // Null when the atlas has no such region: the attachment then draws a placeholder.
  const AtlasRegion* region() const { return region_; }

  // Region: centred on (x, y) in bone space.
  float x() const { return x_; }
  float y() const { return y_; }
  float rotation() const { return rotation_; }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  float width() const { return width_; }
  float height() const { return height_; }

  // Mesh (unweighted): one (x, y) per vertex in bone space, uvs 0..1 within the region
  // (v down), three indices per triangle.
  const std::vector<float>& vertices() const { return vertices_; }
  const std::vector<float>& uvs() const { return uvs_; }
  const std::vector<uint16_t>& triangles() const { return triangles_; }

  // In the skeleton's own space: a region gives 8 floats (bottom-left, top-left, top-right,
  // bottom-right), a mesh 2 per vertex, anything else none.
  void computeWorldVertices(const Slot& slot, std::vector<float>& out) const;

 private:
  friend class SkeletonLoader;
  void prepareRegion();

  std::string name_;
  AttachmentType type_ = AttachmentType::Region;
  std::string path_;
  RgbaF color_;
  const AtlasRegion* region_ = nullptr;
  float x_ = 0, y_ = 0, rotation_ = 0, scaleX_ = 1, scaleY_ = 1, width_ = 0, height_ = 0;
  float corners_[8] = {};  // bone space, BL TL TR BR, from the fields above and the region's trim
  std::vector<float> vertices_;
  std::vector<float> uvs_;
  std::vector<uint16_t> triangles_;
};

class Skin {
 public:
  const std::string& name() const { return name_; }
  // Null when the skin has no attachment of that name for the slot.
  const Attachment* attachment(int slot, const std::string& name) const;
  size_t size() const { return attachments_.size(); }
  // Every attachment, for callers that resolve them up front.
  template <class Fn>
  void forEach(Fn fn) const {
    for (auto& kv : attachments_) fn(kv.first.first, *kv.second);
  }

 private:
  friend class SkeletonLoader;
  std::string name_;
  std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> attachments_;
};

enum class CurveType { Linear, Stepped };

// Bone rotate (x = angle), translate (x, y) and scale (x, y) timelines.
struct BoneTimeline {
  enum class Kind { Rotate, Translate, Scale };
  struct Key {
    float time;
    float x, y;
    CurveType curve;
  };
  Kind kind = Kind::Rotate;
  int bone = 0;
  std::vector<Key> keys;  // sorted by time
};

struct ColorTimeline {
  struct Key {
    float time;
    RgbaF color;
    CurveType curve;
  };
  int slot = 0;
  std::vector<Key> keys;
};

struct AttachmentTimeline {
  struct Key {
    float time;
    bool visible;  // false: the key hides the attachment
    std::string name;
  };
  int slot = 0;
  std::vector<Key> keys;
};

class Animation {
 public:
  const std::string& name() const { return name_; }
  // The largest key time (0 when the animation has no keys).
  float duration() const { return duration_; }
  // Poses the skeleton at `time` (already wrapped or clamped by the caller) on top of
  // whatever it holds; the animation state resets it to the setup pose first.
  void apply(Skeleton& skeleton, float time) const;

  const std::vector<BoneTimeline>& boneTimelines() const { return bones_; }
  const std::vector<ColorTimeline>& colorTimelines() const { return colors_; }
  const std::vector<AttachmentTimeline>& attachmentTimelines() const { return attachments_; }

 private:
  friend class SkeletonLoader;
  std::string name_;
  float duration_ = 0;
  std::vector<BoneTimeline> bones_;
  std::vector<ColorTimeline> colors_;
  std::vector<AttachmentTimeline> attachments_;
};

class SkeletonData : public Ref {
 public:
  // null (logged) when the file is missing or malformed. Regions are looked up in the atlas
  // (which may be null: every attachment then draws a placeholder); scale multiplies every
  // length and position.
  static RefPtr<SkeletonData> load(const std::string& jsonFile, SkeletonAtlas* atlas, float scale = 1);
  // From text in memory; nameForLog names it in log lines.
  static RefPtr<SkeletonData> parse(const std::string& json, SkeletonAtlas* atlas, float scale,
                                    const std::string& nameForLog);

  const std::string& name() const { return name_; }
  SkeletonAtlas* atlas() const { return atlas_.get(); }
  float scale() const { return scale_; }

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<std::unique_ptr<Skin>>& skins() const { return skins_; }
  const std::vector<std::unique_ptr<Animation>>& animations() const { return animations_; }

  int findBone(const std::string& name) const;  // index, -1 when absent
  int findSlot(const std::string& name) const;
  const Skin* findSkin(const std::string& name) const;
  const Skin* defaultSkin() const { return findSkin("default"); }
  const Animation* findAnimation(const std::string& name) const;

 private:
  friend class SkeletonLoader;
  SkeletonData() = default;

  std::string name_;
  RefPtr<SkeletonAtlas> atlas_;
  float scale_ = 1;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::unique_ptr<Skin>> skins_;
  std::vector<std::unique_ptr<Animation>> animations_;
};

}  // namespace engine
