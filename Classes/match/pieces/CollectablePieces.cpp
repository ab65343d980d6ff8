/*
 * Turns hits on container pieces into collectables that fly to a level target, and moves mice
 * between their boxes. A hit arrives in destroyByFunction, which answers kSurvives when the piece
 * stays or a delay when it goes. Key bags and pencil boxes pass a kind and a world point to
 * releaseCollectable. A mouse is handed over instead: the hit box calls move, which reserves a box
 * through _incoming, and attachToBox then enters that box or gives the mouse up as caught. State
 * is reset in initWithKind, while work that needs the board or the play layer waits for
 * onEnterBoard.
 */
#include "match/pieces/CollectablePieces.h"

#include "engine/actions/Actions.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/pieces/PieceHelpers.h"
#include "match/pieces/SpawnManager.h"

using namespace pieces;
using pro::SoundId;
using pro::SoundManager;

namespace {

// A node's position is in its parent's space, so the parent does the conversion; a node without a
// parent already has its position in the outermost space.
engine::Vec2 worldOf(const engine::Node* node) {
  return node->parent() ? node->parent()->toWorld(node->position()) : node->position();
}

engine::Node* pictureChild(const CandySprite* piece, const std::string& name) {
  return piece->getImage() ? pro::Util::getChildByName(piece->getImage(), name) : nullptr;
}

}  // namespace

bool pieces::releaseCollectable(CandySprite* source, const CandyKind& kind, engine::Vec2 world) {
  IMatchBoard* board = source->getBoard();
  Level* level = board ? board->getLevel() : nullptr;
  IMatchPlayLayer* layer = layerOf(board);
  // The target is looked up by type with the colour left out, so a pencil of one colour counts for
  // a pencil target. Asking before the spawn means an unneeded piece is never created.
  if (!level || !layer || level->getAcceptableTarget(CandyKind(kind.type, CandyColor::None), true) < 0) return false;
  CandySprite* piece = SpawnManager::getInstance()->spawnCandySprite(kind, board);
  if (!piece) return false;
  const pro::IntVec2 cell = source->getPos();
  layer->addChildCandy(cell.x, cell.y, piece, board);
  // It belongs to no cell: the removal below touches no grid slot.
  piece->_row = piece->_column = -1;
  // The conversion needs the parent, so it can only follow addChildCandy; the flight then starts
  // at the given point and not at the cell's centre.
  if (piece->parent()) piece->setPosition(piece->parent()->toLocal(world));
  piece->destroyImmediately(false, false);
  return true;
}

// ---- drop and fireplace ----

namespace {

void toggleThenIdle(CandySprite* piece) {
  piece->playAnim("toggle", false, [piece] { piece->playAnim("normal", true); });
}

}  // namespace

void DropCandySprite::updateShow() { toggleThenIdle(this); }

bool FireplaceCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // The flame is a child that destroyByFunction adds under the name "icon", and it stays attached
  // when the piece is used again.
  CandySprite::initWithKind(kind, board);
  // A pooled fireplace hides the flame it flew with.
  if (engine::Node* flame = pro::Util::getChildByName(this, "icon")) flame->setVisible(false);
  return true;
}

void FireplaceCandySprite::updateShow() { toggleThenIdle(this); }

float FireplaceCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  playAnim("fire", true);
  SoundManager::playEffectSound(SoundId::BreakTorch);
  // The flame takes over the picture's z-order, so it is drawn at the same depth as the picture it
  // replaces.
  const int z = _image ? _image->localZOrder() : 0;
  if (_image) _image->setVisible(false);
  engine::Node* flame = pro::Util::getChildByName(this, "icon");
  if (!flame) {
    flame = engine::Sprite::createWithFrameName(kFlameFrame);
    flame->setName("icon");
    addChild(flame, z);
  }
  // A flame left from an earlier use was hidden by initWithKind, so it must be shown again here.
  flame->setVisible(true);
  return kBaseRemovalDelay;
}

// ---- key bag and compass ----

float KeybagCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  // The result is ignored on purpose of the flow: sound and animation play for every hit, whether
  // or not a target still needs a key.
  pieces::releaseCollectable(this, CandyKind(CandyType::Key, CandyColor::None), worldOf(this));
  SoundManager::playEffectSound(SoundId::BreakKeyBag);
  playAnim("explode", false);
  return kSurvives;
}

void CompassCandySprite::destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                                 CandyColor colour, pro::TDirection side) {
  // Off the grid or without a board there is no cover list, and the compass is then handled like a
  // bare one.
  pro::List<CandySprite*>* covers = _board && onGrid(_row, _column) ? _board->getCoverList(_row, _column) : nullptr;
  if (!covers || covers->empty()) {
    // Bare, it is never hit: it comes out only by breaking the covers over it.
    processDelayedDestroy();
    return;
  }
  // The hit goes to the top cover first, and the same list is read again afterwards. With two
  // covers the first one's removal leaves the list non-empty and the compass stays; the hit that
  // empties the list also takes the compass out.
  destroyTop(uid, reason, score);
  if (covers->empty())
    CandySprite::destroy(uid, reason, score, onTile, pro::TDirection::None, CandyColor::None, pro::TDirection::None);
}

// ---- pencil box ----

bool PencilboxCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _pencilsLeft = kPencils;
  for (int i = 0; i < kPencils; ++i) {
    // Each slot's colour is a 4-bit field of extra, lowest first: 0x0321 gives slots 0 to 3 the
    // values 1, 2, 3 and 0. The unsigned cast keeps the shift free of sign bits. Values beyond the
    // colour range become None, which onEnterBoard replaces with a random colour.
    _colours[i] = static_cast<CandyColor>((static_cast<uint32_t>(_kind.extra) >> (4 * i)) & 0xFu);
    if (static_cast<int>(_colours[i]) >= kCandyColorCount) _colours[i] = CandyColor::None;
    _pencils[i] = pictureChild(this, std::to_string(i + 1));
    if (_pencils[i]) _pencils[i]->setVisible(true);
  }
  return true;
}

void PencilboxCandySprite::onEnterBoard(IMatchBoard* board) {
  CandySprite::onEnterBoard(board);
  Level* level = board ? board->getLevel() : nullptr;
  for (int i = 0; i < kPencils; ++i) {
    // The random colour comes from the level, so it cannot be chosen in initWithKind when the
    // level may not be reachable yet; the picture is set afterwards because it depends on the
    // final colour.
    if (_colours[i] == CandyColor::None && level) _colours[i] = level->getRandomColor(CandyColor::None, CandyColor::None);
    if (auto* sprite = dynamic_cast<engine::Sprite*>(_pencils[i]))
      sprite->setFrameName(getCandySpriteFrameName(CandyKind(CandyType::Pencil, _colours[i])));
  }
}

bool PencilboxCandySprite::hasColor(CandyColor colour) const {
  for (CandyColor c : _colours)
    if (c == colour) return true;
  return false;
}

int PencilboxCandySprite::getIndex(CandyColor colour) const {
  if (_pencilsLeft <= 0) return -1;
  if (colour != CandyColor::None) {
    for (int i = 0; i < kPencils; ++i)
      if (_colours[i] == colour) return i;
    return -1;
  }
  // Draws a number among the remaining pencils and counts it down over filled slots only, as &&
  // skips the decrement for empty ones. With slots 1 and 3 filled and r = 1, slot 1 lowers r to 0
  // and slot 3 is returned. This relies on _pencilsLeft matching the number of filled slots.
  int r = pro::Math::random(_pencilsLeft);
  for (int i = 0; i < kPencils; ++i)
    if (_colours[i] != CandyColor::None && r-- == 0) return i;
  return -1;
}

float PencilboxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor colour) {
  if (_pencilsLeft <= 0) return kSurvives;
  playAnim("hit", false);
  const int slot = getIndex(colour);
  if (slot < 0) return kSurvives;
  const CandyColor pencil = _colours[slot];
  IMatchBoard* board = _board;
  // The flying count is held from the hit until the pencil has been released, covering the time in
  // which it exists only as a pending action.
  if (board) board->addFlyingCount(1);
  // The pencil leaves at the end of "hit"; the box stays for good, so its action runs.
  runAction(engine::Sequence::create(engine::Delay::create(getAnimLength("hit")),
                                     engine::Call::create([this, board, slot, pencil] {
                                       engine::Node* node = _pencils[slot];
                                       const engine::Vec2 from = node ? worldOf(node) : worldOf(this);
                                       if (node) node->setVisible(false);
                                       pieces::releaseCollectable(this, CandyKind(CandyType::Pencil, pencil), from);
                                       if (board) board->addFlyingCount(-1);
                                     })));
  // The slot is emptied now and not in the delayed call, so a second hit during the animation
  // picks another pencil and neighbours of this colour stop matching. The call therefore works on
  // its own copy of the colour.
  _colours[slot] = CandyColor::None;
  --_pencilsLeft;
  return kSurvives;
}

// ---- mouse box and mouse ----

bool MouseboxCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  // The last digit of variant is the number of layers, and a value above 10 adds a mouse: 13 means
  // three layers with a mouse inside, 3 the same box empty.
  _layersLeft = _kind.variant % 10;
  _incoming = nullptr;
  _mouse = nullptr;
  for (int i = 0; i < kLayerNodes; ++i) _layers[i] = pictureChild(this, numbered("layer%d", i + 1));
  showLayers();
  if (_kind.variant > 10)
    if (CandySprite* mouse = SpawnManager::getInstance()->spawnCandySprite(
            CandyKind(CandyType::Mouse, CandyColor::None), board)) {
      mouse->setVisible(false);
      mouse->_row = -1;
      // The box holds the mouse until a layer takes it over.
      _mouse = static_cast<MouseCandySprite*>(mouse);
      // Only after _mouse holds its own reference may the one from the spawn be given up.
      mouse->release();
    }
  return true;
}

void MouseboxCandySprite::showLayers() {
  // Nodes are numbered from 1 at the bottom, so two layers left show nodes 1 and 2 and hide 3 and
  // 4.
  for (int i = 0; i < kLayerNodes; ++i)
    if (_layers[i]) _layers[i]->setVisible(i + 1 <= _layersLeft);
}

void MouseboxCandySprite::onEnterBoard(IMatchBoard* board) {
  CandySprite::onEnterBoard(board);
  IMatchPlayLayer* layer = layerOf(board);
  MouseCandySprite* mouse = _mouse.get();
  if (!mouse || !layer) {
    if (engine::Node* body = pictureChild(this, "mouse_body")) body->setVisible(false);
    return;
  }
  // The mouse moves to the play layer without cleanup, as it must later run across cells outside
  // its box. Its row and column are reset after addChildCandy, so it claims no cell while the box
  // stands there.
  mouse->removeFromParent(false);
  layer->addChildCandy(_row, _column, mouse, board);
  mouse->_row = mouse->_column = -1;
  mouse->setPosition(position());
  mouse->setRotation(rotation());
  mouse->setScale(scaleX(), scaleY());
  enterMouse(mouse, pro::Direction::None);
}

void MouseboxCandySprite::enterMouse(MouseCandySprite* mouse, pro::Direction direction) {
  _mouse = mouse;
  if (engine::Node* body = pictureChild(this, "mouse_body")) body->setVisible(true);
  playAnim(direction == pro::Direction::Left || direction == pro::Direction::Down ? "enter2" : "enter1", false);
}

void MouseboxCandySprite::exitMouse() {
  _mouse = nullptr;
  if (engine::Node* body = pictureChild(this, "mouse_body")) body->setVisible(false);
}

bool MouseboxCandySprite::canShelter() const {
  // The _incoming test keeps two mice that run at the same time from choosing the same box.
  return _state != CandyState::Destroying && !_dead && !_mouse && !_incoming;
}

float MouseboxCandySprite::destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) {
  SoundManager::playEffectSound(SoundId::ObstacleBoxDecrease);
  // The animation is named after the layer being lost, so the name is built before the count
  // drops: with three layers left, "off3" plays and _layers[2] is hidden at its end.
  const std::string off = numbered("off%d", _layersLeft);
  const float length = getAnimLength(off);
  if (_layersLeft > 0) {
    const int top = _layersLeft--;
    engine::Node* layerNode = _layers[top - 1];
    playAnim(off, false, [layerNode] {
      if (layerNode) layerNode->setVisible(false);
    });
  } else {
    playAnim(off, false);
  }
  if (MouseCandySprite* mouse = _mouse.get()) {
    engine::RefPtr<MouseCandySprite> keep(mouse);
    mouse->_from = getPos();
    // _mouse is cleared only after move, because move also considers this box and canShelter must
    // reject it as occupied. The local reference keeps the mouse alive once the box lets go.
    mouse->move();
    _mouse = nullptr;
    // The exit runs after 0.3 seconds, before the 0.4 second run ends. A mouse that comes back to
    // this box is therefore entered after the exit and not wiped out by it.
    runAction(engine::Sequence::create(engine::Delay::create(kExitDelay), engine::Call::create([this] { exitMouse(); })));
  }
  if (_layersLeft > 0) return kSurvives;
  if (IMatchPlayLayer* layer = layerOf(_board)) layer->showEffect(kCaughtFile, nullptr, position(), 0, kCaughtScale, nullptr, 0);
  return length;
}

namespace {

// Gives null for cells off the grid and for any other piece, so move can probe all neighbours
// without its own edge checks.
MouseboxCandySprite* boxAt(IMatchBoard* board, pro::IntVec2 at) {
  return board && onGrid(at.x, at.y) ? dynamic_cast<MouseboxCandySprite*>(board->getCandy(at.x, at.y)) : nullptr;
}

// The vector's x is the row and its y the column, so Up is one row less.
pro::IntVec2 step(pro::Direction direction) {
  switch (direction) {
    case pro::Direction::Up: return {-1, 0};
    case pro::Direction::Left: return {0, -1};
    case pro::Direction::Down: return {1, 0};
    case pro::Direction::Right: return {0, 1};
    default: return {0, 0};
  }
}

const char* runAnimation(pro::Direction direction) {
  switch (direction) {
    case pro::Direction::Left: return "move_left";
    case pro::Direction::Down: return "move_bottom";
    case pro::Direction::Right: return "move_right";
    default: return "move_top";
  }
}

}  // namespace

void MouseCandySprite::move() {
  IMatchBoard* board = _board;
  IMatchPlayLayer* layer = layerOf(board);
  if (!board || !layer) return;
  SoundManager::playEffectSound(SoundId::ObstacleMouseMove);
  static const pro::Direction kOrder[] = {pro::Direction::Up, pro::Direction::Left, pro::Direction::Down,
                                          pro::Direction::Right, pro::Direction::None};
  pro::List<pro::Direction> candidates;
  // None is tried last and stands for the mouse's own cell, which counts only if its box can
  // shelter it.
  for (pro::Direction d : kOrder) {
    const pro::IntVec2 s = step(d);
    MouseboxCandySprite* box = boxAt(board, {_from.x + s.x, _from.y + s.y});
    if (box && box->canShelter()) candidates.add(d);
  }
  _direction = candidates.empty() ? pro::Direction::None : candidates[pro::Math::random(candidates.size())];
  const pro::IntVec2 s = step(_direction);
  _to = {_from.x + s.x, _from.y + s.y};
  // The reservation is made even when no candidate was found: _to is then the start cell, and its
  // own box awaits the mouse.
  if (MouseboxCandySprite* box = boxAt(board, _to)) box->_incoming = this;
  layer->addAnimationCount(1);
  stopAllActions();
  setPosition(board->getCellPos(_from.x, _from.y));
  setLocalZOrder(-1);
  playAnim(runAnimation(_direction), true);
  engine::FiniteTimeAction* run;
  // A mouse with nowhere to go waits as long as a run takes and appears only at the end, when
  // attachToBox decides whether it is hidden again or caught.
  if (_direction == pro::Direction::None) {
    run = engine::Sequence::create(engine::Delay::create(kRunTime), engine::Show::create());
  } else {
    const engine::Size cell = layer->getCellSize();
    run = engine::Spawn::create(
        engine::Sequence::create(engine::Delay::create(kShowDelay), engine::Show::create()),
        engine::MoveBy::create(kRunTime, engine::Vec2(cell.width * s.y, -cell.height * s.x)));
  }
  runAction(engine::Sequence::create(run, engine::Call::create([this, layer] {
                                       attachToBox();
                                       layer->addAnimationCount(-1);
                                     })));
}

void MouseCandySprite::attachToBox() {
  MouseboxCandySprite* box = boxAt(_board, _to);
  // The reservation is cleared only if it is still this mouse's, so another mouse's claim
  // survives.
  if (box && box->_incoming.get() == this) box->_incoming = nullptr;
  if (_timeline) _timeline->pauseAt(0);
  // The box may have been hit during the run, so its state and layers are checked again. A box
  // that lost its last layer cannot take its own mouse back.
  if (box && box->_state != CandyState::Destroying && !box->isDead() && box->getLayersLeft() >= 1) {
    setVisible(false);
    box->enterMouse(this, _direction);
    return;
  }
  // No shelter: the mouse is caught and flies to its icon. The pool gets a reference of its own.
  setLocalZOrder(1);
  retain();
  destroyImmediately(false, false);
}

// ---- fish ----

bool FishCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  CandySprite::initWithKind(kind, board);
  _list.clear();
  return true;
}

float FishCandySprite::destroyByFunction(int uid, ExplosionReason, bool, bool, CandyColor) {
  // One explosion can reach the fish more than once; its id is remembered so that it counts once.
  // From variant 0, id 7 plays "to1" and the fish stays, a second 7 does nothing, and id 8 plays
  // "to2" and returns its length.
  if (_list.contains(uid)) return kSurvives;
  _list.add(uid);
  SoundManager::playEffectSound(SoundId::BreakOpenableBox);
  const std::string to = numbered("to%d", ++_kind.variant);
  playAnim(to, false);
  return _kind.variant >= 2 ? getAnimLength(to) : kSurvives;
}
