/*
 * Clips a subtree by drawing the stencil node into the stencil buffer first, then the children
 * against that mask. visit() drives the renderer through a fixed order: push, stencil, content,
 * pop. The hook overrides pass enter, exit and cleanup on to a stencil that has no parent to do
 * so.
 */
#include "engine/render/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) { return engine::create<ClippingNode>(stencil); }

bool ClippingNode::init(Node* stencil) {
  setStencil(stencil);
  return true;
}

bool ClippingNode::ownsStencilHooks() const { return stencil_ && !stencil_->parent(); }

void ClippingNode::setStencil(Node* stencil) {
  if (stencil == stencil_.get()) return;
  // The old stencil leaves the scene before the assignment below, which drops this node's
  // reference to it.
  if (ownsStencilHooks() && stencil_->isRunning()) {
    stencil_->onExitTransitionDidStart();
    stencil_->onExit();
  }
  stencil_ = stencil;
  if (ownsStencilHooks() && isRunning() && !stencil_->isRunning()) {
    stencil_->onEnter();
    if (transitionFinished()) stencil_->onEnterTransitionDidFinish();
  }
}

void ClippingNode::setAlphaThreshold(float threshold) {
  // NaN and infinities become 1, which switches the alpha test off; 1.7 also ends as 1 and -0.2 as
  // 0.
  threshold_ = std::isfinite(threshold) ? std::clamp(threshold, 0.f, 1.f) : 1.f;
  if (threshold_ < 1) {
    if (!alphaState_) alphaState_ = ShaderState::create(ProgramCache::alphaTest());
    alphaState_->setFloat("u_alphaThreshold", threshold_);
  } else {
    alphaState_.reset();
  }
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags) {
  if (!isVisible()) return;
  // Without a stencil there is nothing to clip against: the content draws as usual.
  if (!stencil_ || !renderer.pushStencil(inverted_, alphaState_.get())) {
    Node::visit(renderer, parentTransform, flags);
    return;
  }
  // The stencil gets this node's world transform as its parent transform, while Node::visit is
  // given the untouched parentTransform.
  Affine transform = parentTransform * nodeToParentTransform();
  stencil_->visit(renderer, transform, flags);
  renderer.beginStencilContent();
  Node::visit(renderer, parentTransform, flags);
  renderer.popStencil();
}

void ClippingNode::onEnter() {
  Node::onEnter();
  // The isRunning() check keeps a stencil that has already entered from entering twice.
  if (ownsStencilHooks() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (ownsStencilHooks()) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  Node::onExitTransitionDidStart();
  if (ownsStencilHooks()) stencil_->onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  Node::onExit();
  if (ownsStencilHooks() && stencil_->isRunning()) stencil_->onExit();
}

void ClippingNode::cleanup() {
  Node::cleanup();
  if (ownsStencilHooks()) stencil_->cleanup();
}

}  // namespace engine
