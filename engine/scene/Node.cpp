/*
 * Implements the scene tree: child order, transforms, enter and exit hooks, schedules, actions and
 * drawing. A parent holds references to its children, and each child has a plain pointer back,
 * cleared on detaching or when the parent dies. Adding to a running node enters the child at once;
 * detaching runs exit hooks, then cleanup, then leaves a reference with the release pool.
 * children_ stays sorted by z and then arrival, which visit() relies on. Schedules and actions
 * live in the director's services under the node's address, so cleanup() and the destructor
 * withdraw them there.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
// One counter serves all nodes, so arrival numbers can be compared across different parents.
uint64_t nextArrival() {
  static uint64_t counter = 0;
  return ++counter;
}

// The copy holds a reference to each child, so fn may change the list; a child removed on the way
// stays alive and is still passed to fn.
template <class Fn>
void forEachSnapshot(const std::vector<RefPtr<Node>>& children, Fn fn) {
  std::vector<RefPtr<Node>> snapshot = children;
  for (auto& c : snapshot) fn(c.get());
}

// For the enter and exit hooks: a child that an earlier sibling's hook removed has had its
// exit hooks already (or is not in the tree any more) and must not be entered or exited again.
template <class Fn>
void forEachChildStillAttached(const Node* parent, const std::vector<RefPtr<Node>>& children, Fn fn) {
  std::vector<RefPtr<Node>> snapshot = children;
  for (auto& c : snapshot)
    if (c->parent() == parent) fn(c.get());
}
}  // namespace

Node* Node::create() { return engine::create<Node>(); }

Node::Node() = default;

Node::~Node() {
  // The derived destructor has run; children are still attached until here.
  Director& d = Director::instance();
  d.actions().removeAllActionsFromTarget(this);
  d.scheduler().unscheduleAll(this);
  d.events().removeListeners(this);
  // A child referenced elsewhere outlives this node and must not keep a pointer to it. No exit
  // hooks run here.
  for (auto& c : children_) c->parent_ = nullptr;
  children_.clear();
}

// ---- tree ----

void Node::addChild(Node* child) {
  // Keeps the z the child already has instead of resetting it to 0.
  if (child) addChild(child, child->z_);
}

void Node::addChild(Node* child, int z, int tag) {
  // Set before the add, so the child's enter hook already sees the tag.
  if (child) child->setTag(tag);
  addChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
  if (child) child->setName(name);
  addChild(child, z);
}

void Node::addChild(Node* child, int z) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!child) {
    log::error("Node::addChild: null child refused");
    return;
  }
  // The self check belongs here because the ancestor walk below starts at the parent.
  if (child == this || child->parent_) {
    log::error("Node::addChild: '%s' already has a parent; refused", child->name_.c_str());
    return;
  }
  // A node inside its own subtree would make a cycle that no release ever frees and that
  // every visit would follow for ever.
  for (const Node* n = parent_; n; n = n->parent_) {
    // In a chain root, a, b, calling b->addChild(root) walks a and then root, and is refused
    // there.
    if (n == child) {
      log::error("Node::addChild: '%s' is an ancestor of '%s'; refused", child->name_.c_str(),
                 name_.c_str());
      return;
    }
  }
  // The z must be in place before insertChild(), which sorts by it.
  child->z_ = z;
  child->parent_ = this;
  child->transformChanged();
  insertChild(child);
  Director::instance().events().markOrderDirty();
  if (running_) {
    child->onEnter();
    // If this node has not finished its own transition, the child gets this hook later, together
    // with its siblings.
    if (transitionFinished_) child->onEnterTransitionDidFinish();
  }
}

void Node::insertChild(Node* child) {
  child->arrival_ = nextArrival();
  // The newest arrival goes after every sibling of the same z.
  auto pos = std::upper_bound(children_.begin(), children_.end(), child->z_,
                              [](int z, const RefPtr<Node>& n) { return z < n->z_; });
  // With siblings at z 0, 1, 1, 2, a new z of 1 lands at index 3, before the 2. The binary search
  // needs the list to be sorted already.
  children_.insert(pos, RefPtr<Node>(child));
}

void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  forEachSnapshot(children_, [&](Node* c) {
    // A hook of an earlier child may have removed this one or moved it to another parent.
    if (c->parent_ == this) detachChild(c, cleanup);
  });
}

void Node::detachChild(Node* child, bool cleanup) {
  // Hooks may drop the other references; this one keeps the child valid to the end of the
  // function.
  RefPtr<Node> hold(child);
  // A node whose own exit hook removes it is already on its way out: exit it once.
  if (child->running_ && !child->exiting_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the node keeps its actions and schedules, which suits one that will be added
  // again.
  if (cleanup) child->cleanup();
  // Looked up only after the hooks, since they can change the list and invalidate an earlier
  // iterator.
  auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& n) { return n == child; });
  if (it == children_.end()) return;  // a hook already removed it
  child->parent_ = nullptr;
  child->transformChanged();
  // The parent's reference goes to the release pool: the node stays readable until frame end.
  child->retain();
  child->autorelease();
  children_.erase(it);
  Director::instance().events().markOrderDirty();
}

void Node::setLocalZOrder(int z) {
  // Setting the same z keeps the node's place; a real change makes it the newest among its new
  // equals.
  if (z == z_) return;
  z_ = z;
  if (parent_) sortIntoParent();
  else arrival_ = nextArrival();
  Director::instance().events().markOrderDirty();
}

void Node::sortIntoParent() {
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const RefPtr<Node>& n) { return n == this; });
  if (it == siblings.end()) return;
  // The parent's reference may be the only one, so the node is held between erase and insert.
  RefPtr<Node> self = *it;
  // Taken out first: its z has already changed, and the search in insertChild() needs the
  // remaining siblings in order.
  siblings.erase(it);
  parent_->insertChild(this);
}

// Looks at direct children only; among equal names the first in draw order wins.
Node* Node::child(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::childByTag(int tag) const {
  for (auto& c : children_)
    if (c->tag_ == tag) return c.get();
  return nullptr;
}

// Depth first: a match deep inside the first child is returned before a direct second child of the
// same name.
Node* Node::findDescendant(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (Node* n = c->findDescendant(name)) return n;
  }
  return nullptr;
}

Node* Node::childAt(const std::string& path) const {
  const Node* n = this;
  size_t start = 0;
  // For "a/b" the first pass takes "a" and moves start to 2, the second takes "b" and ends. A
  // missing step makes n null, which stops the walk and is returned.
  while (n && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string step = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    n = n->child(step);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(n);
}

// The search begins with the node itself, so a scene returns itself.
Scene* Node::scene() const {
  for (const Node* n = this; n; n = n->parent_)
    if (auto* s = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(s);
  return nullptr;
}

void Node::addComponent(Component* component) {
  // The node takes a reference. Several components of one type may be attached; component() finds
  // the one added first.
  if (component) components_.emplace_back(component);
}

Component* Node::component(const std::string& type) const {
  for (auto& c : components_)
    if (c->type() == type) return c.get();
  return nullptr;
}

// ---- transform ----

void Node::setPosition(Vec2 p) {
  position_ = p;
  transformChanged();
}

void Node::setAnchorPoint(Vec2 a) {
  anchor_ = a;
  transformChanged();
}

void Node::setContentSize(Size s) {
  size_ = s;
  transformChanged();
}

void Node::setScale(float sx, float sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  transformChanged();
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformChanged();
}

void Node::setPositionIsOrigin(bool on) {
  positionIsOrigin_ = on;
  transformChanged();
}

Affine Node::nodeToParentTransform() const {
  if (localDirty_) {
    Vec2 anchor = anchorPointInPoints();
    // Layers: the unscaled bottom-left sits at position; scale and rotation keep the centre.
    Vec2 origin = positionIsOrigin_ ? position_ + anchor : position_;
    // Applied right to left: anchor to the origin, scale, rotate, move into place. With anchor
    // (50, 50), position (10, 20) and scale 2, local (0, 0) goes to (-90, -80). With
    // positionIsOrigin_ it goes to (-40, -30), and the anchor stays at (60, 70) whatever the
    // scale.
    local_ = Affine::translation(origin.x, origin.y) * Affine::rotation(rotation_) *
             Affine::scaling(scaleX_, scaleY_) * Affine::translation(-anchor.x, -anchor.y);
    localDirty_ = false;
  }
  return local_;
}

Affine Node::nodeToAncestorTransform(const Node* ancestor) const {
  Affine t = nodeToParentTransform();
  // The ancestor's own transform is left out. A null ancestor, or one not on the parent chain,
  // lets the walk reach the root and gives the world transform.
  for (const Node* p = parent_; p && p != ancestor; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Affine Node::nodeToWorldTransform() const { return nodeToAncestorTransform(nullptr); }

Affine Node::worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }

Vec2 Node::toWorld(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Vec2 Node::toLocal(Vec2 world) const {
  Affine t = nodeToWorldTransform();
  // A zero scale on this node or an ancestor leaves nothing to invert; the answer is then (0, 0).
  if (!t.invertible()) return {};
  return t.inverted().apply(world);
}

// position_ is in the parent's coordinates, so the node's own scale and rotation play no part.
Vec2 Node::worldPosition() const { return parent_ ? parent_->toWorld(position_) : position_; }

Vec2 Node::touchToLocal(const Touch* touch) const { return touch ? toLocal(touch->location()) : Vec2(); }

Rect Node::boundingBox() const {
  return nodeToParentTransform().applyRect(Rect(0, 0, size_.width, size_.height));
}

// ---- look ----

uint8_t Node::displayedOpacity() const {
  if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
  // The product is computed as int and rounded down: 128 under a displayed 128 gives 16384 / 255 =
  // 64, and 255 leaves the other factor unchanged.
  return static_cast<uint8_t>(opacity_ * parent_->displayedOpacity() / 255);
}

Rgb Node::displayedColor() const {
  if (!parent_ || !parent_->cascadeColor_) return color_;
  Rgb p = parent_->displayedColor();
  return Rgb(static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
             static_cast<uint8_t>(color_.b * p.b / 255));
}

// ---- life ----

void Node::onEnter() {
  // Runs before the node counts as running, so a child added here is not entered by addChild() but
  // by the loop below.
  if (onEnterCallback_) onEnterCallback_();
  // Set before the loop: a child added by a sibling's hook misses the snapshot, and addChild()
  // enters it instead.
  running_ = true;
  paused_ = false;
  forEachChildStillAttached(this, children_, [](Node* c) { c->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
  // Set first for the same reason: addChild() then gives late children this hook too.
  transitionFinished_ = true;
  forEachChildStillAttached(this, children_, [](Node* c) { c->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
  forEachChildStillAttached(this, children_, [](Node* c) { c->onExitTransitionDidStart(); });
}

void Node::onExit() {
  if (exiting_) return;
  // The hook still sees the node running; a removal it makes must not exit it again.
  exiting_ = true;
  if (onExitCallback_) onExitCallback_();
  // Cleared before the children exit, so a child added from their hooks is not entered into a node
  // on its way out.
  running_ = false;
  transitionFinished_ = false;
  forEachChildStillAttached(this, children_, [](Node* c) { c->onExit(); });
  exiting_ = false;
}

// Covers the whole subtree, running or not, and leaves it attached. Event listeners stay; the
// destructor removes those.
void Node::cleanup() {
  Director& d = Director::instance();
  d.actions().removeAllActionsFromTarget(this);
  d.scheduler().unscheduleAll(this);
  forEachSnapshot(children_, [](Node* c) { c->cleanup(); });
}

// ---- schedules ----

void Node::scheduleUpdate(int priority) { Director::instance().scheduler().scheduleUpdate(this, priority); }
void Node::unscheduleUpdate() { Director::instance().scheduler().unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Director::instance().scheduler().isUpdateScheduled(this); }

void Node::schedule(std::function<void(float)> fn, const std::string& key) { schedule(std::move(fn), 0, key); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
  Director::instance().scheduler().schedule(this, key, std::move(fn), interval, false);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
  // Uses the same node and key as schedule(), with the delay as interval, so unschedule(key)
  // applies to both kinds.
  Director::instance().scheduler().schedule(this, key, std::move(fn), delay, true);
}

void Node::unschedule(const std::string& key) { Director::instance().scheduler().unschedule(this, key); }
bool Node::isScheduled(const std::string& key) const {
  return Director::instance().scheduler().isScheduled(this, key);
}
void Node::unscheduleAll() { Director::instance().scheduler().unscheduleAll(this); }

// ---- actions ----

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director::instance().actions().addAction(action, this);
  return action;
}

void Node::stopAction(Action* action) {
  if (action) Director::instance().actions().removeAction(action);
}
void Node::stopActionWithTag(int tag) { Director::instance().actions().removeActionByTag(tag, this); }
void Node::stopActionsWithTag(int tag) { Director::instance().actions().removeAllActionsByTag(tag, this); }
void Node::stopAllActions() { Director::instance().actions().removeAllActionsFromTarget(this); }
Action* Node::actionWithTag(int tag) const { return Director::instance().actions().actionByTag(tag, this); }
size_t Node::runningActionCount() const { return Director::instance().actions().runningActionCount(this); }

// ---- drawing ----

void Node::visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags) {
  // Hides the whole subtree, since children are reached only from here.
  if (!visible_) return;
  Affine transform = parentTransform * nodeToParentTransform();
  size_t i = 0;
  // Children at z -1, 0 and 2 give the order -1, this node, 0, 2. The index carries over to the
  // second loop, so no child is drawn twice.
  for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, transform, flags);
  draw(renderer, transform, flags);
  renderer.countNodeDrawn();
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, flags);
}

}  // namespace engine
