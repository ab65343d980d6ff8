#pragma once
// The skeleton node inside skel::Spine: nodes that follow a slot's bone and are drawn right
// after the skeleton, the box of one slot's attachment, a debug outline, and replacement of
// a slot's picture by another texture. Works on shared data it never owns.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"
#include "engine/skeleton/SkeletonNode.h"

namespace engine {
class Sprite;
}

namespace skel {

class SkeletonAnimation : public engine::SkeletonNode {
 public:
  struct SlotNode {
    engine::Slot* slot = nullptr;
    engine::RefPtr<engine::Node> node;
  };

  // State of a slot's picture replacement. Replacement is per node: the atlas is shared
  // and immutable, so the new picture lives here rather than in the atlas's pages.
  struct SlotInfo {
    engine::Slot* slot = nullptr;
    bool showsOwn = true;
    const engine::AtlasRegion* ownRegion = nullptr;  // the atlas region named like the slot
    bool hasReplacement = false;
    engine::AtlasRegion replacement;  // "<slot>__replaced__" from the atlas, else the whole texture
    bool replacementFromAtlas = false;
    engine::RefPtr<engine::Texture> texture;  // drawn in place of the replacement's page
    const engine::Attachment* attachment = nullptr;  // the attachment whose picture is replaced
  };

  // The data is shared by reference whatever ownsData says. Null without data.
  static SkeletonAnimation* createWithData(engine::SkeletonData* data, bool ownsData,
                                           engine::SkeletonAtlas* atlas);
  SkeletonAnimation() = default;
  ~SkeletonAnimation() override;
  using engine::SkeletonNode::init;
  void onInit(engine::SkeletonAtlas* atlas);

  // ---- slot nodes ----
  // Null when there is no such slot; otherwise the slot's node, made on first request.
  engine::Node* getNodeWithSlot(const std::string& slotName);
  engine::Node* findNodeWithSlot(const engine::Slot* slot) const;
  engine::Node* findNodeWithSlot(const std::string& slotName) const;

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  // The slot nodes are not children: their opacity is the slot's alpha times o.
  void updateDisplayedOpacity(uint8_t o);

  void update(float dt) override;
  void draw(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags) override;
  virtual void drowSlotNode(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags,
                            engine::Slot* slot);
  virtual void drawSlotNode(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags,
                            SlotNode& record);

  bool getDebugBoundingBoxEnabled() const { return debugBoundingBox_; }
  void setDebugBoundingBoxEnabled(bool on) { debugBoundingBox_ = on; }
  void drawBoundingBox(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags);

  // In the skeleton's own space; (0, 0) when there is no such bone.
  engine::Vec2 getBonePos(const std::string& boneName);
  engine::Rect getBoundingBox() const { return boundingBox(); }
  // The slot's current attachment scaled by the node's scale and placed at its position
  // (rotation ignored); the zero rectangle for no slot or a hidden one.
  engine::Rect getBoundingBox(const std::string& slotName);

  // Loops the track's current entry until the end of its current cycle only.
  void breakAtCycleEnd(engine::TrackEntry* entry);

  // ---- slot pictures ----
  SlotInfo* findSlotInfo(const engine::Slot* slot);
  SlotInfo* findSlotInfo(const std::string& slotName);
  SlotInfo* getInfoWithSlot(const std::string& slotName);
  // Null texture: back to the slot's own picture.
  void replaceSlotImage(const std::string& slotName, engine::Texture* texture);
  void replaceSlotImage(const std::string& slotName, const std::string& imageFile);
  void replaceSlotImageWithColor(const std::string& slotName, engine::Sprite* sprite);
  void replaceSlotColor(const std::string& slotName, engine::Rgb color);

  static engine::AtlasPage makeAtlasPage(engine::SkeletonAtlas* atlas, engine::Texture* texture,
                                         const std::string& name);
  static engine::AtlasRegion makeAtlasRegion(const engine::AtlasPage& page, engine::Texture* texture,
                                             const std::string& name);
  // The picture with every pixel whose colour is from[i] (the first match) turned into
  // to[i], alpha kept; null when the image cannot be loaded.
  static engine::Sprite* spriteWithReplacedColors(const std::string& imageFile, const engine::Rgb* from,
                                                  const engine::Rgb* to, int count);

  // The world-vertex buffer shared by every instance.
  static void ensureWorldVerticesCapacity(size_t n);
  static size_t worldVerticesCapacity() { return worldVertices_.capacity(); }

 private:
  bool hasActiveReplacement() const;
  void drawSkeleton(engine::Renderer& renderer, const engine::Affine& transform);
  engine::Texture* pageTexture(int page);
  void styleSlotNode(engine::Node* node, const engine::Slot& slot);

  std::map<std::string, SlotNode> slotNodes_;
  std::map<std::string, SlotInfo> slotInfos_;
  std::vector<engine::RefPtr<engine::TrackEntry>> breaking_;
  std::vector<engine::RefPtr<engine::Texture>> pages_;
  std::map<std::string, engine::RefPtr<engine::Texture>> placeholders_;
  bool debugBoundingBox_ = false;

  static std::vector<float> worldVertices_;
};

}  // namespace skel
