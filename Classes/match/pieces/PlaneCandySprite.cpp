/*
 * Launches paper planes from destroyed plane pieces and carries out their hits. destroyPlane and
 * destroyBigPlane show a take-off effect and schedule hits on the neighbouring cells; when the
 * effect ends, launchFrom puts one or three flying nodes on the effect layer. flyToHitTarget then
 * picks a cell, reserves it, flies a curve to it and applies the hit, plus any line or bomb the
 * plane carries. The reserved cells are shared by all planes, so that they spread out. The layer's
 * animation count is raised for every take-off and flight and lowered at its end.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "framework/MatchConstants.h"
#include "framework/MoveActions.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "match/board/CandyList.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

// Row and column of each cell a plane is flying to, added at launch and removed on landing. A cell
// can be listed twice, since findTarget's last resort ignores reservations.
pro::List<pro::IntVec2> gReservedPlaneTargets;

namespace {

using pieces::cellExists;
using pieces::layerOf;
using pieces::numbered;
using pieces::onGrid;

// Priorities tried in turn: a plane takes the best free cell of the first one that has one.
constexpr float kThresholds[] = {2.0f, 1.9f, 1.2f, 1.1f, 1.0f, 0.1f, 0.0f};
// All four side bits together: 1 + 2 + 4 + 8.
constexpr auto kAllSides = static_cast<pro::TDirection>(15);

// Steps are in rows and columns from the plane's own cell, which is not in either list.
struct Neighbour {
  int dr, dc, side;  // side: where the neighbour's bottom layer is hit from
};
// The side faces back to the plane: the cell above is hit from below (4), the one on the left from
// its right (8).
const Neighbour kPlaneNeighbours[] = {{-1, 0, 4}, {0, -1, 8}, {1, 0, 1}, {0, 1, 2}};
// Here a neighbour is hit from every side except the outer ones. The cell above gets 2 + 4 + 8 =
// 14, all but its top; the upper left corner gets 4 + 8 = 12.
const Neighbour kBigPlaneNeighbours[] = {{-1, -1, 12}, {-1, 0, 14}, {-1, 1, 6}, {0, -1, 13},
                                         {0, 1, 7},    {1, -1, 9},  {1, 0, 11}, {1, 1, 3}};

float pictureScale() { return gMatchDefCellSize.width / 122; }

bool settled(const CandySprite* p) { return p->_state == CandyState::Appearing || p->_state == CandyState::Idle; }

std::string planeFrame(CandyColor colour) {
  return numbered("images/plist/img_candy/plane%d.png", static_cast<int>(colour));
}

// A null node or one that is not a sprite is ignored, so callers can pass the result of a child
// lookup directly.
void showPlane(engine::Node* node, CandyColor colour) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) sprite->setFrameName(planeFrame(colour));
}

bool isReserved(const Cell* cell) { return gReservedPlaneTargets.contains({cell->row, cell->column}); }

// Only one entry goes, so a second plane heading for the same cell keeps its reservation.
void unreserve(const pro::IntVec2& pos) {
  for (int i = 0; i < gReservedPlaneTargets.size(); ++i)
    if (gReservedPlaneTargets[i] == pos) {
      gReservedPlaneTargets.removeAt(i);
      return;
    }
}

void hitNeighbours(IMatchBoard* board, int row, int column, const Neighbour* list, int count, float delay, int uid,
                   bool onTile) {
  // The piece and the cell are hit separately, so a cell without a piece still takes its hit.
  for (int i = 0; i < count; ++i) {
    const int r = row + list[i].dr, c = column + list[i].dc;
    if (!onGrid(r, c)) continue;
    if (CandySprite* piece = board->getCandy(r, c))
      piece->destroyDelay(delay, uid, ExplosionReason::Plane, PlaneCandySprite::kHitScore, onTile, kAllSides,
                          CandyColor::None, pro::TDirection::None);
    if (cellExists(board, r, c)) board->getCell(r, c)->destroyDelay(delay, uid, onTile, list[i].side);
  }
}

// A random cell of the list that no plane is heading for, taken out of the first n as it is
// tried; null when all n are reserved.
Cell* pickFree(pro::List<Cell*>& cells, int n) {
  // Needs n to be at most the list's size. Reserved cells leave the caller's list for good: with n
  // = 3 and index 1 reserved, the list loses that cell and the draw goes on among the first 2.
  while (n > 0) {
    const int i = pro::Math::random(n);
    Cell* cell = cells[i];
    if (!isReserved(cell)) return cell;
    cells.removeAt(i);
    --n;
  }
  return nullptr;
}

// Off the effect layer and back to its pool (a bare stand-in is released).
void putAway(engine::Node* plane) {
  // This reference carries the node through the removal from its parent; it then passes to the
  // pool or is released, so the caller must not use the plane afterwards.
  plane->retain();
  plane->removeFromParent();
  SpawnManager* spawn = SpawnManager::peekInstance();
  if (spawn && plane->tag() == static_cast<int>(EffectType::PlaneFlying))
    spawn->returnEffect(plane);
  else
    plane->release();
}

// A flying plane placed where the take-off effect's child stands (with its rotation), or at
// fallback without one, and launched.
void launchFrom(engine::Node* effect, const char* child, engine::Vec2 fallback, CandyColor colour,
                IMatchBoard* board, CandyFunction carried, bool onTile) {
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return;
  engine::Vec2 at = fallback;
  float rotation = 0;
  // The child's position is relative to the effect, so it is scaled and added: an effect at (100,
  // 200) with scale 0.5 and a child at (40, -20) give (120, 190).
  if (engine::Node* node = effect ? effect->child(child) : nullptr) {
    at = effect->position() +
         engine::Vec2(node->position().x * effect->scaleX(), node->position().y * effect->scaleY());
    rotation = node->rotation();
  }
  engine::Node* plane = PlaneCandySprite::prepareFlyingPlane(carried, false, colour);
  layer->showEffect(plane, at, rotation, pictureScale(), nullptr, 0);
  // The effect layer holds it while it flies; the landing hands a reference back.
  plane->release();
  // A fresh uid makes the landing a hit of its own, apart from the one that destroyed the plane
  // piece. The node must already be placed and turned, because the flight path starts from its
  // position and rotation.
  PlaneCandySprite::flyToHitTarget(plane, board, CandyList::generateUid(), carried, onTile);
}

}  // namespace

void PlaneCandySprite::updateImage() {
  CandySprite::updateImage();
  engine::Node* image = getImage();
  if (image) showPlane(image->childAt("body/body"), _kind.color);
}

float PlaneCandySprite::destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                          CandyColor) {
  // An absorbed plane launches nothing and takes no time. In the default case the function itself
  // is the cargo that goes off on landing.
  switch (_function) {
    case CandyFunction::Absorbed: return 0;
    case CandyFunction::BigPlane:
      return destroyBigPlane(_row, _column, _board, uid, reason, countsForTarget, onTile, getCandyColor());
    default:
      return destroyPlane(_row, _column, _board, _function, uid, reason, countsForTarget, onTile, getCandyColor());
  }
}

// Static and given its cell and colour as arguments, so it needs no plane piece. Without a play
// layer nothing is shown or hit and only the time is returned.
float PlaneCandySprite::destroyPlane(int row, int column, IMatchBoard* board, CandyFunction carried, int uid,
                                     ExplosionReason, bool, bool onTile, CandyColor colour) {
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return kTakeOffTime;
  layer->addAnimationCount(1);
  pro::SoundManager::playEffectSound(pro::SoundId::BreakBlock);
  const engine::Vec2 at = board->getCellPos(row, column);
  // The flight raises the animation count inside launchFrom before the take-off lowers its own
  // share, so the count does not touch zero between the two.
  auto takeOff = [board, layer, at, colour, carried, onTile](engine::Node* effect) {
    launchFrom(effect, "plane_flying1", at, colour, board, carried, onTile);
    layer->addAnimationCount(-1);
  };
  // File numbers start one below the colour's value: value 2 uses explode_plane_1. If the effect
  // cannot be shown, the plane starts at once from the cell's centre.
  if (!layer->showEffect(numbered("effect/explode_plane_%d.csb", static_cast<int>(colour) - 1), "plane_flying1", at,
                         0, pictureScale(), takeOff, 0))
    takeOff(nullptr);
  hitNeighbours(board, row, column, kPlaneNeighbours, 4, kTakeOffTime, uid, onTile);
  return kTakeOffTime;
}

float PlaneCandySprite::destroyBigPlane(int row, int column, IMatchBoard* board, int uid, ExplosionReason, bool,
                                        bool onTile, CandyColor colour) {
  IMatchPlayLayer* layer = layerOf(board);
  if (!layer) return kBigTakeOffTime;
  layer->addAnimationCount(1);
  pro::SoundManager::playEffectSound(pro::SoundId::BreakLine);
  const engine::Vec2 at = board->getCellPos(row, column);
  auto takeOff = [board, layer, at, colour, onTile](engine::Node* effect) {
    // The planes are launched one after another, so the first has reserved its target before the
    // second looks for one. They carry Normal, which adds nothing on landing.
    for (int i = 1; i <= 3; ++i)
      launchFrom(effect, numbered("plane_flying%d", i).c_str(), at, colour, board, CandyFunction::Normal, onTile);
    layer->addAnimationCount(-1);
  };
  engine::Node* effect = layer->showEffect(kBigFile, nullptr, at, 0, pictureScale(), takeOff, 0);
  // This one file serves all colours, so the body, the waiting planes and the flying ones are
  // recoloured here.
  if (effect) {
    showPlane(effect->child("body"), colour);
    for (int i = 1; i <= 3; ++i) {
      showPlane(effect->child(numbered("plane%d", i)), colour);
      showPlane(effect->child(numbered("plane_flying%d", i)), colour);
    }
  } else {
    takeOff(nullptr);
  }
  hitNeighbours(board, row, column, kBigPlaneNeighbours, 8, kBigTakeOffTime, uid, onTile);
  return kBigTakeOffTime;
}

// The caller owns one reference to the result and must release it once a parent holds the node.
// The first two arguments have no effect.
engine::Node* PlaneCandySprite::prepareFlyingPlane(CandyFunction, bool, CandyColor colour) {
  SpawnManager* spawn = SpawnManager::peekInstance();
  engine::Node* plane = spawn ? spawn->spawnEffect(EffectType::PlaneFlying, CandyColor::None) : nullptr;
  if (!plane) {
    // Without the pooled file the plane still flies and lands, unseen.
    plane = engine::Node::create();
    // Matches the reference that comes with a pooled plane, so callers release both alike.
    plane->retain();
  }
  // A pooled node may still be turned or hidden from its last flight.
  plane->setRotation(0);
  plane->setOpacity(255);
  plane->setVisible(true);
  showPlane(plane->child("body"), colour);
  return plane;
}

Cell* PlaneCandySprite::findTarget(IMatchBoard* board, bool onTile) {
  pro::List<Cell*> cells;
  board->findTargets(cells, onTile);
  const int count = cells.size();
  // Highest score first, so the cells that reach a threshold are always the first n of the list.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (cells[i]->_targetScore < cells[j]->_targetScore) std::swap(cells[i], cells[j]);
  // With scores 2.5, 1.9, 1.9 and 0.5, the first round offers only the 2.5 cell. If that is
  // reserved it drops out, and the 1.9 round draws between the next two. Cells scored below zero
  // are not considered here.
  for (float threshold : kThresholds) {
    int n = 0;
    while (n < cells.size() && cells[n]->_targetScore >= threshold) ++n;
    if (Cell* cell = pickFree(cells, n)) return cell;
  }
  // Nothing scored is free: any settled explodable piece no plane is heading for.
  pro::List<Cell*> alive;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      CandySprite* p = cellExists(board, r, c) ? board->getCandy(r, c) : nullptr;
      if (p && !p->isDead() && p->isExplodable() && settled(p)) alive.add(board->getCell(r, c));
    }
  if (Cell* cell = pickFree(alive, alive.size())) return cell;
  // Then any cell a hit can reach, reserved or not.
  pro::List<Cell*> any;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      if (!cellExists(board, r, c)) continue;
      CandySprite* p = board->getCandy(r, c);
      // A cell without a piece qualifies too, so null comes back only when no existing cell is
      // empty or has an explodable piece.
      if (!p || p->isExplodable()) any.add(board->getCell(r, c));
    }
  return any.empty() ? nullptr : any[pro::Math::random(any.size())];
}

void PlaneCandySprite::flyToHitTarget(engine::Node* plane, IMatchBoard* board, int uid, CandyFunction carried,
                                      bool onTile) {
  IMatchPlayLayer* layer = layerOf(board);
  // Without a layer there is no target either, so the check below covers both cases.
  Cell* target = layer ? findTarget(board, onTile) : nullptr;
  if (!target) {
    // Nowhere a hit could land: the plane is dropped and the level goes on.
    putAway(plane);
    return;
  }
  // The landing works with this copy of the position and looks the piece up again then, because
  // the board can change during the flight.
  const pro::IntVec2 pos{target->row, target->column};
  // Reserved before the flight starts, so planes launched meanwhile choose other cells while they
  // can.
  gReservedPlaneTargets.add(pos);
  layer->addAnimationCount(1);
  pro::SoundManager::playEffectSound(pro::SoundId::PaperPlaneFly);
  const engine::Vec2 end = board->getCellPos(pos.x, pos.y);
  // Everything is captured by value because this runs long after the function has returned. The
  // hits come first, then the reservation and the count are given up, and the plane goes last.
  auto land = [plane, board, layer, uid, carried, onTile, pos, end] {
    pro::SoundManager::playEffectSound(pro::SoundId::PaperPlaneHit);
    layer->showEffect(kLandingFile, nullptr, end, 0, pictureScale(), nullptr, 0);
    CandyColor lineColour = CandyColor::Green;
    if (CandySprite* piece = board->getCandy(pos.x, pos.y)) {
      // Read before the piece is destroyed. The line or bomb takes the colour of the piece it
      // lands on, or green when there is no piece or it has no colour.
      if (piece->getCandyColor() != CandyColor::None) lineColour = piece->getCandyColor();
      // A piece still moving or already going is spared.
      if (settled(piece))
        piece->destroy(uid, ExplosionReason::Plane, kHitScore, onTile, kAllSides, CandyColor::None,
                       pro::TDirection::None);
    }
    // The bottom layer is hit even when the piece above was spared or the cell is empty.
    if (cellExists(board, pos.x, pos.y)) board->getCell(pos.x, pos.y)->destroyBottom(uid, onTile);
    switch (carried) {
      case CandyFunction::Horizontal:
        HorizontalCandySprite::destroyHorizontally(pos.x, pos.y, lineColour, board, uid, ExplosionReason::Plane,
                                                   true, onTile, true);
        break;
      case CandyFunction::Vertical:
        VerticalCandySprite::destroyVertically(pos.x, pos.y, lineColour, board, uid, ExplosionReason::Plane, true,
                                               onTile, true);
        break;
      case CandyFunction::Bomb:
        BombCandySprite::destroyBomb(pos.x, pos.y, ExplosionReason::Plane, lineColour, board, uid,
                                     ExplosionReason::Plane, true, onTile);
        break;
      default: break;
    }
    // Held until all hits are done, so a plane launched by one of them still avoids this cell.
    unreserve(pos);
    layer->addAnimationCount(-1);
    // Must stay last, as this code runs inside the plane's own action and the node may be back in
    // the pool or freed afterwards.
    putAway(plane);
  };
  plane->runAction(engine::Sequence::create(makeFlyAnimation(plane, end, board), engine::Call::create(land)));
}

engine::FiniteTimeAction* PlaneCandySprite::makeFlyAnimation(engine::Node* plane, engine::Vec2 target,
                                                             IMatchBoard* board) {
  IMatchPlayLayer* layer = layerOf(board);
  const float c = layer ? layer->getCellSize().width : gMatchDefCellSize.width;
  const engine::Vec2 from = plane->position();
  const float d = from.distance(target);
  const float rotation = plane->rotation();
  // The angle from the current heading to the target, brought into -180 to 180 so that its sign
  // tells the shorter way round: heading 170 and target -170 give -340, which becomes 20.
  float turn = pro::Math::getRotation(from, target) - rotation;
  while (turn > 180) turn -= 360;
  while (turn <= -180) turn += 360;
  float e, h;
  // The curve's strength depends on the distance in cells: with cells 80 wide, below 200 is a
  // short flight and above 520 a long one. The random factors keep planes on similar routes from
  // flying the same path.
  if (d < 2.5f * c) {
    e = pro::Math::random(3.0f, 4.0f);
    h = pro::Math::random(3.0f, 4.0f);
  } else if (d > 6.5f * c) {
    e = pro::Math::random(2.0f, 3.0f);
    h = pro::Math::random(3.0f, 5.0f);
  } else {
    e = pro::Math::random(2.0f, 4.0f);
    h = pro::Math::random(2.0f, 4.0f);
  }
  engine::BezierConfig path;
  // The first control point lies straight ahead, so the plane leaves in the direction it is
  // facing. The second lies beside the target, a quarter turn from that heading towards the side
  // of the turn.
  path.control1 = from + pro::Math::getVector(rotation) * (c * e);
  path.control2 = target + pro::Math::getVector(turn > 0 ? rotation + 90 : rotation - 90) * (c * h);
  path.end = target;
  // Grows with the distance but stays between 1 and 2 s: up to about 8.5 cells takes 1 s, 13.6
  // cells about 1.6 s, and 17 or more 2 s.
  const float duration = std::min(2.0f, std::max(1.0f, 1.6f * d / c / 13.601471f));
  return pro::BezierToEx::create(duration, path);
}
