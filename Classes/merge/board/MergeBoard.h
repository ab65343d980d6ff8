#pragma once
// The island playfield: 44 x 40 staggered cells with at most one item each, drawn over the
// sea in a scrolling, zooming layer. It is built from the map template and the saved state,
// drives its items every frame, and writes "state.json" whenever something lasting changed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/TaskBoardQuery.h"
#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "framework/ScrollZoomLayer.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeCell.h"
#include "merge/board/MergeGameState.h"
#include "merge/board/MergeGrid.h"
#include "merge/items/MergeItem.h"

namespace engine {
class MouseEvent;
class MouseListener;
class Node;
class Sprite;
class Touch;
}  // namespace engine
class AnimalMergeItem;
class BubbleMergeItem;
class Dandelion;
class Witch;
enum class DailyAchievementId : int32_t;
enum class TASK_ID : int32_t;
struct MergeTask;
class CastleMergeItem;
class GlassMergeItem;
class ItemUI;
class MergeGameScene;

// How many new items a merge of n equal items makes and how many stay behind; the castle
// case is a merge of houses one below their chain's castle level.
void getMergeCounts(int n, bool castleCase, int* newCount, int* leftCount);
// Whether a merge onto target adds a glass with one more next-level item: houses and keys
// at levels 4 to 6 below the level just under their chain's top piece.
bool mergeGivesGlass(const MergeKind& target);

class MergeBoard;

// One raise of a board's busyCount for an animation that may be cut short. Captured in the
// animation's last step, it is lowered by release() there, or when the stopped animation (or
// the destroyed node running it) lets go of it: once either way, never for a board gone.
class MergeBusyHold {
 public:
  explicit MergeBusyHold(MergeBoard* board);
  ~MergeBusyHold() { release(); }
  MergeBusyHold(const MergeBusyHold&) = delete;
  MergeBusyHold& operator=(const MergeBusyHold&) = delete;
  void release();

 private:
  MergeBoard* board_;
  std::shared_ptr<const bool> boardAlive_;
  bool held_ = true;
};

class MergeBoard : public ScrollZoomLayer, public MergeGrid<MergeCell, MergeItem> {
 public:
  static MergeBoard* create();
  MergeBoard();
  // Saves (durably: the board goes with the scene or the application), then frees its cells.
  ~MergeBoard() override;

  // The whole set-up: camera, layers, cells, sea, items, clouds and the catch-up since the
  // last save, from the template and, once the tutorial has started, the saved state.
  void initWithInfo(const MergeBoardInfo& info, MergeGameScene* scene);
  void createBoard();
  void drawCell(MergeCell* cell);

  // A new item of the kind's class, initialised for this board; null for a type outside
  // 1 to 14. The caller adds and places it.
  MergeItem* spawnNewItem(const MergeKind& kind);
  // Spawns, scales and adds the item to the item layer on the cell.
  MergeItem* addNewItem(int row, int col, const MergeKind& kind);
  // Places an item on a cell (the grid slot, the position, the z order). The item's old slot
  // is not cleared here.
  void locateItem(MergeItem* item, const pro::IntVec2& pos);

  // Writes "state.json"; durable also syncs it to the disk.
  void saveState(bool durable);
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  // Catch-up for t seconds away: one update with the whole time.
  void refresh(float t);
  // The item pass of update alone: whether any item changed.
  bool updateItems(float dt);

  // ---- touch, drag and selection ----
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  // The wheel zooms by 5% a notch, within 0.85 to 1.2.
  void onMouseScroll(engine::MouseEvent* event);
  // The four cells whose tiles may lie under the touch, front (lower) row first.
  void getSelectedPositions(const engine::Touch* touch, pro::List<pro::IntVec2>& list) const;
  // The land cell whose ground tile the touch hits, pixel-exact; null over water.
  MergeCell* getSelectedCell(engine::Touch* touch) const;
  // Dandelions, bubbles and the witch first (with includeComponents), then the items.
  MergeComponent* getSelectedItem(engine::Touch* touch, bool excludeDragged,
                                  bool includeComponents) const;
  void getSelectedItemAndCell(engine::Touch* touch, MergeComponent** component, MergeCell** cell,
                              bool excludeDragged, bool includeComponents) const;
  // (row, column) under a point, ignoring the row stagger.
  pro::IntVec2 getSelectedRoughPosition(engine::Vec2 world) const;
  pro::IntVec2 getSelectedRoughPositionLocal(engine::Vec2 local) const;
  void closeCurrentItemUI();

  // ---- merge rule and castles ----
  void getCandidateItems();
  void startCandidateAnims();
  void clearCandidateAnims();
  void mergeItems();
  // Whether the castle of that master may stand with its master at pos.
  bool canResideBigItem(MergeItem* master, const pro::IntVec2& pos) const;
  void moveBigItem(const pro::IntVec2& from, const pro::IntVec2& to);
  // Glides a displaced item to the nearest empty cell around pos.
  void shiftItem(const pro::IntVec2& pos, MergeItem* item);
  void makeAsEffect(MergeItem* item);
  void makeAsItem(MergeItem* item);
  // The castle master of the chain on unlocked land; null when the chain has none yet.
  CastleMergeItem* findCastleMaster(int chain) const;
  // The switched-on castle master of the chain on an active cell: the one a held house feeds.
  CastleMergeItem* findActiveCastle(int chain) const;

  // ---- reward bubbles ----
  // An empty bubble for a dialog to fill; on no layer and in no list.
  BubbleMergeItem* prepareNewBubble();
  BubbleMergeItem* addNewBubble();
  // Adopts a dialog's bubble without a jump on screen and places it near the view centre.
  void addAndLocateBubble(BubbleMergeItem* bubble);
  // Over a drawn tile the bubble goes to p; otherwise to the nearby land cell farthest from
  // the other bubbles. Without land near p it keeps its position.
  void locateBubble(BubbleMergeItem* bubble, engine::Vec2 p, float seconds);
  void notifyBubbleDestroy(BubbleMergeItem* bubble);

  // ---- regions, the witch and dandelions ----
  // Lifts the fog of the region; with moveWitch the witch flies on to the region after it.
  void unlockRegion(int region, bool moveWitch);
  void unlockNextRegion();
  // Flies the witch to the region's centre (off the right edge when it has no land).
  void moveWitch(int region);
  // Whether the witch's destination lies on the island.
  bool hasWitch() const;
  void emitDandelions();
  // A normal dandelion's tree, on the nearest free cell or in a bubble.
  void processDandelion(Dandelion* dandelion);
  void notifyDandelionDestroy(Dandelion* dandelion);

  // ---- order and achievement search ----
  void findTask(const MergeTask& order);
  void findTask(TASK_ID id);
  void findTask(DailyAchievementId id);

  // ---- tutorial ----
  // The board's side of the current tutorial step.
  void processTutorial();
  void showTutorialHand(const pro::IntVec2& from, const pro::IntVec2& to, bool remember);
  void showTutorialArrow(const pro::IntVec2& cell);
  void clearTutorial();

  // ---- events, picks, panels and effects ----
  // A freed animal: it becomes its chain's animal and the current one for tree gifts; its
  // chain's leftover keys leave the board and an open magic-props order is dealt anew.
  void onAnimalUnlocked(AnimalMergeItem* animal);
  // A merge completed the castle: marked activated, its magic percent added, an open order
  // of building it dealt anew.
  void onCastleActivated(CastleMergeItem* castle);
  // The castle's star level, as it refreshes its stars; sets the chain's house weight.
  void notifyCastleStar(int chain, int star);
  void notifyGlassDestroy(GlassMergeItem* glass);
  int getTreeAnimalForBox() const;
  int getHouseAnimalForBox() const;
  int getHouseAnimalForBox1() const;
  void addItemUI(MergeItem* item, ItemUI* ui, bool current);
  // A status node over the item (a castle's stars), never the current panel.
  void addItemUI(MergeItem* item, engine::Node* node);
  // Back at the item's position and z order (a panel following its item).
  void placeItemUI(MergeItem* item, engine::Node* ui);
  void notifyCurrentItemUIClose(ItemUI* ui);
  // Every busy timed job holds one wand: gives back the wands lost while the game was away.
  void fixWandCount();
  // Points for 2 s at the busy generator or house whose wand comes back first.
  void onNoExtraWand();
  // A self-removing arrow over the cell, raised by the item type standing there.
  void showArrow(const pro::IntVec2& cell, float seconds);
  static float getArrowRaise(MergeItemType type);
  // Counts the timed jobs (resources, houses, withered trees being cleared) on awake cells;
  // with soonest, the resource or house that finishes first (null when none).
  int getBusyItems(MergeItem** soonest) const;
  void hideTutorialArrow();
  void addExperienceWithEffect(engine::Vec2 from, int amount);
  void addGoldWithEffect(engine::Vec2 from, int amount);
  void addDiamondWithEffect(engine::Vec2 from, int amount);
  void addEnergyWithEffect(engine::Vec2 from, int amount);
  void addCollectEffect(const std::string& frameName, int count, engine::Vec2 from,
                        engine::Vec2 to, std::function<void()> onArrive);
  void addEmitEffect(const pro::IntVec2& cell);
  void addMergeEffect(engine::Vec2 p);
  void addEffect(engine::Node* node);

  MergeItemInfo getItemInfo(int row, int col) const;
  engine::Vec2 getCellWorldPos(int row, int col) const;
  void getActiveAnimals(MergeItem* out[gMergeChainCount]) const;
  // 2 x row, +2 for a castle master, -10 on a fogged cell.
  int getItemZorder(int row, const MergeCell* cell, const MergeItem* item) const;

  // The filter of what a leaving item or an activated cell wakes: land of the same region,
  // outside the fog and still asleep.
  static auto sameRegionAsleep(const MergeCell* origin) {
    const int32_t region = origin->region;
    return [region](MergeCell* c, MergeItem*) {
      return c && c->land && c->region == region && !c->fogged && !c->activated;
    };
  }

  // When set, may make the (uninitialised) item in place of the class the type would get;
  // null leaves it to the type. Tests put recording items on the board through it.
  static std::function<MergeItem*(const MergeKind&)> _itemMaker;

  MergeGameScene* gameScene = nullptr;
  engine::Node* groundLayer = nullptr;
  engine::Node* underItemLayer = nullptr;
  engine::Node* itemLayer = nullptr;
  engine::Node* markerLayer = nullptr;
  engine::Node* panelLayer = nullptr;
  engine::Node* topLayer = nullptr;
  engine::Node* dandelionLayer = nullptr;
  float boardScale = 1;
  float itemScale = 1;
  engine::Vec2 pictureScale{0.65f, 0.65f};
  engine::Size cellSize = gMergeDefCellSize;
  engine::Size boardSize = gMergeBoardSize;
  engine::Sprite* dropHighlight = nullptr;
  engine::Sprite* validDropHighlight = nullptr;
  engine::Sprite* invalidDropHighlight = nullptr;
  MergeGameState state;
  int32_t busyCount = 0;
  // Raises busyCount for an animation that may be cut short (see MergeBusyHold).
  std::shared_ptr<MergeBusyHold> holdBusy();
  engine::Vec2 lastCameraPos;
  float lastCameraScale = 1;
  float dandelionTimer = 0;
  MergeItem* activeAnimals[gMergeChainCount] = {};
  int32_t castleStars[gMergeChainCount] = {};
  int32_t houseWeights[gMergeChainCount] = {};
  int32_t animalWeights[gMergeChainCount] = {};

  // Touch state.
  MergeComponent* touchTarget = nullptr;
  MergeItem* draggedItem = nullptr;
  MergeItem* draggedMaster = nullptr;
  bool dragMoved = false;
  engine::Vec2 touchStart;
  engine::Vec2 grabOffset;
  engine::Vec2 bubbleRestPos;
  CastleMergeItem* fedCastle = nullptr;
  int32_t touchedIslandRegion = 0;
  MergeItem* hoverItem = nullptr;
  pro::List<MergeItem*> candidateItems;
  pro::List<MergeCell*> mergeCells;
  pro::List<BubbleMergeItem*> bubbles;
  pro::List<Dandelion*> dandelions;
  Witch* witch = nullptr;
  ItemUI* currentItemUI = nullptr;
  // The board tutorial's arrow and hand: created by the tutorial, null before.
  engine::Node* tutorialArrow = nullptr;
  engine::Sprite* tutorialHand = nullptr;
  // While the tutorial runs only the tutorial item (any item when null) on a tutorial cell
  // may be picked, and drops land only on tutorial cells.
  MergeItem* tutorialItem = nullptr;
  pro::List<pro::IntVec2> tutorialCells;

 private:
  void addItemsFromState();
  void placeNewItem(MergeItem* item, int row, int col);
  void addClouds();
  void addWitch();
  // Held, so a dandelion leaving the list mid-walk stays valid.
  std::vector<engine::RefPtr<Dandelion>> copyDandelions() const;
  // The end of the witch's flight to the region.
  void witchArrived(int region, MergeBusyHold& flight);
  // Items on unlocked land whose kind (type, chain, level) matches, in scan order.
  void collectKind(const MergeKind& kind, pro::List<MergeItem*>& out) const;
  // Focuses on a random one of the items; false when there are none.
  bool focusOnOne(const pro::List<MergeItem*>& found);
  // Appends every region-1 item's cell of the same type, chain and level on unlocked land.
  void addTutorialCellsLike(const MergeItem* item);
  engine::Vec2 getArrowPoint(const pro::IntVec2& cell) const;
  void catchUp();
  void addBubblesFromState();
  bool inTutorial() const;
  bool isTutorialCell(int row, int col) const;
  engine::Vec2 toBoard(const engine::Touch* touch) const;
  // Back on its own cell, no save.
  void returnToPlace();
  void clearTouchFields();
  void dropDraggedBubble(const engine::Touch* touch);
  void mergeResult(int newCount, int leftCount, bool glass, bool castleCase, MergeKind kind,
                   engine::Vec2 target, engine::Vec2 worldTarget);
  void flyToCastle(MergeItem* piece, int chain);
  void moveIntoLayer(engine::Node* node, engine::Node* layer, int z);
  void playOnceAndRemove(const char* file, engine::Vec2 at, engine::Node* layer);
  GridTaskBoardQuery<MergeBoard> query_{*this};
  engine::RefPtr<engine::MouseListener> mouseListener_;
  bool built_ = false;
  friend class MergeBusyHold;
  // False from the start of the destructor: holds let go by the items it frees do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
