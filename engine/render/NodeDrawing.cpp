// The render side of scene classes: shader states on nodes and colour-layer drawing.
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Node.h"

namespace engine {

void Node::setShaderState(ShaderState* state) {
  // The shared standard state is stored as null, so a node given it explicitly can still batch
  // with nodes that have none: DrawState compares shader pointers, and null already means standard
  // there.
  if (state == ShaderState::standardState()) state = nullptr;
  shaderState_ = state;
}

ShaderState* Node::shaderState() const {
  ShaderState* s = customShaderState();
  return s ? s : ShaderState::standardState();
}

ShaderState* Node::customShaderState() const { return static_cast<ShaderState*>(shaderState_.get()); }

void ColorLayer::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Size size = contentSize();
  Rect local(0, 0, size.width, size.height);
  if (local.isEmpty() || renderer.isCulled(transform, local)) return;
  // Sampling the white texture leaves the colour to the vertices, so layers of different colours
  // can share one draw call when blend and shader state match.
  DrawState state{TextureCache::instance().white(), customShaderState(), blend_};
  renderer.addQuad(makeQuad(state, transform, local, 0, 0, 1, 1, drawColor(displayedColor(), displayedOpacity(), blend_)));
}

}  // namespace engine
