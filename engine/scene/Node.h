#pragma once
// The scene-graph node: tree, identity, transform, look, life hooks, schedules and actions.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class ShaderState;
class Touch;

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;
  virtual bool init() { return true; }

  // tree
  void addChild(Node* child);
  virtual void addChild(Node* child, int z);  // the other forms end here
  void addChild(Node* child, int z, int tag);
  void addChild(Node* child, int z, const std::string& name);
  void removeFromParent(bool cleanup = true);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  Node* parent() const { return parent_; }
  // Always in draw order: sorted by (local z, arrival).
  const std::vector<RefPtr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  // Virtual so containers (a scroll view) can answer for their inner node.
  virtual Node* child(const std::string& name) const;  // direct children only
  virtual Node* childByTag(int tag) const;     // direct children only
  Node* findDescendant(const std::string& name) const;
  Node* childAt(const std::string& path) const;  // "a/b/c", each step a direct child
  Scene* scene() const;

  // identity
  void setName(const std::string& name) { name_ = name; }
  const std::string& name() const { return name_; }
  void setTag(int tag) { tag_ = tag; }
  int tag() const { return tag_; }
  void setUserData(void* data) { userData_ = data; }
  void* userData() const { return userData_; }
  void setUserObject(Ref* object) { userObject_ = object; }
  Ref* userObject() const { return userObject_.get(); }
  void addComponent(Component* component);
  Component* component(const std::string& type) const;
  const std::vector<RefPtr<Component>>& components() const { return components_; }

  // transform
  void setPosition(Vec2 p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  Vec2 position() const { return position_; }
  void setAnchorPoint(Vec2 a);
  Vec2 anchorPoint() const { return anchor_; }
  Vec2 anchorPointInPoints() const { return {anchor_.x * size_.width, anchor_.y * size_.height}; }
  virtual void setContentSize(Size s);
  Size contentSize() const { return size_; }
  void setScale(float s) { setScale(s, s); }
  void setScale(float sx, float sy);
  void setScaleX(float sx) { setScale(sx, scaleY_); }
  void setScaleY(float sy) { setScale(scaleX_, sy); }
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  // Uniform scale; scaleX when the two differ.
  float scale() const { return scaleX_; }
  void setRotation(float degreesClockwise);
  float rotation() const { return rotation_; }
  void setPositionIsOrigin(bool on);
  bool positionIsOrigin() const { return positionIsOrigin_; }
  void setLocalZOrder(int z);
  int localZOrder() const { return z_; }
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const;
  Affine nodeToAncestorTransform(const Node* ancestor) const;
  Vec2 toWorld(Vec2 local) const;
  Vec2 toLocal(Vec2 world) const;  // (0, 0) when the transform cannot be inverted
  Vec2 worldPosition() const;
  Vec2 touchToLocal(const Touch* touch) const;
  virtual Rect boundingBox() const;

  // look
  virtual void setVisible(bool visible) { visible_ = visible; }
  virtual bool isVisible() const { return visible_; }
  void setOpacity(uint8_t opacity) { opacity_ = opacity; }
  uint8_t opacity() const { return opacity_; }
  uint8_t displayedOpacity() const;
  void setColor(Rgb color) { color_ = color; }
  Rgb color() const { return color_; }
  Rgb displayedColor() const;
  void setCascadeOpacity(bool on) { cascadeOpacity_ = on; }
  bool cascadeOpacity() const { return cascadeOpacity_; }
  void setCascadeColor(bool on) { cascadeColor_ = on; }
  bool cascadeColor() const { return cascadeColor_; }
  // Null or the standard state removes a custom one; shaderState() then gives the standard one.
  void setShaderState(ShaderState* state);
  ShaderState* shaderState() const;
  ShaderState* customShaderState() const;  // null when none is set

  // life
  bool isRunning() const { return running_; }
  // Explicit pause of this node only (its actions and schedules).
  bool isPaused() const { return paused_; }
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  virtual void cleanup();
  void setOnEnterCallback(std::function<void()> fn) { onEnterCallback_ = std::move(fn); }
  void setOnExitCallback(std::function<void()> fn) { onExitCallback_ = std::move(fn); }
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }

  // schedules
  virtual void update(float dt) {}
  void scheduleUpdate(int priority = 0);
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  void schedule(std::function<void(float)> fn, const std::string& key);
  void schedule(std::function<void(float)> fn, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAll();

  // actions
  Action* runAction(Action* action);
  void stopAction(Action* action);
  void stopActionWithTag(int tag);
  void stopActionsWithTag(int tag);
  void stopAllActions();
  Action* actionWithTag(int tag) const;
  size_t runningActionCount() const;

  // drawing: children with z < 0, then the node, then the rest
  virtual void visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags);
  virtual void draw(Renderer& renderer, const Affine& transform, uint32_t flags) {}

 protected:
  bool transitionFinished() const { return transitionFinished_; }

 private:
  void insertChild(Node* child);
  void detachChild(Node* child, bool cleanup);
  void sortIntoParent();
  void transformChanged() { localDirty_ = true; }

  Node* parent_ = nullptr;
  std::vector<RefPtr<Node>> children_;
  uint64_t arrival_ = 0;
  int z_ = 0;

  std::string name_;
  int tag_ = -1;
  void* userData_ = nullptr;
  RefPtr<Ref> userObject_;
  std::vector<RefPtr<Component>> components_;

  Vec2 position_;
  Vec2 anchor_;
  Size size_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool positionIsOrigin_ = false;
  mutable Affine local_;
  mutable bool localDirty_ = true;

  bool visible_ = true;
  uint8_t opacity_ = 255;
  Rgb color_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  RefPtr<Ref> shaderState_;  // a ShaderState (complete only in render/)

  bool running_ = false;
  bool exiting_ = false;  // inside onExit: a removal made by the hook does not exit it again
  bool transitionFinished_ = false;
  bool paused_ = false;
  std::function<void()> onEnterCallback_;
  std::function<void()> onExitCallback_;
};

}  // namespace engine
