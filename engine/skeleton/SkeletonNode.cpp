/*
 * Ties shared skeleton data to a pose and an animation state that belong to this node, and turns
 * the posed slots into render commands. The state is built with a pointer to the skeleton, so init
 * replaces the two together; update then advances the state, and draw reads the slots of that same
 * skeleton. Drawing is split in two: drawSlots does the culling, colour and geometry, while a
 * callback picks the texture and its rectangle for a slot. Page textures, placeholders and
 * looked-up regions are filled in on first use and kept in the node.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

SkeletonNode* SkeletonNode::create(SkeletonData* data, SkeletonAtlas* atlas) {
  return engine::create<SkeletonNode>(data, atlas);
}

// Empty until init: a node used without data (a subclass that skipped init) stays harmless.
SkeletonNode::SkeletonNode()
    : skeleton_(std::make_unique<Skeleton>(nullptr)),
      state_(std::make_unique<AnimationState>(nullptr, skeleton_.get(), this)) {}

// The state goes first and sends nothing: no listener runs while the node is destroyed.
SkeletonNode::~SkeletonNode() { state_.reset(); }

bool SkeletonNode::init(SkeletonData* data, SkeletonAtlas* atlas) {
  // Checked before anything is touched, so a failed init leaves the node with the skeleton and
  // state it already had.
  if (!data) {
    log::error("SkeletonNode: no skeleton data");
    return false;
  }
  data_ = data;
  atlas_ = atlas ? atlas : data->atlas();
  state_.reset();  // it points at the skeleton it replaces
  skeleton_ = std::make_unique<Skeleton>(data);
  if (data->defaultSkin()) skeleton_->setSkin("default");
  state_ = std::make_unique<AnimationState>(data, skeleton_.get(), this);
  // Only makes room, one empty slot per atlas page; pageTexture loads a page when a slot first
  // needs it. Without an atlas there are no slots to add.
  if (atlas_) pages_.resize(atlas_->pages().size());
  return true;
}

RefPtr<TrackEntry> SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  return state_->setAnimation(track, name, loop);
}

RefPtr<TrackEntry> SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
  return state_->addAnimation(track, name, loop, delay);
}

void SkeletonNode::clearTrack(int track) { state_->clearTrack(track); }
void SkeletonNode::clearTracks() { state_->clearTracks(); }
RefPtr<TrackEntry> SkeletonNode::current(int track) const { return state_->current(track); }
// data_ is null until init succeeds, whereas skeleton_ and state_ are built in the constructor, so
// only this lookup needs a guard.
const Animation* SkeletonNode::findAnimation(const std::string& name) const {
  return data_ ? data_->findAnimation(name) : nullptr;
}
Bone* SkeletonNode::findBone(const std::string& name) { return skeleton_->findBone(name); }
Slot* SkeletonNode::findSlot(const std::string& name) { return skeleton_->findSlot(name); }
bool SkeletonNode::setSkin(const std::string& name) { return skeleton_->setSkin(name); }
// Listeners and the time scale are stored through the current state object. init builds a new one,
// so set them after init or they are lost.
void SkeletonNode::setCompleteListener(TrackListener fn) { state_->setCompleteListener(std::move(fn)); }
void SkeletonNode::setEndListener(TrackListener fn) { state_->setEndListener(std::move(fn)); }
void SkeletonNode::setTimeScale(float scale) { state_->setTimeScale(scale); }
float SkeletonNode::timeScale() const { return state_->timeScale(); }

void SkeletonNode::update(float dt) { state_->update(dt); }

void SkeletonNode::onEnter() {
  Node::onEnter();
  // Here rather than in init: clean-up removes the update, and a node may be added again.
  scheduleUpdate();
}

void SkeletonNode::onExit() {
  // The base class goes first, so events queued while it runs are dropped too.
  Node::onExit();
  state_->dropPendingEvents();  // removed by a listener: the rest of that update's events go
}

void SkeletonNode::cleanup() {
  Node::cleanup();
  state_->dropPendingEvents();
}

Rect SkeletonNode::boundingBox() const { return nodeToParentTransform().applyRect(skeleton_->bounds()); }

// With the data's own atlas the attachment already carries its region. With another atlas the
// region is searched by path once and remembered, a null result included, so a missing region is
// not searched for again on each draw. The key is the attachment's address, so an entry means
// something only while that attachment lives.
const AtlasRegion* SkeletonNode::regionFor(const Attachment& a) {
  if (data_ && atlas_ == data_->atlas()) return a.region();
  auto it = regions_.find(&a);
  if (it != regions_.end()) return it->second;
  const AtlasRegion* r = atlas_ ? atlas_->findRegion(a.path()) : nullptr;
  regions_[&a] = r;
  return r;
}

Texture* SkeletonNode::pageTexture(int page) {
  // A negative page turns into a huge unsigned value, so the single comparison below rejects it
  // along with pages past the end.
  size_t i = static_cast<size_t>(page);
  if (i >= pages_.size()) return nullptr;
  if (!pages_[i]) {
    const AtlasPage& p = atlas_->pages()[i];
    auto& cache = TextureCache::instance();
    // uvs come from the declared page size, so a stand-in for a missing page need not be
    // larger than any real page: a corrupt size must not cost hundreds of megabytes.
    constexpr int kMaxPlaceholderSide = 4096;
    pages_[i] = p.width > 0 && p.height > 0
                    ? cache.add(p.file, Size(static_cast<float>(std::min(p.width, kMaxPlaceholderSide)),
                                             static_cast<float>(std::min(p.height, kMaxPlaceholderSide))))
                    : cache.add(p.file);
  }
  return pages_[i].get();
}

Texture* SkeletonNode::placeholderTexture(const Attachment& a) {
  // Keyed by path, so attachments that name the same picture share one texture. The lookup inserts
  // an empty entry, which the next line fills.
  auto& t = placeholders_[a.path()];
  if (!t) t = TextureCache::instance().add(a.path());
  return t.get();
}

void SkeletonNode::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  drawSlots(renderer, transform, [this](const Slot&, const Attachment& a, Texture*& texture, SlotUv& uv) {
    const AtlasRegion* region = regionFor(a);
    // Both the region and its page texture are needed. If either is missing, control falls through
    // to the placeholder, with uv left at its default of the whole texture.
    if (region && (texture = pageTexture(region->page)))
      return regionUv(atlas_->pages()[static_cast<size_t>(region->page)], *region, *texture, uv);
    texture = placeholderTexture(a);  // the whole placeholder, at the attachment's size
    return true;
  });
}

bool SkeletonNode::regionUv(const AtlasPage& page, const AtlasRegion& region, const Texture& texture, SlotUv& uv) {
  // The declared page size wins over the real pixel size, so coordinates stay right when the
  // texture has other dimensions. A region at x 256, 128 wide, on a 1024 page gives u 0.25 to
  // 0.375 whatever the texture measures. The texture's size is used only for a page that declares
  // none.
  float pw = page.width > 0 ? page.width : texture.pixelsWide();
  float ph = page.height > 0 ? page.height : texture.pixelsHigh();
  if (pw <= 0 || ph <= 0) return false;
  uv.u0 = region.x / pw;
  uv.v0 = region.y / ph;
  uv.u1 = (region.x + region.width) / pw;
  uv.v1 = (region.y + region.height) / ph;
  return true;
}

void SkeletonNode::drawSlots(Renderer& renderer, const Affine& transform, const SlotPicture& picture) {
  if (renderer.isCulled(transform, skeleton_->bounds())) return;
  Rgb dc = displayedColor();
  RgbaF tint(dc.r / 255.f, dc.g / 255.f, dc.b / 255.f, displayedOpacity() / 255.f);
  for (const Slot& slot : skeleton_->slots()) {
    const Attachment* a = slot.attachment();
    if (!a || a->type() == AttachmentType::Other) continue;
    // Slot, attachment and node colours multiply, so any one of them with zero alpha hides the
    // slot. The test below comes before the picture callback, so a hidden slot does not cause a
    // texture to be loaded.
    Rgba color = (slot.color() * a->color() * tint).toRgba();
    if (color.a == 0) continue;
    Texture* texture = nullptr;
    SlotUv uv;
    if (!picture(slot, *a, texture, uv)) continue;
    const float u0 = uv.u0, v0 = uv.v0, u1 = uv.u1, v1 = uv.v1;
    DrawState state{texture, customShaderState(), BlendFunc::Normal};
    // world_ is a member so its storage can serve slot after slot. The lambda below reads it by
    // reference, so its points are valid only until the next slot is computed.
    a->computeWorldVertices(slot, world_);
    auto at = [&](size_t i) { return transform.apply({world_[2 * i], world_[2 * i + 1]}); };
    if (a->type() == AttachmentType::Region) {
      if (world_.size() < 8) continue;  // never reads past a short buffer
      QuadCommand q;
      q.state = state;
      // World vertices run BL, TL, TR, BR; quads want BL, BR, TL, TR.
      q.vertices[0] = {at(0), color, {u0, v1}};
      // The bottom corners take v1 and the top ones v0, because v grows downwards while y grows
      // upwards.
      q.vertices[1] = {at(3), color, {u1, v1}};
      q.vertices[2] = {at(1), color, {u0, v0}};
      q.vertices[3] = {at(2), color, {u1, v0}};
      renderer.addQuad(q);
    } else {
      TrianglesCommand t;
      t.state = state;
      const auto& uvs = a->uvs();
      // The smaller of the two pair counts, so the loop reads neither array past its end.
      size_t n = std::min(world_.size() / 2, uvs.size() / 2);
      t.vertices.reserve(n);
      // Mesh uvs run 0 to 1 inside the region, so they are scaled into its rectangle: 0.5 between
      // u0 0.25 and u1 0.75 becomes 0.5, and 0 becomes 0.25.
      for (size_t i = 0; i < n; ++i)
        t.vertices.push_back({at(i), color, {u0 + uvs[2 * i] * (u1 - u0), v0 + uvs[2 * i + 1] * (v1 - v0)}});
      t.indices = a->triangles();
      if (!t.indices.empty()) renderer.addTriangles(t);
    }
  }
}

}  // namespace engine
