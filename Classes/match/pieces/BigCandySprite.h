#pragma once
// Multi-cell pieces: one piece per cell of a block, the top-left one the master that draws
// the block and keeps its state, the others slaves that pass their hits to it. Vaults and
// bookshelves release gold bars and books, umbrellas clear the board, puzzles reveal their
// picture, fish boxes break into smaller boxes and fish, big cups leave through drop-outs.
#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/pieces/CandySprite.h"

// The cells that boxes and fish leaving a fish box fly to, from take-off to landing; later
// splits aim elsewhere. Cleared when a level's boards are set up.
extern pro::List<pro::IntVec2> gReservedFishSplitTargets;

class BigCandySprite : public CandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  virtual bool isMaster() const { return !_master || _master == this; }
  virtual CandySprite* getMaster() const { return _master ? _master : const_cast<BigCandySprite*>(this); }
  virtual void setMaster(CandySprite* master) { _master = master; }

  // The master as its own class (every cell of a block has the master's class).
  template <class T>
  T* masterAs() const {
    return dynamic_cast<T*>(getMaster());
  }
  // This cell relative to the master's.
  pro::IntVec2 offsetInBlock() const;

 protected:
  // A slave hands the hit to its master and consumes a pending hit of its own; false on
  // the master, which handles the hit itself.
  bool passToMaster(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
                    CandyColor colour, pro::TDirection side);
  // Removes every cell of the block at once: the slaves silently, the master with target
  // accounting when counted (it flies to its icon), else silently.
  void removeBlock(bool masterCounted);
  // Where a child of the picture is on screen; the piece's own point without it.
  engine::Vec2 worldPointOf(const engine::Node* child) const;

  CandySprite* _master = nullptr;
};

class VaultCandySprite : public BigCandySprite {
 public:
  static constexpr int kBars = 6;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  // At the first turn: "open" once, then "normal" looped; masters only.
  void openDoor();
  int getBarsLeft() const { return _barsLeft; }

 private:
  int _barsLeft = kBars;
};

class BigcupCandySprite : public BigCandySprite {
 public:
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodable() const override { return false; }
  bool isMovable() const override { return true; }
  // Only the collection at a drop-out cell takes it.
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
};

class BookshelfCandySprite : public BigCandySprite {
 public:
  static constexpr int kBooks = 5;

  static BookshelfCandySprite* create() { return engine::create<BookshelfCandySprite>(); }
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection side) const override;
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  int getBooksLeft() const { return _booksLeft; }
  bool isBookShown(int book) const;

  pro::List<int> _list;

 private:
  // The book (1 to 5) a hit of the colour takes, 0 for none.
  int chooseBook(CandyColor colour) const;

  engine::Node* _books[kBooks] = {};
  int _booksLeft = kBooks;
};

class UmbrellaCandySprite : public BigCandySprite {
 public:
  static constexpr int kPieces = 5;
  static constexpr float kWaveStart = 2.625f;
  static constexpr float kWaveStep = 0.05f;
  static constexpr int kWaveScore = 600;
  static constexpr const char* kBurstFile = "effect/explode_umbrella.csb";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  int getPiecesMissing() const { return _piecesMissing; }

 private:
  // The fifth colour's burst: the dark screen, the effect and the wave over the board.
  void burst(int uid, bool onTile);

  engine::Node* _pieces[kPieces] = {};
  int _piecesMissing = kPieces;
};

class PuzzleCandySprite : public BigCandySprite {
 public:
  static constexpr float kCompleteDelay = 0.5f;

  // Rows x columns by size code: 1 2x2, 2 3x2, 3 2x3, 4 3x3, else one cell.
  static pro::IntVec2 sizeOfVariant(int variant);
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  pro::IntVec2 getCandySize() const override { return sizeOfVariant(_kind.variant); }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  TargetPieceState getTargetPieceState() const override;

  // Whether the part over this cell shows; false when the master is not a master.
  bool isPieceShown() const;
  // On the master, the part at (row, column) of the block; false on a slave.
  bool isPieceShown(int row, int column) const;
  // On the master, fades in a hidden part with a puff of dust.
  void destroyPiece(int row, int column);
  int getPartsHidden() const { return _partsHidden; }

 private:
  engine::Node* _parts[3][3] = {};
  bool _shown[3][3] = {};
  int _partsHidden = 0;
};

class FishboxCandySprite : public BigCandySprite {
 public:
  static constexpr int kBigHits = 4;
  static constexpr int kMiddleHits = 3;
  static constexpr float kFlightTime = 0.6f;
  // Variants: 0 big master, 1 big slave, 2 middle master, 3 middle slave.
  static constexpr int kMiddleMaster = 2;
  static constexpr int kMiddleSlave = 3;

  static FishboxCandySprite* create() { return engine::create<FishboxCandySprite>(); }
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  pro::IntVec2 getCandySize() const override { return _big ? pro::IntVec2{2, 2} : pro::IntVec2{2, 1}; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
  bool isBig() const { return _big; }
  int getCountedHits() const { return _kind.extra; }

  // A big box turns into up to two middle boxes that fly to free places.
  void splitBig();
  // A middle box lets out up to two fish and goes.
  void splitMid();
  // Every cell of the box goes at once, silently.
  void destroySelf() { removeBlock(false); }

  pro::List<int> _list;

 private:
  bool _big = true;
};

class GoldbarCandySprite : public CandySprite {};
class BookCandySprite : public CandySprite {};
