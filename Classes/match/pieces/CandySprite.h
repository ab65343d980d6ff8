#pragma once
// The base of every match-3 piece: its kind and picture, its place and state on a board, its
// movement path and pending hits. Boards and specials hit pieces only through the virtuals
// here; each piece class overrides the few it needs. Pieces come from and go back to the
// pools of SpawnManager and are never deleted during play.
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "framework/IntVec2.h"
#include "match/board/CandyKind.h"
#include "match/board/CandyPath.h"
#include "match/board/LevelTarget.h"
#include "match/board/MatchTypes.h"

namespace engine {
class Timeline;
}
class Cell;
class IMatchBoard;

// 0 new, 1 appearing (counts as settled), 2 idle, 3 moving (hits are held back), 4 destroying.
enum class CandyState : int32_t { New = 0, Appearing = 1, Idle = 2, Moving = 3, Destroying = 4 };

// The picture or scene file of a kind; empty for no picture.
std::string getCandySpriteFrameName(const CandyKind& kind);

class CandySprite : public engine::Node {
 public:
  // Seconds a destroyed piece flies to its target icon, and the scale-down within it.
  static constexpr float kFlightTime = 0.9f;
  static constexpr float kFlightScaleTime = 0.8f;
  static constexpr int kNeighborScore = 600;
  static constexpr float kBaseRemovalDelay = 0.1f;
  static constexpr const char* kEndMoveKey = "onEndMove";
  static constexpr const char* kNoAnimCallbackKey = "noanim_callback";

  CandySprite();
  ~CandySprite() override;
  bool init() override;

  // ---- the virtuals every piece class may override (base answers here) ----
  virtual bool initWithKind(const CandyKind& kind, IMatchBoard* board);
  virtual CandyColor getCandyColor() const { return _kind.color; }
  // (rows, columns) covered.
  virtual pro::IntVec2 getCandySize() const { return {1, 1}; }
  virtual bool isExplodable() const { return true; }
  // A tap alone sets it off.
  virtual bool isSinglyExplodable() const { return false; }
  virtual bool isMatchable() const { return false; }
  virtual bool isMovable() const { return false; }
  // Reacts to a match of that colour next to it, coming from that side.
  virtual bool isExplodableByNeighbor(CandyColor colour, pro::TDirection side) const { return false; }
  // Its destruction hits its neighbours.
  virtual bool isEffectiveToNeighbors() const { return false; }
  virtual bool isConveyable() const { return true; }
  // Stops a striped line.
  virtual bool isLinearBlockable() const { return false; }
  virtual bool isBottomCoverable() const { return false; }
  virtual bool isBottomImpossible() const { return false; }
  // The main hit.
  virtual void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                       CandyColor colour, pro::TDirection side);
  // The pulled hit: the piece is drawn towards the cell `toward` as it goes.
  virtual void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                       const pro::IntVec2& toward);
  // The main hit after delay seconds, counted as pending until then.
  virtual void destroyDelay(float delay, int uid, ExplosionReason reason, int score, bool onTile,
                            pro::TDirection direction, CandyColor colour, pro::TDirection side);
  virtual void onEnterBoard(IMatchBoard* board);
  virtual void onExitBoard();
  // The piece's own reaction: seconds until it is removed, negative when it survives.
  virtual float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                                  CandyColor colour);
  virtual void onAfterDestroy() {}
  virtual void updateImage();
  // What the plane's target search needs beyond the kind; the piece classes fill it.
  virtual TargetPieceState getTargetPieceState() const { return {}; }

  // ---- queries ----
  const CandyKind& getKind() const { return _kind; }
  CandyType getType() const { return _kind.type; }
  int typeNumber() const { return static_cast<int>(_kind.type); }
  IMatchBoard* getBoard() const { return _board; }
  pro::IntVec2 getPos() const { return {_row, _column}; }
  bool isDead() const { return _dead; }
  // The board cell under the piece; null off the board or outside 0..8 x 0..11.
  Cell* getCell() const;
  bool getBottomTileFlag() const;
  // On a board square, not a dummy, of a type that takes the main slot.
  bool isOnBoardMain() const;
  // A special that bonus time sets off: striped, bomb, plane, rainbow or a grown seed.
  bool isSpecialForBonus() const;

  // ---- pictures ----
  // Plays a named animation of the timeline; without one, the callback still runs on a later
  // frame.
  void playAnim(const std::string& name, bool loop, std::function<void()> callback = nullptr);
  float getAnimLength(const std::string& name) const;
  engine::Node* getImage() const { return _image.get(); }
  engine::Timeline* getTimeline() const { return _timeline.get(); }

  // ---- hits and removal ----
  void processDelayedDestroy();
  // Passes the hit to the topmost cover of the cell; false when there is none.
  bool destroyTop(int uid, ExplosionReason reason, int score);
  void destroyNeighbors(int uid, pro::TDirection direction = pro::TDirection::None);
  void destroyImmediately(bool noCount, bool countDirectly);
  void onDestroy(bool noCount, bool countDirectly);

  // ---- movement (the main grid moves with the piece, ahead of the animation) ----
  void putOffBoard();
  void putOnBoard(int row, int column);
  // From a source: a pause, then a straight or diagonal move to the target.
  bool addNextMovePos(int row, int column, float delay);
  bool addNextMovePos(int row, int column, bool flag, int value);
  // A warp jump from the exit cell to the entry cell at (row, column).
  bool addNextMovePos(int row, int column, const Cell* exitCell, const Cell* entryCell);
  void startMoving();
  void onEndMove();
  // Upper rows draw above lower ones, bombs above all plain pieces.
  int getDrawOrder() const;
  void updateDrawOrder();

  CandyKind _kind;
  engine::RefPtr<engine::Node> _image;
  engine::RefPtr<engine::Timeline> _timeline;
  std::string _frameName;
  CandyState _state = CandyState::New;
  IMatchBoard* _board = nullptr;
  int _row = -1;
  int _column = -1;
  // Set off by a booster: it leaves the grid slots alone and its layer alone holds it.
  bool _dummy = false;
  bool _reserved = false;
  CandyPath _path;
  int _pendingHits = 0;
  bool _dead = false;
  CandyFunction _function = CandyFunction::Normal;
  ConvertType _convertOnDestroy = ConvertType::None;
  // Set while the piece flies to its target icon: it is returned when it lands.
  bool _flying = false;

 protected:
  // Removes the piece after delay seconds (0: now).
  void scheduleRemoval(float delay);
  // The bottom hit, neighbours and score shared by both hit forms once the piece is destroyed.
  void onDestroyedByHit(int uid, ExplosionReason reason, int score, bool onTile);
  bool tileUnder(bool onTile) const;
  void flyToTarget(int target);
  void replaceImage(engine::Node* image, engine::RefPtr<engine::Timeline> timeline);
};
