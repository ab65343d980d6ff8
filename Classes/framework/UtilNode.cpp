// Node-space helpers of pro::Util, kept apart from the text and calendar helpers.
#include "engine/scene/Node.h"
#include "framework/Util.h"

namespace pro {

using engine::Node;
using engine::Size;
using engine::Vec2;

Vec2 Util::getWorldPosition(const Node* node) {
  if (!node) return {};
  // A position is given in the parent's space, so the parent converts it; a root's position
  // already counts as world space.
  return node->parent() ? node->parent()->toWorld(node->position()) : node->position();
}

Vec2 Util::getWorldPosition(const Node* node, Vec2 point) {
  return node ? node->toWorld(point) : point;
}

Vec2 Util::getLocalPosition(const Node* node, Vec2 worldPoint) {
  return node ? node->toLocal(worldPoint) : worldPoint;
}

Vec2 Util::convertToParentSpace(const Node* node, const Node* ancestor) {
  if (!node) return {};
  // The anchor in points lies in the node's own space, which is what the overload below expects.
  return convertToParentSpace(node, node->anchorPointInPoints(), ancestor);
}

Vec2 Util::convertToParentSpace(const Node* node, Vec2 point, const Node* ancestor) {
  // The node's own space needs no transform when it is the ancestor itself.
  if (!node || node == ancestor) return point;
  return node->nodeToAncestorTransform(ancestor).apply(point);
}

bool Util::getWorldVisible(const Node* node) {
  if (!node) return false;
  // One hidden ancestor is enough to hide the node, so the walk goes up to the root.
  for (const Node* n = node; n; n = n->parent())
    if (!n->isVisible()) return false;
  return true;
}

Vec2 Util::getWorldScale(const Node* node) {
  // A null node leaves (1, 1), which setScaleForWorldSize relies on for a node without a parent.
  Vec2 s(1, 1);
  for (const Node* n = node; n; n = n->parent()) {
    s.x *= n->scaleX();
    s.y *= n->scaleY();
  }
  return s;
}

Vec2 Util::getLocalScale(const Node* node, Vec2 v) {
  Vec2 s = getWorldScale(node);
  // An axis whose world scale is 0 gives 0 instead of a division by zero.
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0};
}

Size Util::getRealSize(const Node* node) {
  if (!node) return {};
  Size c = node->contentSize();
  return {c.width * node->scaleX(), c.height * node->scaleY()};
}

Size Util::getRealWorldSize(const Node* node) {
  if (!node) return {};
  Size c = node->contentSize();
  Vec2 s = getWorldScale(node);
  return {c.width * s.x, c.height * s.y};
}

void Util::setScaleForSize(Node* node, Size size) {
  if (!node) return;
  Size c = node->contentSize();
  float sx = c.width != 0 ? size.width / c.width : node->scaleX();
  float sy = c.height != 0 ? size.height / c.height : node->scaleY();
  node->setScale(sx, sy);
}

void Util::setScaleForWorldSize(Node* node, Size size) {
  if (!node) return;
  Size c = node->contentSize();
  // The parent's world scale is taken because the node's own scale is about to be replaced. With
  // content width 100, a parent scale of 2 and a wanted width of 300, the new scale is 300 / 100 /
  // 2 = 1.5.
  Vec2 p = getWorldScale(node->parent());
  float sx = c.width != 0 && p.x != 0 ? size.width / c.width / p.x : node->scaleX();
  float sy = c.height != 0 && p.y != 0 ? size.height / c.height / p.y : node->scaleY();
  node->setScale(sx, sy);
}

void Util::swapPosition(Node* a, Node* b) {
  if (!a || !b) return;
  Vec2 pa = a->position();
  // Each position stays in its own parent's space, so the nodes trade places on screen only when
  // they share a parent.
  a->setPosition(b->position());
  b->setPosition(pa);
}

void Util::movePosition(Node* node, Vec2 delta) {
  if (node) node->setPosition(node->position() + delta);
}

bool Util::changeParent(Node* node, Node* newParent, bool keepPosition, bool keepScale) {
  // Moving a node below its own descendant would close a loop in the tree, and the upward walks
  // here would not end.
  if (!node || !newParent || node == newParent || containsChild(node, newParent)) return false;
  engine::RefPtr<Node> hold(node);  // the old parent's reference goes away in the move
  // World position and scale depend on the old ancestors, so both are read before the node is
  // detached.
  Vec2 worldPos = getWorldPosition(node);
  Vec2 worldScale = getWorldScale(node);
  if (node->parent()) node->removeFromParent(false);
  newParent->addChild(node, node->localZOrder());
  if (keepPosition) node->setPosition(newParent->toLocal(worldPos));
  if (keepScale) {
    Vec2 p = getWorldScale(newParent);
    // Dividing by the new parent's world scale keeps the size on screen: world scale 2 under a
    // parent at 4 becomes 0.5.
    node->setScale(p.x != 0 ? worldScale.x / p.x : node->scaleX(),
                   p.y != 0 ? worldScale.y / p.y : node->scaleY());
  }
  return true;
}

Node* Util::getChildByName(const Node* node, const std::string& name) {
  if (!node) return nullptr;
  for (auto& c : node->children())
    if (c->name() == name) return c.get();
  // Subtrees are searched only after all direct children have failed, so a near match wins over a
  // deeper one in an earlier sibling.
  for (auto& c : node->children())
    if (Node* found = getChildByName(c.get(), name)) return found;
  return nullptr;
}

int Util::getAllChildrenByName(const Node* node, const std::string& name, List<Node*>& out) {
  if (!node) return 0;
  int added = 0;
  for (auto& c : node->children()) {
    if (c->name() == name) {
      out.add(c.get());
      ++added;
    }
    // A child that matched is searched as well, so nested nodes of the same name are all found.
    added += getAllChildrenByName(c.get(), name, out);
  }
  return added;
}

bool Util::containsChild(const Node* node, const Node* descendant) {
  if (!node) return false;
  // Climbing from the descendant costs its depth, not the size of the subtree.
  for (const Node* n = descendant; n; n = n->parent())
    if (n == node) return true;
  return false;
}

int Util::reorderAllChildren(Node* node, int start) {
  // Only a start of 0 or more resets the shared counter; the recursive calls pass -1 to go on
  // counting from it.
  if (start >= 0) s_reorderCount = start;
  if (!node) return s_reorderCount;
  // children() is kept in draw order, so negative z comes first.
  const auto& kids = node->children();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->localZOrder() < 0; ++i) reorderAllChildren(kids[i].get(), -1);
  // The node takes its number between the two groups: from start 0, with children at z -1 and z 0,
  // the tags are 0 for the first child, 1 for the node and 2 for the second child.
  node->setTag(s_reorderCount++);
  for (; i < kids.size(); ++i) reorderAllChildren(kids[i].get(), -1);
  return s_reorderCount;
}

}  // namespace pro
