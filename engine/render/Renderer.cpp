/*
 * Turns a visit of the node tree into device draw calls, or into the colour of one point. In a
 * frame, nodes append quads, triangles, custom calls and stencil or scissor changes to one ordered
 * list, which is then replayed with neighbouring equal states merged. Drawing to a texture sets
 * the frame's list and state aside, runs a pass of its own and puts them back. While a CPU probe
 * is active the same add calls record nothing and instead shade and blend the one point at once,
 * so their order still decides the result.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Hooks are kept for the life of the process and run again at each reset. A function-local static
// also lets them be registered during static initialisation, before any renderer exists.
std::vector<std::function<void()>>& resetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

// Indices stay 16-bit: a batch that would pass this many vertices starts a new draw call.
constexpr size_t kMaxBatchVertices = 65532;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Top-left fill rule (counter-clockwise, y up): a point on an edge shared by two triangles
// belongs to exactly one of them, so a quad's diagonal is never blended twice.
bool ownsEdge(Vec2 from, Vec2 to) {
  // For a unit quad split as 0,1,2 and 2,1,3 the diagonal runs from (1,0) to (0,1) in the first
  // triangle, giving d = (-1,1), not owned. The second runs it backwards, giving d = (1,-1),
  // owned, so a point on it is shaded once.
  Vec2 d = to - from;
  return d.y < 0 || (d.y == 0 && d.x < 0);
}

// srcC and dstC are the channel being blended, while s and d supply the alphas. An unknown factor
// counts as One.
float blendFactor(uint32_t f, float srcC, float dstC, const RgbaF& s, const RgbaF& d) {
  switch (f) {
    case BlendFunc::Zero: return 0;
    case BlendFunc::One: return 1;
    case BlendFunc::SrcColor: return srcC;
    case BlendFunc::OneMinusSrcColor: return 1 - srcC;
    case BlendFunc::SrcAlpha: return s.a;
    case BlendFunc::OneMinusSrcAlpha: return 1 - s.a;
    case BlendFunc::DstAlpha: return d.a;
    case BlendFunc::OneMinusDstAlpha: return 1 - d.a;
    case BlendFunc::DstColor: return dstC;
    case BlendFunc::OneMinusDstColor: return 1 - dstC;
    default: return 1;
  }
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

// The probe evaluates what the GL path would put on a single pixel centred on the point.
struct Renderer::ProbeState {
  Vec2 point;
  RgbaF dst{0, 0, 0, 0};
  enum class Phase { None, Stencil, Content } phase = Phase::None;
  bool inverted = false;
  bool stencilSet = false;

  // Barycentric coverage of one triangle; false when the point is not inside.
  bool cover(const Vertex& a, const Vertex& b0, const Vertex& c0, RgbaF& outColor, Vec2& outUv) const {
    const Vertex* b = &b0;
    const Vertex* c = &c0;
    float area = cross(b->position - a.position, c->position - a.position);
    // A collapsed triangle covers nothing, and its area is the divisor further down.
    if (area == 0) return false;
    // Mirrored nodes give clockwise triangles. Swapping the two pointers restores the winding the
    // edge tests need and keeps each weight with its own vertex's colour and uv.
    if (area < 0) {
      std::swap(b, c);
      area = -area;
    }
    auto edge = [&](const Vertex& u, const Vertex& v, float& w) {
      w = cross(v.position - u.position, point - u.position);
      return w > 0 || (w == 0 && ownsEdge(u.position, v.position));
    };
    float wa, wb, wc;  // weights of a, b, c: the edge opposite each
    if (!edge(*b, *c, wa) || !edge(*c, a, wb) || !edge(a, *b, wc)) return false;
    // Each edge value is twice the area of the triangle facing a vertex, so the three sum to area.
    // For (0,0), (2,0), (0,2) and the point (0.5,0.5), 2, 1 and 1 over 4 give 0.5, 0.25 and 0.25.
    wa /= area;
    wb /= area;
    wc /= area;
    outUv = a.uv * wa + b->uv * wb + c->uv * wc;
    RgbaF ca = RgbaF::from(a.color), cb = RgbaF::from(b->color), cc = RgbaF::from(c->color);
    outColor = {ca.r * wa + cb.r * wb + cc.r * wc, ca.g * wa + cb.g * wb + cc.g * wc,
                ca.b * wa + cb.b * wb + cc.b * wc, ca.a * wa + cb.a * wb + cc.a * wc};
    return true;
  }

  void fragment(const DrawState& state, const Vertex& a, const Vertex& b, const Vertex& c,
                const std::vector<Rect>& scissors) {
    RgbaF color;
    Vec2 uv;
    if (!cover(a, b, c, color, uv)) return;
    // Only the innermost rectangle is tested, because pushScissor() has already intersected it
    // with those around it.
    if (!scissors.empty() && !scissors.back().containsPoint(point)) return;
    RgbaF tex = state.texture ? RgbaF::from(state.texture->sample(uv.x, uv.y)) : RgbaF();
    RgbaF src = tex * color;
    Program* program = state.shader ? state.shader->program() : nullptr;
    Program::Kind kind = program ? program->kind() : Program::Kind::Standard;
    if (kind == Program::Kind::Grey) {
      float l = 0.299f * src.r + 0.587f * src.g + 0.114f * src.b;
      src.r = src.g = src.b = l;
    } else if (kind == Program::Kind::AlphaTest) {
      // state.shader cannot be null here, since this kind was read from its program. Returning
      // before the stencil step keeps transparent parts of a stencil picture from counting as
      // covered.
      if (src.a <= state.shader->getFloat("u_alphaThreshold", 0)) return;
    }
    if (phase == Phase::Stencil) {
      stencilSet = true;  // colour writes are off while the stencil is drawn
      return;
    }
    // Normal clipping keeps content where the stencil was hit, inverted clipping where it was not;
    // equal flags therefore mean the point is clipped away.
    if (phase == Phase::Content && stencilSet == inverted) return;
    const BlendFunc& bf = state.blend;
    RgbaF d = dst;
    auto mix = [&](float s, float dc, uint32_t fs, uint32_t fd) {
      return clamp01(s * blendFactor(fs, s, dc, src, d) + dc * blendFactor(fd, s, dc, src, d));
    };
    // Each channel is clamped after blending. With the normal blend, alpha 0.5 over 0.5 gives 0.5
    // + 0.5 * 0.5 = 0.75.
    dst.r = mix(src.r, d.r, bf.src, bf.dst);
    dst.g = mix(src.g, d.g, bf.src, bf.dst);
    dst.b = mix(src.b, d.b, bf.src, bf.dst);
    // The normal blend keeps straight alpha in the target (ONE, ONE_MINUS_SRC_ALPHA).
    if (bf == BlendFunc::Normal)
      dst.a = mix(src.a, d.a, BlendFunc::One, BlendFunc::OneMinusSrcAlpha);
    else
      dst.a = mix(src.a, d.a, bf.src, bf.dst);
  }
};

Renderer::Renderer() : device_(std::make_unique<NullDevice>()) {}

Renderer::~Renderer() = default;

void Renderer::addResetHook(std::function<void()> hook) { resetHooks().push_back(std::move(hook)); }

// A null argument brings back the null device, so device_ always points to something and the other
// methods use it without a check.
void Renderer::setDevice(std::unique_ptr<GraphicsDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<NullDevice>();
}

void Renderer::render(Node* scene) {
  stats_ = RenderStats();
  nodesDrawn_ = 0;
  commands_.clear();
  scissors_.clear();
  stencilDepth_ = 0;
  stencilWriting_ = false;
  stencilShader_ = nullptr;
  culling_ = true;
  Size visible = Director::instance().visibleSize();
  target_ = Rect(0, 0, visible.width, visible.height);
  if (scene) scene->visit(*this, Affine::identity(), 0);
  execute();
  // Published only after execute(), where draw calls are counted; until then lastFrameStats()
  // still describes the previous frame.
  lastStats_ = stats_;
  lastNodesDrawn_ = nodesDrawn_;
}

void Renderer::reset() {
  stats_ = lastStats_ = RenderStats();
  nodesDrawn_ = lastNodesDrawn_ = 0;
  commands_.clear();
  commands_.shrink_to_fit();
  probeTarget_.reset();
  // A hook must not register another one, because that could reallocate the vector being walked.
  for (auto& hook : resetHooks()) hook();
  TextureCache::instance().clear();
  ProgramCache::instance().clear();
}

bool Renderer::isCulled(const Affine& transform, const Rect& local) const {
  // The CPU probe switches culling off because target_ still describes the frame, not the point
  // being asked about.
  if (!culling_) return false;
  return !transform.applyRect(local).intersectsRect(target_);
}

void Renderer::applyStencilShader(DrawState& state) const {
  if (stencilWriting_ && stencilShader_) state.shader = stencilShader_;
}

void Renderer::addQuad(const QuadCommand& quad) {
  if (probe_) {
    DrawState s = quad.state;
    applyStencilShader(s);
    const auto& v = quad.vertices;
    // The split matches the index order used in executeCommands(), so probe and device agree on
    // which triangle owns the diagonal.
    probe_->fragment(s, v[0], v[1], v[2], scissors_);
    probe_->fragment(s, v[2], v[1], v[3], scissors_);
    return;
  }
  ++stats_.quads;
  // The stored command holds raw texture and shader pointers, so both must stay alive until the
  // commands have executed.
  commands_.emplace_back(quad);
  // The stencil state is swapped in on the stored copy now, because stencilWriting_ no longer
  // tells at execution which phase the quad belonged to.
  applyStencilShader(std::get<QuadCommand>(commands_.back()).state);
}

void Renderer::addTriangles(const TrianglesCommand& tris) {
  // One or two leftover indices are ignored: 7 indices draw two triangles. Checking the rest here
  // matters because probing and batching both use them unchecked, so one bad index drops the whole
  // command.
  size_t n = tris.indices.size() - tris.indices.size() % 3;
  for (size_t i = 0; i < n; ++i)
    if (tris.indices[i] >= tris.vertices.size()) {
      log::once("render.badIndices", "Renderer: a triangles command indexes past its vertices; skipped");
      return;
    }
  if (probe_) {
    DrawState s = tris.state;
    applyStencilShader(s);
    for (size_t i = 0; i < n; i += 3)
      probe_->fragment(s, tris.vertices[tris.indices[i]], tris.vertices[tris.indices[i + 1]],
                       tris.vertices[tris.indices[i + 2]], scissors_);
    return;
  }
  // A command is never split over batches, so it must fit into an empty one for its indices to
  // stay within 16 bits.
  if (tris.vertices.size() > kMaxBatchVertices) {
    log::once("render.bigMesh", "Renderer: a triangles command has more than %zu vertices; skipped",
              kMaxBatchVertices);
    return;
  }
  stats_.triangles += static_cast<int>(n / 3);
  commands_.emplace_back(tris);
  applyStencilShader(std::get<TrianglesCommand>(commands_.back()).state);
}

void Renderer::addCustom(CustomCommand command) {
  if (probe_) return;  // custom GL work has no CPU meaning
  commands_.emplace_back(std::move(command));
}

bool Renderer::pushStencil(bool inverted, ShaderState* stencilShader) {
  // After false the caller must not call popStencil(): it cannot tell the levels apart and would
  // end the outer clip.
  if (stencilDepth_ > 0) {
    log::once("render.nestedClipping", "ClippingNode: clipping nodes do not nest; the inner one draws unclipped");
    return false;
  }
  stencilDepth_ = 1;
  stencilWriting_ = true;
  stencilShader_ = stencilShader;
  if (probe_) {
    probe_->phase = ProbeState::Phase::Stencil;
    probe_->inverted = inverted;
    probe_->stencilSet = false;
  } else {
    commands_.emplace_back(StencilOp{StencilOp::Begin, inverted});
  }
  return true;
}

void Renderer::beginStencilContent() {
  if (stencilDepth_ == 0) return;
  stencilWriting_ = false;
  stencilShader_ = nullptr;
  if (probe_) {
    probe_->phase = ProbeState::Phase::Content;
  } else {
    bool inverted = false;
    // The device needs inverted only when content starts, so it is read back from the Begin
    // recorded by pushStencil(). As clips do not nest, the nearest stencil entry is that Begin.
    for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
      if (auto* op = std::get_if<StencilOp>(&*it)) {
        inverted = op->inverted;
        break;
      }
    commands_.emplace_back(StencilOp{StencilOp::Content, inverted});
  }
}

void Renderer::popStencil() {
  if (stencilDepth_ == 0) return;
  stencilDepth_ = 0;
  stencilWriting_ = false;
  stencilShader_ = nullptr;
  if (probe_)
    probe_->phase = ProbeState::Phase::None;
  else
    commands_.emplace_back(StencilOp{StencilOp::End, false});
}

void Renderer::pushScissor(const Rect& world) {
  // Rectangles (0,0,100,100) and then (50,50,100,100) leave (50,50,50,50), so an inner scissor
  // never widens the outer one.
  Rect r = scissors_.empty() ? world : scissors_.back().intersection(world);
  scissors_.push_back(r);
  if (!probe_) commands_.emplace_back(ScissorOp{true, r});
}

void Renderer::popScissor() {
  if (scissors_.empty()) return;
  scissors_.pop_back();
  // The enclosing rectangle is set again, or scissoring is switched off when the last one is
  // popped.
  if (!probe_) commands_.emplace_back(ScissorOp{!scissors_.empty(), scissors_.empty() ? Rect() : scissors_.back()});
}

void Renderer::execute() {
  // The frame brackets stay out of executeCommands() because drawToTexture() runs it between
  // beginTarget() and endTarget() instead.
  device_->beginFrame(target_);
  executeCommands();
  device_->endFrame();
}

void Renderer::executeCommands() {
  GraphicsDevice& dev = *device_;
  DrawState current;
  bool open = false;
  std::vector<Vertex> vertices;
  std::vector<uint16_t> indices;
  auto flush = [&] {
    // Only a batch with indices reaches the device and counts as a draw call; an empty mesh just
    // closes.
    if (open && !indices.empty()) {
      Batch b{current, vertices.data(), vertices.size(), indices.data(), indices.size()};
      dev.draw(b);
      ++stats_.drawCalls;
    }
    open = false;
    vertices.clear();
    indices.clear();
  };
  auto begin = [&](const DrawState& s, size_t vertexCount) {
    // The vertex limit holds 16383 quads; the next one starts a new batch even with an equal
    // state.
    if (open && (s != current || vertices.size() + vertexCount > kMaxBatchVertices)) flush();
    if (!open) {
      current = s;
      open = true;
    }
  };
  for (auto& cmd : commands_) {
    if (auto* q = std::get_if<QuadCommand>(&cmd)) {
      begin(q->state, 4);
      // Read only after begin(), which may have flushed and emptied the vertices. For the second
      // quad of a batch base is 4, giving indices 4, 5, 6, 6, 5, 7.
      auto base = static_cast<uint16_t>(vertices.size());
      vertices.insert(vertices.end(), q->vertices.begin(), q->vertices.end());
      for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices.push_back(static_cast<uint16_t>(base + i));
    } else if (auto* t = std::get_if<TrianglesCommand>(&cmd)) {
      begin(t->state, t->vertices.size());
      auto base = static_cast<uint16_t>(vertices.size());
      vertices.insert(vertices.end(), t->vertices.begin(), t->vertices.end());
      size_t n = t->indices.size() - t->indices.size() % 3;
      for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<uint16_t>(base + t->indices[i]));
    } else if (auto* c = std::get_if<CustomCommand>(&cmd)) {
      // Pending geometry must be drawn first, or it would appear after the custom work. The
      // stencil and scissor branches flush for the same reason: earlier batches belong to the old
      // device state.
      flush();
      // fn must not add commands, since growing commands_ would break the loop over it.
      if (c->fn) c->fn();
    } else if (auto* s = std::get_if<StencilOp>(&cmd)) {
      flush();
      if (s->kind == StencilOp::Begin)
        dev.beginStencil();
      else if (s->kind == StencilOp::Content)
        dev.beginStencilContent(s->inverted);
      else
        dev.endStencil();
    } else if (auto* sc = std::get_if<ScissorOp>(&cmd)) {
      flush();
      dev.setScissor(sc->enabled, sc->rect);
    }
  }
  // No later command closes the last batch, so it is flushed by hand.
  flush();
  commands_.clear();
}

// Everything one pass of commands uses, set aside while another pass runs.
struct Renderer::Pass {
  std::vector<Command> commands;
  std::vector<Rect> scissors;
  int stencilDepth;
  bool stencilWriting;
  ShaderState* stencilShader;
  bool culling;
  Rect target;
  RenderStats stats;
  int nodesDrawn;
};

// Leaves an empty list and no clipping, but keeps culling_ and target_ for the caller to set.
// probe_ is not saved because drawToTexture() refuses to run during a probe.
Renderer::Pass Renderer::savePass() {
  Pass p{std::move(commands_), std::move(scissors_), stencilDepth_, stencilWriting_, stencilShader_,
         culling_,           target_,               stats_,        nodesDrawn_};
  // A moved-from vector has no promised content, so it is cleared before reuse.
  commands_.clear();
  scissors_.clear();
  stencilDepth_ = 0;
  stencilWriting_ = false;
  stencilShader_ = nullptr;
  return p;
}

void Renderer::restorePass(Pass& p) {
  commands_ = std::move(p.commands);
  scissors_ = std::move(p.scissors);
  stencilDepth_ = p.stencilDepth;
  stencilWriting_ = p.stencilWriting;
  stencilShader_ = p.stencilShader;
  culling_ = p.culling;
  target_ = p.target;
  // Draw calls and quads of the inner pass are thereby left out of the frame's counts.
  stats_ = p.stats;
  nodesDrawn_ = p.nodesDrawn;
}

bool Renderer::drawToTexture(Texture& target, const Rect& design, Node* node, const Affine& transform,
                             const RgbaF* clear, bool culling) {
  // During a probe the visit would record no commands, only shade the probed point, so the request
  // is refused.
  if (!device_->hasPixels() || probe_) return false;
  Pass saved = savePass();
  culling_ = culling;
  target_ = design;
  // When the target cannot be opened nothing is visited, but the saved pass is still restored
  // below.
  bool ok = device_->beginTarget(target, design, clear);
  if (ok) {
    if (node) node->visit(*this, transform, 0);
    executeCommands();
    device_->endTarget();
  }
  restorePass(saved);
  return ok;
}

Rgba Renderer::probe(Node* node, Vec2 localPoint) {
  // A probe made while another is running is answered on the CPU, as drawing to a texture is
  // refused then.
  if (device_->hasPixels() && !probe_) return probeGl(node, localPoint);
  return probeCpu(node, localPoint);
}

Rgba Renderer::probeGl(Node* node, Vec2 localPoint) {
  if (!node) return Rgba(0, 0, 0, 0);
  Affine own = node->nodeToParentTransform();
  if (!own.invertible()) return Rgba(0, 0, 0, 0);
  if (!probeTarget_) probeTarget_ = Texture::create(Image::filled(1, 1), "<probe>");
  // The single pixel's centre is the point: design (p - 0.5, p + 0.5) fills the target.
  Rect pixel(localPoint.x - 0.5f, localPoint.y - 0.5f, 1, 1);
  const RgbaF transparent(0, 0, 0, 0);
  if (!drawToTexture(*probeTarget_, pixel, node, own.inverted(), &transparent, false))
    return probeCpu(node, localPoint);
  Image img = device_->readTexture(*probeTarget_);
  return img.empty() ? Rgba(0, 0, 0, 0) : img.pixel(0, 0);
}

Rgba Renderer::probeCpu(Node* node, Vec2 localPoint) {
  if (!node) return Rgba(0, 0, 0, 0);
  // Undo the node's own transform so it draws upright, unscaled, anchored at its origin.
  Affine own = node->nodeToParentTransform();
  if (!own.invertible()) return Rgba(0, 0, 0, 0);  // a zero scale leaves nothing to undo from

  ProbeState state;
  state.point = localPoint;
  ProbeState* savedProbe = probe_;
  bool savedCulling = culling_;
  std::vector<Rect> savedScissors;
  // Swapping with an empty list keeps scissors of an unfinished frame from clipping the probed
  // subtree.
  savedScissors.swap(scissors_);
  int savedDepth = stencilDepth_;
  bool savedWriting = stencilWriting_;
  ShaderState* savedShader = stencilShader_;
  int savedNodes = nodesDrawn_;

  probe_ = &state;
  culling_ = false;
  stencilDepth_ = 0;
  stencilWriting_ = false;
  stencilShader_ = nullptr;
  node->visit(*this, own.inverted(), 0);

  // The former pointer is restored rather than null, so an outer probe continues after a nested
  // one. Commands and stats need no saving, as the add calls leave both alone while probing; the
  // node count does, since countNodeDrawn() has no such check.
  probe_ = savedProbe;
  culling_ = savedCulling;
  scissors_.swap(savedScissors);
  stencilDepth_ = savedDepth;
  stencilWriting_ = savedWriting;
  stencilShader_ = savedShader;
  nodesDrawn_ = savedNodes;
  return state.dst.toRgba();
}

}  // namespace engine
