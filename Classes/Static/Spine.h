#pragma once
// The node through which the game shows a skeleton. It owns one SkeletonAnimation child on
// the data shared through CacheManager and forwards the animation calls to it. End and
// completion callbacks never run inside the skeleton's update: they are posted to the
// main-thread queue and run after the frame's updates, where they may remove the node,
// start another animation or change the scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "Static/SkeletonAnimation.h"

namespace engine {
class Sprite;
class Texture;
}

namespace skel {

// Receives the track entry the event was about (alive for the whole call).
using SpineCallback = std::function<void(engine::TrackEntry*)>;

class Spine : public engine::Node {
 public:
  // Null (logged) when the skeleton's files cannot be read.
  static Spine* create(const std::string& name);
  bool initWithFile(const std::string& name);

  // Applies the first pose at once, so the next draw already shows it.
  engine::RefPtr<engine::TrackEntry> setAnimation(int track, const std::string& name, bool loop);
  engine::RefPtr<engine::TrackEntry> addAnimation(int track, const std::string& name, bool loop,
                                                  float delay);
  void clearTrack(int track);
  // The current entry plays to the end of its current cycle and then holds; no-op when none.
  void breakTrack(int track);

  bool setSkin(const std::string& name);
  engine::AnimationState* getState();
  engine::Skeleton* getSkeleton();
  const engine::Animation* findAnimation(const std::string& name) const;
  engine::Bone* findBone(const std::string& name);
  SkeletonAnimation* getSkeletonAnimation() const { return skeleton_.get(); }

  // State-wide listeners; a new one replaces the old, an empty one does nothing. The
  // posted call keeps this node and the entry alive until it has run.
  void setEndListener(SpineCallback callback);
  void setCompleteListener(SpineCallback callback);
  void setTrackCompleteListener(engine::TrackEntry* entry, SpineCallback callback);

  // ---- nodes riding on slots ----
  bool addSlotChild(const std::string& slotName, engine::Node* node);
  engine::Node* getSlotChild(const std::string& slotName) const;
  // Removes the slot node's first child and hands it to the caller, kept alive by the result.
  engine::RefPtr<engine::Node> shiftSlotChild(const std::string& slotName, bool cleanup);
  std::vector<engine::RefPtr<engine::Node>> getSlotChildren(const std::string& slotName) const;
  void removeSlotAllChildren(const std::string& slotName, bool cleanup);

  void replaceSlotImage(const std::string& slotName, engine::Texture* texture);
  void replaceSlotImage(const std::string& slotName, const std::string& imageFile);
  void replaceSlotImageWithColor(const std::string& slotName, engine::Sprite* sprite);

 private:
  engine::TrackListener deferred(SpineCallback callback);

  engine::RefPtr<SkeletonAnimation> skeleton_;
};

}  // namespace skel
