/*
 * Builds the merge board from its template or its saved state and then runs it frame by frame.
 * initWithInfo sets the sizes and loads the state, and createBoard turns that into layers, cells,
 * items, bubbles and clouds, in an order where later steps look up what earlier ones made. An item
 * is made by spawnNewItem, attached by placeNewItem and entered in the grid by locateItem. update
 * advances the unlocked items, watches the camera and saves when something changed. built_ keeps
 * an unfinished board from being updated or saved.
 */
#include "merge/board/MergeBoard.h"

#include <new>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "merge/board/WaterEffectSprite.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/BoxMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CageMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/CollectMergeItems.h"
#include "merge/items/Dandelion.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ResourceMergeItem.h"
#include "merge/items/TreeMergeItem.h"
#include "merge/items/UnlockMergeItem.h"

using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// Ground, cloud and highlight pictures are drawn for a 200 x 120 cell.
constexpr float kPictureWidth = 200, kPictureHeight = 120;
constexpr int kWaterTile = 720;

// Returns the buffer so that a call can stand inside another one. The name has to be used before
// the next call with the same buffer, and a longer one is cut at 95 characters.
char* format(char (&buf)[96], const char* fmt, int a, int b = 0) {
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

// Null when allocation or init fails. The item is autoreleased, so it needs a parent or another
// owner before the pool drains.
template <class T>
T* makeItem() {
  T* item = new (std::nothrow) T();
  if (!item) return nullptr;
  if (!item->init()) {
    delete item;
    return nullptr;
  }
  item->autorelease();
  return item;
}

}  // namespace

// Optional hook that spawnNewItem asks first; when it gives null, the built-in classes are used.
std::function<MergeItem*(const MergeKind&)> MergeBoard::_itemMaker;

MergeBoard* MergeBoard::create() { return engine::create<MergeBoard>(); }

MergeBoard::MergeBoard() = default;

// The hold keeps the board's alive flag beside the pointer, because it may be released after the
// board is gone.
MergeBusyHold::MergeBusyHold(MergeBoard* board) : board_(board), boardAlive_(board->alive_) {
  board_->busyCount += 1;
}

// A second call does nothing, so one hold lowers busyCount at most once. If the board has died,
// its counter is not touched.
void MergeBusyHold::release() {
  if (!held_) return;
  held_ = false;
  if (*boardAlive_) board_->busyCount -= 1;
}

// Copies of the pointer share one hold: busyCount rises by one however many callbacks carry it,
// and the first release ends it for all of them.
std::shared_ptr<MergeBusyHold> MergeBoard::holdBusy() { return std::make_shared<MergeBusyHold>(this); }

// The alive flag falls first, so that a hold released from here on leaves the counter alone. The
// save comes before the cells are deleted, while the board is still whole.
MergeBoard::~MergeBoard() {
  *alive_ = false;
  if (TaskManager* tasks = TaskManager::peekInstance())
    if (tasks->getBoard() == &query_) tasks->setBoard(nullptr);
  if (built_) state.save(true);
  for (auto& row : cells)
    for (MergeCell*& c : row) {
      delete c;
      c = nullptr;
    }
}

// The order matters: sizes come before anything is positioned, the state before createBoard reads
// it, and the first save after the board is complete.
void MergeBoard::initWithInfo(const MergeBoardInfo& info, MergeGameScene* scene) {
  gameScene = scene;
  boardScale = 1.0f;
  cellSize = engine::Size(gMergeDefCellSize.width * boardScale, gMergeDefCellSize.height * boardScale);
  pictureScale = Vec2(cellSize.width / kPictureWidth, cellSize.height / kPictureHeight);
  itemScale = boardScale;
  // Rows overlap by half a cell, so each one adds only half a height and the last adds the
  // remaining half. With 120 high cells, ten rows take 11 * 60 = 660 plus the margins.
  boardSize = engine::Size(gMergeColCount * cellSize.width + 2 * gMergeBoardMargin.x,
                           (gMergeRowCount + 1) * cellSize.height / 2 + 2 * gMergeBoardMargin.y);
  setSizeAndScaleRange(boardSize, 0.85f, 1.25f);

  engine::ColorLayer* sea = engine::ColorLayer::create(engine::Rgba(29, 136, 204, 255),
                                                       2 * boardSize.width, 2 * boardSize.height);
  if (sea) {
    sea->setPosition(Vec2(-1280, -720));
    addMyChild(sea, 0);
  }

  // Starting values for a board without animals; catchUp raises the weight of each chain whose
  // animal it finds.
  for (int i = 0; i < gMergeChainCount; ++i) {
    activeAnimals[i] = nullptr;
    castleStars[i] = 0;
    houseWeights[i] = 100;
    animalWeights[i] = 0;
  }

  state.board = this;
  state.initWithInfo(info);
  const MergeGameData* data = MergeGameData::getInstance();
  // The first run ignores any file: the tutorial board is the template's.
  const bool loaded = data->tutorialStep != TutorialStep::Story && state.load();
  if (!loaded) {
    // Without a saved state the camera is focused on the template's point, and the position that
    // results is stored, so that createBoard restores this same view.
    const Vec2 set = focus(Vec2(state.posx, state.posy));
    (void)set;
    state.posx = getContentNode()->position().x;
    state.posy = getContentNode()->position().y;
    state.lasttime = engine::unixTime();  // nothing to catch up on
  }
  createBoard();
  fixWandCount();
  // From here on update runs and the destructor saves.
  built_ = true;
  state.save();
  // Taking the present view as the baseline keeps the first update from seeing a camera move and
  // saving for nothing.
  lastCameraPos = getContentNode()->position();
  lastCameraScale = getContentNode()->scaleX();
  // Registered last, so the task manager gets a finished board to query.
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->setBoard(&query_);
}

void MergeBoard::createBoard() {
  setCurrentScale(state.scale);
  moveTo(Vec2(state.posx, state.posy), false);

  // The array order is the drawing order: the layers get z 1 to 7, above the sea at 0.
  Node** layers[] = {&groundLayer, &underItemLayer, &itemLayer, &markerLayer,
                     &panelLayer,  &topLayer,       &dandelionLayer};
  int z = 1;
  for (Node** layer : layers) {
    *layer = Node::create();
    addMyChild(*layer, z++);
  }

  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) cells[r][c] = new MergeCell(r, c, this, state.cells[r][c]);
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) drawCell(cells[r][c]);

  // The shimmer tiles leave out the band under the island, where the ground covers the sea.
  const int nx = static_cast<int>(boardSize.width / kWaterTile + 1);
  const int ny = static_cast<int>(boardSize.height / kWaterTile + 1);
  for (int k = 0; k < nx; ++k)
    for (int l = 0; l < ny; ++l) {
      if (k >= 2 && k < nx - 1 && l == 1) continue;
      WaterEffectSprite* water = WaterEffectSprite::create("merge/images/bg/black.png");
      if (!water) continue;
      water->setPosition(Vec2(kWaterTile * k + 50, kWaterTile * l + 360));
      water->setBlendFunc(engine::BlendFunc::Additive);
      groundLayer->addChild(water, -1);
    }

  // Items come before clouds, because addClouds looks for cages under the fog, and before catchUp,
  // which advances them.
  addItemsFromState();
  addBubblesFromState();
  addClouds();
  addWitch();
  catchUp();

  // The valid highlight lies under the items and the invalid one above them. dropHighlight points
  // to one of the two and starts on the invalid one.
  validDropHighlight = Sprite::createWithFrameName("merge/images/atlas/merge_bg.png");
  validDropHighlight->setScale(pictureScale.x, pictureScale.y);
  validDropHighlight->setVisible(false);
  underItemLayer->addChild(validDropHighlight, -1);
  invalidDropHighlight = Sprite::createWithFrameName("merge/images/atlas/Move_bg.png");
  invalidDropHighlight->setScale(pictureScale.x, pictureScale.y);
  invalidDropHighlight->setVisible(false);
  topLayer->addChild(invalidDropHighlight, -1);
  dropHighlight = invalidDropHighlight;
}

void MergeBoard::addItemsFromState() {
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) {
      MergeCell* cell = cells[r][c];
      if (!cell || !cell->land) continue;
      const MergeItemInfo& record = state.items[r][c];
      // Empty records and glass ones are not built here.
      if (record.type == MergeItemType::None || record.type == MergeItemType::Glass) continue;
      MergeItem* item = nullptr;
      if (isCastleKind(record)) {
        if (record.extra >= gCastlePartExtra) continue;  // parts come with their master
        auto* master = dynamic_cast<CastleMergeItem*>(spawnNewItem(record));
        if (!master) continue;
        // A master before it is placed, so it is drawn over its parts.
        master->setMaster(master);
        // Castle indexes start at 1, so index 3 reads cascores[2].
        master->setScore(state.cascores[record.index - 1]);
        placeNewItem(master, r, c);
        item = master;
        pro::List<pro::IntVec2> parts;
        // The parts are not read from their own records but rebuilt around the master. Each copies
        // its kind, with no timer and with gCastlePartExtra plus its number as extra, the range
        // that the test above skips.
        getBigSlavePositions(pro::IntVec2(r, c), parts);
        for (int k = 0; k < parts.count; ++k) {
          MergeKind partKind = record;
          partKind.extra = gCastlePartExtra + k;
          partKind.timer = 0;
          if (auto* part = dynamic_cast<BigMergeItem*>(addNewItem(parts[k].x, parts[k].y, partKind)))
            part->setMaster(master);
        }
      } else {
        item = addNewItem(r, c, record);
      }
      // Items under fog or on a cell not yet activated are shown in grey.
      if (item && (cell->fogged || !cell->activated)) setBlackwhite(item, true);
    }
}

// Bubbles go back to their saved coordinates, not to a grid cell.
void MergeBoard::addBubblesFromState() {
  for (const BubbleState* record : state.bubbles) {
    BubbleMergeItem* bubble = addNewBubble();
    if (!bubble) continue;
    bubble->setPosition(Vec2(record->x, record->y));
    bubble->addContent(record->contents);
  }
}

void MergeBoard::addClouds() {
  char name[96];
  for (int r = ROWS - 1; r >= 0; --r)
    for (int c = 0; c < COLS; ++c) {
      MergeCell* cell = cells[r][c];
      if (!cell || !cell->land || !cell->fogged) continue;
      const Vec2 at = getCellPos(r, c);
      // Cloud styles count from 0 and the picture files from 1.
      Sprite* cloud = Sprite::createWithFrameName(
          format(name, "merge/images/atlas/Cloud_%d.png", cell->cloudStyle + 1));
      cloud->setName("cloud");
      cloud->setPosition(at);
      // Slightly larger than the cell, so that neighbouring clouds overlap.
      cloud->setScale(pictureScale.x * 1.04f, pictureScale.y * 1.04f);
      if (cell->region >= 90) cloud->setOpacity(175);
      // A fogged item is drawn 10 lower than its row, so the cloud covers it: in row 5 the item
      // has z 0 and the cloud 10.
      itemLayer->addChild(cloud, 2 * r);
      cell->addNode(cloud);

      // A cage under fog gets a mark with its animal's head. It goes into the marker layer, above
      // the clouds, or they would hide it.
      MergeItem* item = getItem(r, c);
      if (!item || item->kind.type != MergeItemType::Cage) continue;
      Node* mark = pro::Util::loadCsb("merge/additive/location_mark.csb");
      if (!mark) continue;
      if (auto* icon = dynamic_cast<Sprite*>(mark->child("icon")))
        icon->setFrameName(getAnimalHeadSpriteFrameName(item->kind.index));
      mark->setName("mark");
      mark->setPosition(at);
      mark->setScale(pictureScale.x, pictureScale.y);
      markerLayer->addChild(mark);
      cell->addNode(mark);
    }
}

// The time away is given to each unlocked item as one large step, so an hour's absence is a single
// onUpdate of 3600 seconds. Item updates therefore have to cope with long intervals as well as
// single frames.
void MergeBoard::catchUp() {
  const float elapsed = static_cast<float>(engine::unixTime() - state.lasttime);
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) {
      MergeItem* item = items[r][c];
      MergeCell* cell = cells[r][c];
      if (!item) continue;
      if (cell && cell->activated && !cell->fogged) {
        item->onStartLife();
        item->onUpdate(elapsed);
      }
      // This runs for locked animals too. Chains count from 1 and the arrays from 0, so chain 3
      // fills slot 2; if a chain has two animals, the one met later in the scan stays. The state's
      // current animal weighs 100, the others 25.
      if (item->kind.type == MergeItemType::Animal && isMergeChain(item->kind.index)) {
        const int chain = item->kind.index;
        activeAnimals[chain - 1] = item;
        animalWeights[chain - 1] = chain == state.animal ? 100 : 25;
      }
    }
}

void MergeBoard::drawCell(MergeCell* cell) {
  if (!cell) return;
  char name[96];
  const Vec2 at = getCellPos(cell->row, cell->col);
  auto place = [&](Node* node, const char* nodeName, int z) {
    node->setName(nodeName);
    node->setPosition(at);
    node->setScale(pictureScale.x, pictureScale.y);
    groundLayer->addChild(node, z);
    cell->addNode(node);
  };
  if (cell->land) {
    // The second number alternates from row to row: picture 0 in row 3 loads "1-2.png".
    Sprite* plate = Sprite::createWithFrameName(
        format(name, "merge/images/bg/%d-%d.png", cell->pictureId + 1, cell->row % 2 + 1));
    place(plate, "plate", 2 * cell->row);
    if (!cell->activated) setBlackwhite(plate, true);
    Sprite* marker = Sprite::createWithFrameName("merge/images/atlas/merge_bg.png");
    // Drawn above the plates and hidden until it is needed.
    place(marker, "mergebg", 1000);
    marker->setVisible(false);
    return;
  }
  if (cell->pictureId <= 0) return;  // open sea
  // A loose file, not a sheet frame.
  Sprite* tile = Sprite::create(format(name, "merge/images/bg/water-%d.png", cell->pictureId));
  // The offset of -1000 puts water below the land plates: in row 5 the water has z -990 and a
  // plate 10. Edges, from picture 2 up, share the plates' order.
  place(tile, "plate", 2 * cell->row - 1000);
  if (cell->pictureId >= 2) {
    Sprite* edge = Sprite::createWithFrameName(
        format(name, "merge/images/bg/edge/water-%d.png", cell->pictureId));
    place(edge, "edge", 2 * cell->row);
  }
}

// The result has its kind but no parent and no place in the grid; placeNewItem gives it both.
MergeItem* MergeBoard::spawnNewItem(const MergeKind& kind) {
  MergeItem* item = nullptr;
  const int t = static_cast<int>(kind.type);
  // Type None and values past Glass give null before even the hook is asked.
  if (t < 1 || t > static_cast<int>(MergeItemType::Glass)) return nullptr;
  // Each type gets its own class as it lands; castles need their master link already.
  if (_itemMaker) item = _itemMaker(kind);
  if (!item) {
    // Castles are recognised by isCastleKind, not by a case of their own, so this test has to come
    // before the switch.
    if (isCastleKind(kind)) {
      item = makeItem<CastleMergeItem>();
    } else {
      switch (kind.type) {
        case MergeItemType::Box: item = makeItem<BoxMergeItem>(); break;
        case MergeItemType::Bubble: item = makeItem<BubbleMergeItem>(); break;
        case MergeItemType::Glass: item = makeItem<GlassMergeItem>(); break;
        case MergeItemType::Tree: item = makeItem<TreeMergeItem>(); break;
        case MergeItemType::House: item = makeItem<HouseMergeItem>(); break;
        case MergeItemType::Resource: item = makeItem<ResourceMergeItem>(); break;
        case MergeItemType::Animal: item = makeItem<AnimalMergeItem>(); break;
        case MergeItemType::Cage: item = makeItem<CageMergeItem>(); break;
        case MergeItemType::Unlock: item = makeItem<UnlockMergeItem>(); break;
        case MergeItemType::Food: item = makeItem<FoodMergeItem>(); break;
        case MergeItemType::Diamond: item = makeItem<DiamondMergeItem>(); break;
        case MergeItemType::Gold: item = makeItem<GoldMergeItem>(); break;
        case MergeItemType::Magicball: item = makeItem<MagicballMergeItem>(); break;
        case MergeItemType::Wand: item = makeItem<WandMergeItem>(); break;
        // A type without its own class becomes a plain MergeItem.
        default: item = makeItem<MergeItem>(); break;
      }
    }
  }
  // Items from the hook are initialised here as well, so a hook should return them without having
  // done so.
  if (item) item->initWithKind(kind, this);
  return item;
}

MergeItem* MergeBoard::addNewItem(int row, int col, const MergeKind& kind) {
  MergeItem* item = spawnNewItem(kind);
  if (!item) {
    engine::log::warn("board: no item of type %d", static_cast<int>(kind.type));
    return nullptr;
  }
  placeNewItem(item, row, col);
  return item;
}

// Adding the item to the layer also keeps it alive, since it arrives autoreleased.
void MergeBoard::placeNewItem(MergeItem* item, int row, int col) {
  item->setScale(itemScale);
  itemLayer->addChild(item);
  locateItem(item, pro::IntVec2(row, col));
}

// Writes the new grid slot but leaves the old one as it is, so a caller that moves an item has to
// clear the slot it came from. A position outside the grid still updates row and col, without a
// slot.
void MergeBoard::locateItem(MergeItem* item, const pro::IntVec2& pos) {
  if (!item) return;
  item->row = pos.x;
  item->col = pos.y;
  if (isMergeCellInside(pos.x, pos.y)) items[pos.x][pos.y] = item;
  // A castle stands on its own cell and the one two rows below: between them.
  item->setPosition(isCastleKind(item->kind)
                        ? Vec2(getCellPos(pos.x, pos.y).x, getCellPos(pos.x + 1, pos.y).y)
                        : getCellPos(pos.x, pos.y));
  item->setLocalZOrder(getItemZorder(pos.x, getCell(pos.x, pos.y), item));
}

// Lower rows are drawn over higher ones. In row 4 an item gets 8 and a castle's master 10, above
// its parts; under fog these become -2 and 0, below the cloud at 8.
int MergeBoard::getItemZorder(int row, const MergeCell* cell, const MergeItem* item) const {
  int z = 2 * row;
  if (auto* big = dynamic_cast<const BigMergeItem*>(item); big && isCastleKind(item->kind) && big->isMaster())
    z += 2;
  if (cell && cell->fogged) z -= 10;
  return z;
}

// An empty cell gives a default record, so callers need no null test.
MergeItemInfo MergeBoard::getItemInfo(int row, int col) const {
  const MergeItem* item = getItem(row, col);
  return item ? item->getInfo() : MergeItemInfo();
}

// Before the layers exist the position comes back unconverted, in board coordinates.
Vec2 MergeBoard::getCellWorldPos(int row, int col) const {
  return groundLayer ? groundLayer->toWorld(getCellPos(row, col)) : getCellPos(row, col);
}

void MergeBoard::getActiveAnimals(MergeItem* out[gMergeChainCount]) const {
  for (int i = 0; i < gMergeChainCount; ++i) out[i] = activeAnimals[i];
}

void MergeBoard::saveState(bool durable) { state.save(durable); }

bool MergeBoard::updateItems(float dt) {
  bool changed = false;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < COLS; ++c) {
      const MergeCell* cell = cells[r][c];
      MergeItem* item = items[r][c];
      // The same condition as in catchUp: items under fog or on inactive cells stand still. The |=
      // has no short circuit, so items keep being updated after the first reports a change.
      if (cell && item && cell->land && !cell->fogged && cell->activated)
        changed |= item->onUpdate(dt);
    }
  return changed;
}

void MergeBoard::update(float dt) {
  if (!built_) return;
  bool changed = updateItems(dt);
  Node* content = getContentNode();
  // Position and zoom are restored from the state at the next start, so a moved camera counts as a
  // change to save.
  if (content->position() != lastCameraPos) {
    lastCameraPos = content->position();
    changed = true;
  }
  if (content->scaleX() != lastCameraScale) {
    lastCameraScale = content->scaleX();
    changed = true;
  }
  // At most one write a frame.
  if (changed) saveState(false);

  // Those that drifted off the island go; from a copy, as each leaves the list.
  const float edge = getAreaSize().width;
  for (const engine::RefPtr<Dandelion>& d : copyDandelions())
    if (d->position().x >= edge) d->destroy();
  // Dandelions appear from region 4 on, once more than 600 seconds of frame time have added up.
  // The timer restarts at zero and is not saved here, so a new board waits the full time again.
  if (state.region >= 4) {
    dandelionTimer += dt;
    if (dandelionTimer > 600) {
      dandelionTimer = 0;
      emitDandelions();
    }
  }
}

// The references keep each dandelion alive through the caller's loop, even if it is removed from
// the list on the way.
std::vector<engine::RefPtr<Dandelion>> MergeBoard::copyDandelions() const {
  std::vector<engine::RefPtr<Dandelion>> out;
  for (Dandelion* d : dandelions) out.emplace_back(d);
  return out;
}

// Dandelions move first, so one that crosses the edge in this step is removed by the update that
// follows.
void MergeBoard::refresh(float t) {
  for (const engine::RefPtr<Dandelion>& d : copyDandelions()) d->onUpdate(t);
  update(t);
}
