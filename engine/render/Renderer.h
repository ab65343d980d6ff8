#pragma once
// Collects the commands of one visit in draw order, merges consecutive compatible ones
// (same texture, shader state and blend) into draw calls and hands them to the device.
// Also answers the pixel probe on the CPU.
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/RenderCommand.h"

namespace engine {

class Node;
class GraphicsDevice;
class ShaderState;
class Texture;

struct RenderStats {
  int drawCalls = 0;
  int quads = 0;      // quad commands
  int triangles = 0;  // triangles of triangle commands (meshes, particles)
};

class Renderer {
 public:
  Renderer();
  ~Renderer();

  // Frame step 5: visits the scene, batches, executes and records the stats.
  void render(Node* scene);
  const RenderStats& lastFrameStats() const { return lastStats_; }
  // Nodes whose draw() ran in the last frame (a cheap check of the visit pass).
  int lastFrameNodesDrawn() const { return lastNodesDrawn_; }
  void countNodeDrawn() { ++nodesDrawn_; }
  // Forgets stats and clears the caches (textures, programs, frames): a new engine starts fresh.
  void reset();
  // Called by reset() before the texture cache empties (caches of higher modules).
  static void addResetHook(std::function<void()> hook);

  GraphicsDevice& device() { return *device_; }
  void setDevice(std::unique_ptr<GraphicsDevice> device);

  // ---- for draw() implementations ----
  // True when a world-space rectangle of the local rect misses the target (culling off: false).
  bool isCulled(const Affine& transform, const Rect& local) const;
  // While probing, commands are evaluated at one point instead of drawn; particle systems
  // skip drawing then (they never count as hits).
  bool isProbing() const { return probe_ != nullptr; }
  void addQuad(const QuadCommand& quad);
  void addTriangles(const TrianglesCommand& triangles);
  void addCustom(CustomCommand command);
  // Stencil clipping: push, draw the stencil, beginStencilContent, draw the content, pop.
  // stencilShader (an alpha-test state) replaces every stencil fragment's state when given.
  // False (logged once) inside another stencil: the caller then draws its content unclipped
  // and does not call the other two.
  bool pushStencil(bool inverted, ShaderState* stencilShader);
  void beginStencilContent();
  void popStencil();
  bool insideStencil() const { return stencilDepth_ > 0; }
  // Scissor rectangles in world design space; nested ones intersect.
  void pushScissor(const Rect& world);
  void popScissor();

  // The colour node's subtree puts at localPoint when drawn upright at scale 1 with anchor
  // (0, 0): the node's own transform and its ancestors' are ignored, children keep theirs;
  // composited onto transparent black. Nothing of the node or of the frame is changed.
  // GL modes draw the subtree on a 1 x 1 target and read the pixel back; the null mode
  // evaluates the same question on the CPU.
  Rgba probe(Node* node, Vec2 localPoint);
  // The CPU answer in every mode (tests compare it with the GL one).
  Rgba probeCpu(Node* node, Vec2 localPoint);

  // GL modes: draws node's subtree with transform into target's pixels, design mapped onto
  // the whole texture, outside the frame (its commands and stats are untouched). clear,
  // when given, fills the target first. False when the device has no pixels.
  bool drawToTexture(Texture& target, const Rect& design, Node* node, const Affine& transform,
                     const RgbaF* clear, bool culling = true);

  struct StencilOp {
    enum Kind { Begin, Content, End } kind;
    bool inverted;
  };
  struct ScissorOp {
    bool enabled;
    Rect rect;
  };
  using Command = std::variant<QuadCommand, TrianglesCommand, CustomCommand, StencilOp, ScissorOp>;

  struct ProbeState;

 private:
  void execute();
  void executeCommands();
  struct Pass;
  Pass savePass();
  void restorePass(Pass& pass);
  Rgba probeGl(Node* node, Vec2 localPoint);
  void applyStencilShader(DrawState& state) const;

  std::unique_ptr<GraphicsDevice> device_;
  std::vector<Command> commands_;
  std::vector<Rect> scissors_;
  int stencilDepth_ = 0;
  bool stencilWriting_ = false;
  ShaderState* stencilShader_ = nullptr;
  bool culling_ = true;
  Rect target_{0, 0, 1280, 720};  // set from the visible size each frame
  ProbeState* probe_ = nullptr;
  RefPtr<Texture> probeTarget_;  // 1 x 1, GL modes

  RenderStats stats_;
  RenderStats lastStats_;
  int nodesDrawn_ = 0;
  int lastNodesDrawn_ = 0;
};

}  // namespace engine
