/*
 * Builds a node around one SkeletonAnimation and passes calls on to it. The initWithFile step gets
 * data and atlas from CacheManager and adds the animation node as a child; until that succeeds
 * skeleton_ is null, and the calls that need it do nothing or return null, false or an empty list.
 * Listeners are wrapped by deferred before they reach the engine. Slot children hang under holder
 * nodes that the animation node makes on demand.
 */
#include "Static/Spine.h"

#include "Static/CacheManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace skel {

Spine* Spine::create(const std::string& name) {
  auto* spine = new (std::nothrow) Spine();
  if (!spine) return nullptr;
  if (spine->init() && spine->initWithFile(name)) {
    spine->autorelease();
    return spine;
  }
  // Not autoreleased yet, so the failed node is deleted directly.
  delete spine;
  return nullptr;
}

bool Spine::initWithFile(const std::string& name) {
  CacheManager* cache = CacheManager::getInstance();
  SkeletonData* data = cache->getSpineAnimationDataBy(name);
  if (!data) {
    log::error("Spine: no skeleton '%s'", name.c_str());
    return false;
  }
  // The order matters: getSpineAnimationDataBy fills the cache entry that getAtlasFromCache reads,
  // so asking for the atlas first would give null on a first load.
  skeleton_ = SkeletonAnimation::createWithData(data, false, cache->getAtlasFromCache(name));
  if (!skeleton_) return false;
  addChild(skeleton_.get());
  setCascadeOpacity(true);
  return true;
}

RefPtr<TrackEntry> Spine::setAnimation(int track, const std::string& name, bool loop) {
  if (!skeleton_) return nullptr;
  RefPtr<TrackEntry> entry = skeleton_->setAnimation(track, name, loop);
  // A zero step applies the pose without moving time, and in the break check it crosses no cycle
  // boundary.
  skeleton_->update(0);
  return entry;
}

RefPtr<TrackEntry> Spine::addAnimation(int track, const std::string& name, bool loop, float delay) {
  return skeleton_ ? skeleton_->addAnimation(track, name, loop, delay) : nullptr;
}

void Spine::clearTrack(int track) {
  if (skeleton_) skeleton_->clearTrack(track);
}

void Spine::breakTrack(int track) {
  if (!skeleton_) return;
  RefPtr<TrackEntry> entry = skeleton_->current(track);
  // Only queues the entry. Looping is turned off later, in the update whose step would cross the
  // end of the cycle; an entry that does not loop is left alone.
  if (entry) skeleton_->breakAtCycleEnd(entry.get());
}

bool Spine::setSkin(const std::string& name) { return skeleton_ && skeleton_->setSkin(name); }
AnimationState* Spine::getState() { return skeleton_ ? &skeleton_->state() : nullptr; }
Skeleton* Spine::getSkeleton() { return skeleton_ ? &skeleton_->skeleton() : nullptr; }
const Animation* Spine::findAnimation(const std::string& name) const {
  return skeleton_ ? skeleton_->findAnimation(name) : nullptr;
}
Bone* Spine::findBone(const std::string& name) { return skeleton_ ? skeleton_->findBone(name) : nullptr; }

// The engine listener only posts. The posted call holds this node and the entry: a node
// removed and released before the queue runs still gets its callback, and is freed after
// it. The listener itself holds the node weakly (the node owns the listener).
TrackListener Spine::deferred(SpineCallback callback) {
  if (!callback) return nullptr;
  WeakPtr<Spine> weak(this);
  // The callback is captured by value, so an event already posted still runs the old callback
  // after a new listener is set.
  return [weak, callback](TrackEntry& entry) {
    RefPtr<Spine> self = weak.lock();
    RefPtr<TrackEntry> held(&entry);
    Director::instance().mainQueue().post([self, callback, held]() { callback(held.get()); });
  };
}

void Spine::setEndListener(SpineCallback callback) {
  if (skeleton_) skeleton_->setEndListener(deferred(std::move(callback)));
}

void Spine::setCompleteListener(SpineCallback callback) {
  if (skeleton_) skeleton_->setCompleteListener(deferred(std::move(callback)));
}

void Spine::setTrackCompleteListener(TrackEntry* entry, SpineCallback callback) {
  if (entry) entry->setCompleteListener(deferred(std::move(callback)));
}

// ---- slot nodes ----

bool Spine::addSlotChild(const std::string& slotName, Node* node) {
  if (!node || !skeleton_) return false;
  Node* holder = skeleton_->getNodeWithSlot(slotName);
  if (!holder) return false;
  holder->addChild(node);
  // Reports where the node ended up, rather than assuming that addChild took it.
  return node->parent() == holder;
}

Node* Spine::getSlotChild(const std::string& slotName) const {
  // Asking about a slot does not create its holder; only getNodeWithSlot, called from
  // addSlotChild, does.
  Node* holder = skeleton_ ? skeleton_->findNodeWithSlot(slotName) : nullptr;
  return holder && holder->childCount() ? holder->children().front().get() : nullptr;
}

RefPtr<Node> Spine::shiftSlotChild(const std::string& slotName, bool cleanup) {
  // The reference is taken before the removal, which may drop the last one held by the parent.
  RefPtr<Node> first = getSlotChild(slotName);
  if (first) first->removeFromParent(cleanup);
  return first;
}

std::vector<RefPtr<Node>> Spine::getSlotChildren(const std::string& slotName) const {
  Node* holder = skeleton_ ? skeleton_->findNodeWithSlot(slotName) : nullptr;
  // The caller gets a copy of the list, so it may remove children while going through it.
  return holder ? holder->children() : std::vector<RefPtr<Node>>();
}

void Spine::removeSlotAllChildren(const std::string& slotName, bool cleanup) {
  Node* holder = skeleton_ ? skeleton_->findNodeWithSlot(slotName) : nullptr;
  if (holder) holder->removeAllChildren(cleanup);
}

void Spine::replaceSlotImage(const std::string& slotName, Texture* texture) {
  if (skeleton_) skeleton_->replaceSlotImage(slotName, texture);
}

void Spine::replaceSlotImage(const std::string& slotName, const std::string& imageFile) {
  if (skeleton_) skeleton_->replaceSlotImage(slotName, imageFile);
}

void Spine::replaceSlotImageWithColor(const std::string& slotName, Sprite* sprite) {
  if (skeleton_) skeleton_->replaceSlotImageWithColor(slotName, sprite);
}

}  // namespace skel
