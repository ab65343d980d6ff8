#pragma once
// A node that poses, animates and draws a skeleton. Data and atlas are shared, never owned
// exclusively; the animation advances in the node's own per-frame update.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Texture;

class SkeletonNode : public Node {
 public:
  // Null (logged) without data. A null atlas means the one the data was loaded with.
  static SkeletonNode* create(SkeletonData* data, SkeletonAtlas* atlas);
  SkeletonNode();
  ~SkeletonNode() override;
  using Node::init;
  bool init(SkeletonData* data, SkeletonAtlas* atlas);

  SkeletonData* data() const { return data_.get(); }
  SkeletonAtlas* atlas() const { return atlas_.get(); }
  Skeleton& skeleton() { return *skeleton_; }
  const Skeleton& skeleton() const { return *skeleton_; }
  AnimationState& state() { return *state_; }

  RefPtr<TrackEntry> setAnimation(int track, const std::string& name, bool loop);
  RefPtr<TrackEntry> addAnimation(int track, const std::string& name, bool loop, float delay);
  void clearTrack(int track);
  void clearTracks();
  RefPtr<TrackEntry> current(int track) const;
  const Animation* findAnimation(const std::string& name) const;
  Bone* findBone(const std::string& name);
  Slot* findSlot(const std::string& name);
  bool setSkin(const std::string& name);
  void setCompleteListener(TrackListener fn);
  void setEndListener(TrackListener fn);
  void setTimeScale(float scale);
  float timeScale() const;

  // Advances the animation by dt (the scheduler calls it every frame while running).
  void update(float dt) override;
  // Bounds of the current attachments in the parent's space.
  Rect boundingBox() const override;
  // Subclasses may draw more after the skeleton: call this, then visit their extra nodes
  // with the same transform.
  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;

 protected:
  // Texture coordinates of a slot's picture: the whole texture unless narrowed to a region.
  struct SlotUv {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  };
  // Sets the texture (and its rectangle) a slot's attachment is drawn with; false skips the slot.
  using SlotPicture = std::function<bool(const Slot&, const Attachment&, Texture*&, SlotUv&)>;
  // Draws the visible slots in order, each with the picture it is given; the whole skeleton
  // is culled first. Subclasses that draw other pictures reuse it with their own choice.
  void drawSlots(Renderer& renderer, const Affine& transform, const SlotPicture& picture);
  // The region's rectangle on its page drawn from texture; false when the page has no size.
  static bool regionUv(const AtlasPage& page, const AtlasRegion& region, const Texture& texture, SlotUv& uv);

 private:
  const AtlasRegion* regionFor(const Attachment& a);
  Texture* pageTexture(int page);
  Texture* placeholderTexture(const Attachment& a);

  RefPtr<SkeletonData> data_;
  RefPtr<SkeletonAtlas> atlas_;
  std::unique_ptr<Skeleton> skeleton_;
  std::unique_ptr<AnimationState> state_;
  // Retained: the texture cache may drop what only it holds.
  std::vector<RefPtr<Texture>> pages_;
  std::map<std::string, RefPtr<Texture>> placeholders_;
  // Regions looked up by path when the node's atlas is not the data's.
  std::map<const Attachment*, const AtlasRegion*> regions_;
  std::vector<float> world_;
};

}  // namespace engine
