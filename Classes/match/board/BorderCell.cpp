/*
 * Builds a cell's outline from nine or more sprites around a middle point, chosen by which
 * neighbours are missing. setBorder stores the eight flags and calls rebuild, which throws the old
 * sprites away, lays the centre and the four sides, then asks cornerPicture for each corner. The
 * flags and getNeiborValue share one clockwise order from the top-left, so a change to one order
 * needs the same change in the other.
 */
#include "match/board/BorderCell.h"

#include <new>

namespace {

#define TEX "images/plist/tex_map/"
const char* const kCentre = TEX "borders_5.png";
const char* const kTop = TEX "borders_8.png";
const char* const kRight = TEX "borders_6.png";
const char* const kBottom = TEX "borders_2.png";
const char* const kLeft = TEX "borders_4.png";

// Corners in the order top-left, top-right, bottom-right, bottom-left.
struct Corner {
  int dx, dy;
  const char* outer;
  const char* inner;
  const char* cross;  // a corner whose diagonal neighbour exists but both sides are open
};
const Corner kCorners[4] = {
    {-1, 1, TEX "borders_7.png", TEX "interior_borders_7.png", TEX "cross_border_1.png"},
    {1, 1, TEX "borders_9.png", TEX "interior_borders_9.png", TEX "cross_border_2.png"},
    {1, -1, TEX "borders_3.png", TEX "interior_borders_3.png", nullptr},
    {-1, -1, TEX "borders_1.png", TEX "interior_borders_1.png", nullptr},
};
#undef TEX

// An offset that is no corner gives the top-left entry, so the reference is always valid.
const Corner& cornerOf(int dx, int dy) {
  for (const Corner& c : kCorners)
    if (c.dx == dx && c.dy == dy) return c;
  return kCorners[0];
}

}  // namespace

BorderCell* BorderCell::create() {
  BorderCell* cell = new (std::nothrow) BorderCell();
  if (cell && cell->init()) {
    cell->autorelease();
    return cell;
  }
  delete cell;
  return nullptr;
}

void BorderCell::setBorder(bool topLeft, bool top, bool topRight, bool right, bool bottomRight, bool bottom,
                           bool bottomLeft, bool left, bool, bool, bool) {
  const bool flags[8] = {topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left};
  for (int i = 0; i < 8; ++i) _flags[i] = flags[i] ? 1 : 0;
  rebuild();
}

int BorderCell::getNeiborValue(int dx, int dy) const {
  struct Offset {
    int dx, dy;
  };
  static const Offset kOrder[8] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
  for (int i = 0; i < 8; ++i)
    if (kOrder[i].dx == dx && kOrder[i].dy == dy) return _flags[i];
  return 0;
}

// A corner needs all three flags. With only the diagonal missing it is an inner corner; with the
// diagonal and one side missing that side's edge runs on; with one side missing but the diagonal
// present it stays empty. The two lower corners have no cross picture.
const char* BorderCell::cornerPicture(int dx, int dy, bool d, bool h, bool v) {
  const Corner& c = cornerOf(dx, dy);
  if (d && h && v) return c.outer;
  if (d && h) return dx < 0 ? kLeft : kRight;
  if (d && v) return dy > 0 ? kTop : kBottom;
  if (d) return c.inner;
  if (!h && !v) return kCentre;
  if (h && v) return c.cross ? c.cross : "";
  return "";
}

engine::Sprite* BorderCell::addPart(const char* frame, engine::Vec2 anchor, engine::Vec2 position, float sx,
                                    float sy) {
  engine::Sprite* part = engine::Sprite::createWithFrameName(frame);
  if (!part) return nullptr;
  part->setAnchorPoint(anchor);
  part->setPosition(position);
  part->setScale(sx, sy);
  addChild(part);
  return part;
}

void BorderCell::rebuild() {
  removeAllChildren();
  const bool top = getNeiborValue(0, 1), right = getNeiborValue(1, 0);
  const bool bottom = getNeiborValue(0, -1), left = getNeiborValue(-1, 0);

  addPart(kCentre, {0.5f, 0.5f}, {0, 0});
  // Edges: the open side's picture, else a strip of the centre.
  if (top)
    addPart(kTop, {0, 0}, {-20, 20});
  else
    addPart(kCentre, {0, 0}, {-20, 20}, 1, 0.75f);
  if (right)
    addPart(kRight, {0, 1}, {20, 20});
  else
    addPart(kCentre, {0, 1}, {20, 20}, 0.575f, 1);
  if (bottom)
    addPart(kBottom, {1, 1}, {20, -20});
  else
    addPart(kCentre, {1, 1}, {20, -20}, 1, 0.75f);
  if (left)
    addPart(kLeft, {1, 0}, {-20, -20});
  else
    addPart(kCentre, {1, 0}, {-20, -20}, 0.575f, 1);

  for (const Corner& c : kCorners) {
    const bool d = getNeiborValue(c.dx, c.dy);
    const bool h = getNeiborValue(c.dx, 0);
    const bool v = getNeiborValue(0, c.dy);
    // The anchor is the picture's corner nearest the centre. For the top-left, dx = -1 and dy = 1
    // give anchor (1, 0) at (-20, 20), so the picture grows up and to the left.
    const engine::Vec2 anchor((1 - c.dx) / 2.0f, (1 - c.dy) / 2.0f);
    const engine::Vec2 at(20.0f * c.dx, 20.0f * c.dy);
    const char* picture = cornerPicture(c.dx, c.dy, d, h, v);
    if (!*picture) continue;
    float sx = 1, sy = 1;
    // An edge that runs on past a closed side is shrunk to the size of the centre strip lying
    // there, 0.75 high or 0.575 wide.
    if (d && h && !v) sy = 0.75f;
    if (d && !h && v) sx = 0.575f;
    if (!d && !h && !v) sx = 0.575f, sy = 0.75f;
    addPart(picture, anchor, at, sx, sy);
    if (d && !h && !v) {
      // The inner corner's two slivers along the sides it joins.
      addPart(c.dx < 0 ? kLeft : kRight, {(1 - c.dx) / 2.0f, (1 - 5 * c.dy) / 2.0f}, at, 1, 0.5f);
      // An anchor outside 0 to 1 pushes the strip outwards. For dx = 1 it is (1 - 43/3) / 2, about
      // -6.67, which at scale 0.15 is one full picture width.
      addPart(c.dy > 0 ? kTop : kBottom, {(1 - 43 * c.dx / 3.0f) / 2.0f, (1 - c.dy) / 2.0f}, at, 0.15f, 1);
    }
  }
}
