#pragma once
// Draws its children only where its stencil draws (inverted: where it does not). The
// stencil is retained, not parented: it may be drawn elsewhere in the tree as well, and it
// is drawn as stencil with this node's world transform times its own local transform.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderState;

class ClippingNode : public Node {
 public:
  static ClippingNode* create(Node* stencil = nullptr);
  bool init() override { return init(nullptr); }
  bool init(Node* stencil);

  void setStencil(Node* stencil);
  Node* stencil() const { return stencil_.get(); }
  void setInverted(bool inverted) { inverted_ = inverted; }
  bool isInverted() const { return inverted_; }
  // 1: every stencil fragment counts; below 1 only those with alpha above it.
  void setAlphaThreshold(float threshold);
  float alphaThreshold() const { return threshold_; }

  void visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags) override;

  // A stencil without a parent gets its life hooks from here.
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;
  void onExit() override;
  void cleanup() override;

 private:
  bool ownsStencilHooks() const;

  RefPtr<Node> stencil_;
  RefPtr<ShaderState> alphaState_;
  bool inverted_ = false;
  float threshold_ = 1;
};

}  // namespace engine
