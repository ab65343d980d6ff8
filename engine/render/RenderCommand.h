#pragma once
// What visit() hands the renderer. Vertices are already in world design space.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/render/BlendFunc.h"

namespace engine {

class Texture;
class ShaderState;

struct Vertex {
  Vec2 position;
  Rgba color;
  Vec2 uv;  // 0..1, v down from the texture's top row
};

// Consecutive commands with equal draw states are merged into one draw call.
struct DrawState {
  Texture* texture = nullptr;
  ShaderState* shader = nullptr;  // null: the standard state
  BlendFunc blend = BlendFunc::Normal;
  bool operator==(const DrawState& o) const {
    return texture == o.texture && shader == o.shader && blend == o.blend;
  }
  bool operator!=(const DrawState& o) const { return !(*this == o); }
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct QuadCommand {
  DrawState state;
  std::array<Vertex, 4> vertices;
};

struct TrianglesCommand {
  DrawState state;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;  // three per triangle
};

// Runs in order when the frame's commands execute.
struct CustomCommand {
  std::function<void()> fn;
};

// Fills a quad's vertices from a local rectangle, its uvs and a transform.
inline QuadCommand makeQuad(const DrawState& state, const Affine& transform, const Rect& local,
                            float u0, float v0, float u1, float v1, Rgba color) {
  QuadCommand q;
  q.state = state;
  // v0 is the top row of the picture, drawn at the top (maxY) edge.
  q.vertices[0] = {transform.apply({local.minX(), local.minY()}), color, {u0, v1}};
  q.vertices[1] = {transform.apply({local.maxX(), local.minY()}), color, {u1, v1}};
  q.vertices[2] = {transform.apply({local.minX(), local.maxY()}), color, {u0, v0}};
  q.vertices[3] = {transform.apply({local.maxX(), local.maxY()}), color, {u1, v0}};
  return q;
}

}  // namespace engine
