/*
 * Extends the engine's skeleton node with state kept per slot name: nodes that ride on slots, and
 * textures that stand in for slot pictures. On update, looping entries due to stop are settled
 * before the base class advances time. On draw, the skeleton comes first, through the base class
 * or through drawSkeleton when a replacement is active, then the slot nodes, then the debug
 * outline. Slot nodes are not children, so enter, exit and cleanup are passed on to them by hand.
 * Build instances with createWithData: its onInit call sizes the page list that pageTexture relies
 * on.
 */
#include "Static/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

namespace skel {

namespace {

// The animation state's tolerance, so a cycle boundary is seen on the same frame.
constexpr double kEpsilon = 1e-6;

const std::string kReplacedSuffix = "__replaced__";

}  // namespace

// Scratch space shared by all instances; its contents mean something only inside one
// getBoundingBox call.
std::vector<float> SkeletonAnimation::worldVertices_;

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data, bool /*ownsData*/,
                                                     SkeletonAtlas* atlas) {
  auto* node = engine::create<SkeletonAnimation>(data, atlas);
  if (node) node->onInit(atlas);
  return node;
}

SkeletonAnimation::~SkeletonAnimation() {
  slotNodes_.clear();
  slotInfos_.clear();
  // Swapping with an empty vector releases the memory, where clear would keep the capacity.
  // Instances still alive reserve it again in their next getBoundingBox.
  std::vector<float>().swap(worldVertices_);
}

void SkeletonAnimation::onInit(SkeletonAtlas* /*atlas*/) {
  pages_.assign(atlas() ? atlas()->pages().size() : 0, nullptr);
}

void SkeletonAnimation::ensureWorldVerticesCapacity(size_t n) {
  if (worldVertices_.capacity() < n) worldVertices_.reserve(n);
}

// ---- slot nodes ----

Node* SkeletonAnimation::getNodeWithSlot(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (!slot) return nullptr;
  auto it = slotNodes_.find(slotName);
  if (it != slotNodes_.end()) return it->second.node.get();
  SlotNode record;
  record.slot = slot;
  record.node = Node::create();
  record.node->setCascadeOpacity(true);
  // Made while shown: it would otherwise wait for the next enter to run its actions.
  if (isRunning()) record.node->onEnter();
  Node* node = record.node.get();
  slotNodes_[slotName] = record;
  return node;
}

Node* SkeletonAnimation::findNodeWithSlot(const Slot* slot) const {
  return slot ? findNodeWithSlot(slot->name()) : nullptr;
}

Node* SkeletonAnimation::findNodeWithSlot(const std::string& slotName) const {
  auto it = slotNodes_.find(slotName);
  return it == slotNodes_.end() ? nullptr : it->second.node.get();
}

void SkeletonAnimation::onEnter() {
  SkeletonNode::onEnter();
  // A slot node may be running already, since getNodeWithSlot enters one made while shown; the
  // check keeps it from being entered twice.
  for (auto& kv : slotNodes_)
    if (!kv.second.node->isRunning()) kv.second.node->onEnter();
}

void SkeletonAnimation::onExit() {
  for (auto& kv : slotNodes_)
    if (kv.second.node->isRunning()) kv.second.node->onExit();
  SkeletonNode::onExit();
}

void SkeletonAnimation::cleanup() {
  SkeletonNode::cleanup();
  for (auto& kv : slotNodes_) kv.second.node->cleanup();
}

void SkeletonAnimation::updateDisplayedOpacity(uint8_t o) {
  for (auto& kv : slotNodes_) {
    if (!kv.second.slot) continue;
    // Clamped so that the product fits a byte: alpha 0.5 with o 200 gives 100, and alpha 1.4
    // counts as 1 and gives 200.
    float a = std::clamp(kv.second.slot->color().a, 0.f, 1.f);
    kv.second.node->setOpacity(static_cast<uint8_t>(std::lround(a * o)));
  }
}

void SkeletonAnimation::styleSlotNode(Node* node, const Slot& slot) {
  const RgbaF& c = slot.color();
  auto channel = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  node->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.f, 1.f) * displayedOpacity())));
  node->setColor(Rgb(channel(c.r), channel(c.g), channel(c.b)));
}

// ---- animation ----

void SkeletonAnimation::breakAtCycleEnd(TrackEntry* entry) {
  // Only looping entries are queued; others already stop by themselves. Asking twice for one entry
  // changes nothing: one copy turns looping off and the other is then dropped.
  if (entry && entry->loop()) breaking_.push_back(entry);
}

void SkeletonAnimation::update(float dt) {
  if (!breaking_.empty()) {
    float scale = timeScale();
    // The track time the base update is expected to add. A negative or non-finite dt or time scale
    // counts as 0; dt 0.1 at scale 2 gives 0.2.
    double step = (std::isfinite(dt) && dt > 0 ? dt : 0) * (std::isfinite(scale) && scale > 0 ? scale : 0);
    breaking_.erase(std::remove_if(breaking_.begin(), breaking_.end(),
                                   [step](const RefPtr<TrackEntry>& e) {
                                     if (!e->isCurrent() || !e->loop()) return true;
                                     double d = e->animationDuration();
                                     double t = e->trackTime();
                                     // Looping stops just before the cycle boundary is crossed, so
                                     // the entry completes once there and holds its last pose.
                                     if (d <= 0 || std::floor((t + step + kEpsilon) / d) >
                                                       std::floor((t + kEpsilon) / d)) {
                                       // With d 1, t 2.95 and step 0.1 the floor goes from 2 to 3,
                                       // so looping ends now; at t 2.5 it stays 2 and the entry
                                       // waits. A duration of 0 or less is tested first, which
                                       // avoids the division.
                                       e->setLoop(false);
                                       return true;
                                     }
                                     return false;
                                   }),
                    breaking_.end());
  }
  // Advancing first would carry a looping entry into its next cycle before the check saw the
  // boundary.
  SkeletonNode::update(dt);
}

// ---- drawing ----

void SkeletonAnimation::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  // The replaced textures are known only to this class, so one active replacement moves the entire
  // skeleton to drawSkeleton.
  if (hasActiveReplacement()) drawSkeleton(renderer, transform);
  else SkeletonNode::draw(renderer, transform, flags);
  // Slot nodes are drawn in map order, which is by slot name and not by the skeleton's draw order.
  for (auto& kv : slotNodes_) drawSlotNode(renderer, transform, flags, kv.second);
  if (debugBoundingBox_) drawBoundingBox(renderer, transform, flags);
}

void SkeletonAnimation::drawSlotNode(Renderer& renderer, const Affine& transform, uint32_t flags,
                                     SlotNode& record) {
  if (!record.slot || !record.node) return;
  const Bone& bone = record.slot->bone();
  Node* node = record.node.get();
  // The holder sits the bone's length above its origin in y: origin (10, 20) and length 30 give
  // (10, 50). Position, scale, opacity and colour are set again on each draw, so changes made to
  // the holder itself do not last; change its children instead.
  node->setPosition(bone.worldX(), bone.worldY() + bone.length());
  node->setScale(bone.worldScaleX(), bone.worldScaleY());
  styleSlotNode(node, *record.slot);
  node->visit(renderer, transform, flags);
}

void SkeletonAnimation::drowSlotNode(Renderer& renderer, const Affine& transform, uint32_t flags, Slot* slot) {
  Node* node = findNodeWithSlot(slot);
  if (!node) return;
  const Bone& bone = slot->bone();
  node->setPosition(bone.worldX(), bone.worldY());
  node->setRotation(-bone.rotation());
  node->setScale(bone.scaleX(), bone.scaleY());
  styleSlotNode(node, *slot);
  node->visit(renderer, transform, flags);
}

void SkeletonAnimation::drawBoundingBox(Renderer& renderer, const Affine& transform, uint32_t /*flags*/) {
  if (renderer.isProbing()) return;  // a debug outline must not change hit tests
  Rect r = skeleton().bounds();
  DrawState state{TextureCache::instance().white(), nullptr, BlendFunc::Normal};
  const Rgba blue(0, 0, 255, 255);
  const float w = r.size.width, h = r.size.height;
  const Rect edges[4] = {Rect(r.minX(), r.minY(), w, 1), Rect(r.minX(), r.maxY() - 1, w, 1),
                         Rect(r.minX(), r.minY(), 1, h), Rect(r.maxX() - 1, r.minY(), 1, h)};
  for (const Rect& e : edges) renderer.addQuad(makeQuad(state, transform, e, 0, 0, 1, 1, blue));
}

bool SkeletonAnimation::hasActiveReplacement() const {
  for (auto& kv : slotInfos_)
    if (!kv.second.showsOwn && kv.second.texture) return true;
  return false;
}

Texture* SkeletonAnimation::pageTexture(int page) {
  size_t i = static_cast<size_t>(page);
  if (page < 0 || i >= pages_.size()) return nullptr;
  if (!pages_[i]) {
    const AtlasPage& p = atlas()->pages()[i];
    auto& cache = TextureCache::instance();
    pages_[i] = p.width > 0 && p.height > 0
                    ? cache.add(p.file, Size(static_cast<float>(p.width), static_cast<float>(p.height)))
                    : cache.add(p.file);
  }
  return pages_[i].get();
}

// The engine's drawing, except that a slot with a replaced picture samples its texture.
void SkeletonAnimation::drawSkeleton(Renderer& renderer, const Affine& transform) {
  SkeletonAtlas* at = atlas();
  SkeletonData* d = data();
  drawSlots(renderer, transform, [&](const Slot& slot, const Attachment& a, Texture*& texture, SlotUv& uv) {
    // Comparing addresses ties a replacement to the attachment that was showing when it was made.
    // If an animation puts another attachment in the slot, that one keeps its own picture.
    auto info = slotInfos_.find(slot.name());
    if (info != slotInfos_.end() && !info->second.showsOwn && info->second.texture &&
        info->second.attachment == &a) {
      const SlotInfo& si = info->second;
      texture = si.texture.get();
      // A region from the atlas needs its uv worked out for the new texture; a replacement that is
      // a whole texture leaves uv as it was passed in.
      if (si.replacementFromAtlas && at && si.replacement.page >= 0 &&
          static_cast<size_t>(si.replacement.page) < at->pages().size())
        return regionUv(at->pages()[static_cast<size_t>(si.replacement.page)], si.replacement, *texture, uv);
      return true;
    }
    // The attachment's region belongs to the atlas of the data, so it is used only when this node
    // draws with that same atlas; a different atlas is searched by path.
    const AtlasRegion* region = nullptr;
    if (at && d && at == d->atlas()) region = a.region();
    else if (at) region = at->findRegion(a.path());
    if (region && (texture = pageTexture(region->page)))
      return regionUv(at->pages()[static_cast<size_t>(region->page)], *region, *texture, uv);
    // A reference into the map, so a texture once found is held and later frames skip the cache; a
    // null one is asked for again.
    auto& t = placeholders_[a.path()];
    if (!t) t = TextureCache::instance().add(a.path());
    texture = t.get();
    return true;
  });
}

// ---- geometry ----

Vec2 SkeletonAnimation::getBonePos(const std::string& boneName) {
  Bone* bone = findBone(boneName);
  return bone ? Vec2(bone->worldX(), bone->worldY()) : Vec2();
}

Rect SkeletonAnimation::getBoundingBox(const std::string& slotName) {
  Slot* slot = findSlot(slotName);
  if (!slot || !slot->attachment()) return Rect();
  const Attachment* a = slot->attachment();
  const Vec2 p = position();
  // Room for four corners, x and y each. Reserving changes the capacity and not the size, so the
  // size is tested after the vertices are computed.
  if (a->type() == AttachmentType::Region) ensureWorldVerticesCapacity(8);
  else if (a->type() == AttachmentType::Mesh) ensureWorldVerticesCapacity(a->vertices().size());
  else return Rect(p.x, p.y, 0, 0);
  a->computeWorldVertices(*slot, worldVertices_);
  if (worldVertices_.size() < 2) return Rect(p.x, p.y, 0, 0);
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  // Vertices are x, y pairs. Scaling comes before the minimum and maximum, so a flipped node still
  // gets a positive width: x from -10 to 30 at scale -2 spans -60 to 20, width 80, and with the
  // node at x 100 the box starts at 40.
  for (size_t i = 0; i + 1 < worldVertices_.size(); i += 2) {
    float x = worldVertices_[i] * scaleX(), y = worldVertices_[i + 1] * scaleY();
    // Starting from the first vertex matters: starting from 0 would stretch the box to the origin
    // when all vertices lie on one side of it.
    if (i == 0) {
      x0 = x1 = x;
      y0 = y1 = y;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  return Rect(p.x + x0, p.y + y0, x1 - x0, y1 - y0);
}

// ---- slot pictures ----

SkeletonAnimation::SlotInfo* SkeletonAnimation::findSlotInfo(const Slot* slot) {
  return slot ? findSlotInfo(slot->name()) : nullptr;
}

SkeletonAnimation::SlotInfo* SkeletonAnimation::findSlotInfo(const std::string& slotName) {
  auto it = slotInfos_.find(slotName);
  return it == slotInfos_.end() ? nullptr : &it->second;
}

SkeletonAnimation::SlotInfo* SkeletonAnimation::getInfoWithSlot(const std::string& slotName) {
  if (SlotInfo* info = findSlotInfo(slotName)) return info;
  Slot* slot = findSlot(slotName);
  if (!slot) return nullptr;
  SlotInfo info;
  info.slot = slot;
  if (SkeletonAtlas* at = atlas()) {
    info.ownRegion = at->findRegion(slotName);
    if (const AtlasRegion* r = at->findRegion(slotName + kReplacedSuffix)) {
      // Copied, unlike ownRegion, which points into the atlas.
      info.replacement = *r;
      info.hasReplacement = true;
      info.replacementFromAtlas = true;
    }
  }
  return &(slotInfos_[slotName] = info);
}

void SkeletonAnimation::replaceSlotImage(const std::string& slotName, Texture* texture) {
  Slot* slot = findSlot(slotName);
  if (!slot) return;
  const Attachment* a = slot->attachment();
  if (!a || (a->type() != AttachmentType::Region && a->type() != AttachmentType::Mesh)) return;
  SlotInfo* info = getInfoWithSlot(slotName);
  if (!info) return;
  if (texture) {
    // The attachment is recorded only on the change from own picture to replacement; a further
    // texture for a replaced slot swaps the texture and nothing else.
    if (info->showsOwn) {
      if (!info->hasReplacement) {
        AtlasPage page = makeAtlasPage(atlas(), texture, slotName + kReplacedSuffix);
        info->replacement = makeAtlasRegion(page, texture, slotName + kReplacedSuffix);
        info->hasReplacement = true;
        info->replacementFromAtlas = false;
      }
      info->attachment = a;
      info->showsOwn = false;
    }
    info->texture = texture;
  } else if (!info->showsOwn) {
    info->texture = nullptr;
    info->attachment = nullptr;
    info->showsOwn = true;
  }
}

void SkeletonAnimation::replaceSlotImage(const std::string& slotName, const std::string& imageFile) {
  // If the cache returns null, this becomes a request to go back to the slot's own picture.
  replaceSlotImage(slotName, TextureCache::instance().add(imageFile));
}

void SkeletonAnimation::replaceSlotImageWithColor(const std::string& slotName, Sprite* sprite) {
  replaceSlotImage(slotName, sprite ? sprite->texture() : nullptr);
}

void SkeletonAnimation::replaceSlotColor(const std::string& slotName, Rgb /*color*/) {
  getInfoWithSlot(slotName);
}

AtlasPage SkeletonAnimation::makeAtlasPage(SkeletonAtlas* /*atlas*/, Texture* texture, const std::string& name) {
  AtlasPage page;
  page.name = name;
  if (texture) {
    page.file = texture->name();
    page.width = texture->pixelsWide();
    page.height = texture->pixelsHigh();
  }
  return page;
}

AtlasRegion SkeletonAnimation::makeAtlasRegion(const AtlasPage& page, Texture* /*texture*/, const std::string& name) {
  AtlasRegion region;
  region.name = name;
  region.x = region.y = 0;
  region.width = region.originalWidth = page.width;
  region.height = region.originalHeight = page.height;
  return region;
}

Sprite* SkeletonAnimation::spriteWithReplacedColors(const std::string& imageFile, const Rgb* from, const Rgb* to,
                                                    int count) {
  Image image = Image::load(imageFile);
  if (image.empty()) return nullptr;
  if (!from || !to) count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Rgba p = image.pixel(x, y);
      for (int i = 0; i < count; ++i) {
        if (p.rgb() == from[i]) {
          // The first match wins; going on would let a later pair with the same from colour
          // overwrite it. Comparisons use the pixel as first read, so one turned from red to green
          // is not then caught by a green pair.
          image.setPixel(x, y, Rgba(to[i], p.a));
          break;
        }
      }
    }
  }
  Texture* texture = Texture::create(std::move(image), imageFile + "#recoloured");
  if (!texture) {
    log::error("SkeletonAnimation: no texture for the recoloured '%s'", imageFile.c_str());
    return nullptr;
  }
  return Sprite::createWithTexture(texture);
}

}  // namespace skel
