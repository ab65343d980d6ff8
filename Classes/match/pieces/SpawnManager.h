#pragma once
// The one place match-3 pieces, pooled effects and floating score labels are made: each
// CandyType maps to its piece class, and returned objects wait in last-in-first-out pools so
// a level never allocates what it has made before. Main thread only.
#include <functional>

#include "framework/List.h"
#include "match/board/CandyKind.h"

namespace engine {
class Label;
class Node;
}
class CandySprite;
class IMatchBoard;

enum class EffectType : int32_t { DieParticle = 0, PlaneFlying = 1, BombExplode = 2 };
constexpr int kEffectTypeCount = 3;

// A list of retained objects, taken from the end: room for 64 at first, 16 more each time it
// is full; it never shrinks.
template <class T>
class SpawnPool {
 public:
  static constexpr int kInitialRoom = 64;
  static constexpr int kGrowth = 16;

  SpawnPool() { _items.setSize(kInitialRoom); }
  void push(T* item) {
    if (_items.size() >= _items.getCapacity()) _items.setSize(_items.getCapacity() + kGrowth);
    _items.add(item);
  }
  T* pop() {
    if (_items.empty()) return nullptr;
    T* item = _items[_items.size() - 1];
    _items.removeAt(_items.size() - 1);
    return item;
  }
  int size() const { return _items.size(); }
  int capacity() const { return _items.getCapacity(); }
  T* at(int i) const { return _items[i]; }

 private:
  pro::List<T*> _items;
};

class SpawnManager {
 public:
  // Pieces preloaded for the striped candies, planes and bombs; effects by their type.
  static constexpr int kPreloadedSpecials = 20;
  static constexpr int kPreloadedEffects[kEffectTypeCount] = {90, 30, 1};

  // Creates the factory with empty pools on first use.
  static SpawnManager* getInstance();
  // The instance when one exists; never creates it.
  static SpawnManager* peekInstance() { return _instance; }
  ~SpawnManager();
  SpawnManager(const SpawnManager&) = delete;
  SpawnManager& operator=(const SpawnManager&) = delete;

  // A new piece of the class of the type (autoreleased, with no kind); null for 0, values
  // above 52 or a failed init.
  static CandySprite* createCandySprite(CandyType type);
  // The last returned piece of the kind's type, or a new one, initialised with the kind. The
  // caller owns the reference. Null for a type outside 1 to 52 (no pool is read).
  CandySprite* spawnCandySprite(const CandyKind& kind, IMatchBoard* board);
  // Takes back a piece already removed from the scene, with the caller's reference.
  void returnCandySprite(CandySprite* piece);

  static const char* effectFile(EffectType type);
  // A node of the effect's file; pooled: tagged with its type and retained. Null for an
  // unknown type or a file that cannot be read.
  engine::Node* createEffect(EffectType type, bool pooled);
  engine::Node* spawnEffect(EffectType type, CandyColor colour);
  // As above, then plays the named animation (or the whole timeline when the file lacks it)
  // once; at its end calls onEnd, rewinds, removes the node and returns it to its pool.
  engine::Node* spawnEffect(EffectType type, CandyColor colour, const char* animation,
                            std::function<void(engine::Node*)> onEnd);
  // Ignores null and nodes whose tag is not an effect type; does not remove the node.
  void returnEffect(engine::Node* node);

  engine::Label* spawnScoreLabel(int score, CandyColor colour);
  engine::Label* createScoreLabel(int score, CandyColor colour);
  void returnScoreLabel(engine::Label* label);

  // Fills the pools up to their preload counts. Pool nodes are main-thread objects, so a call
  // from another thread is refused with a log line.
  void preloadResources();
  // Releases every pooled object.
  void clear();

  int getPoolSize(CandyType type) const;
  // The pool of the type, for checks that a returned piece is nowhere else; null outside 0..52.
  const SpawnPool<CandySprite>* getPool(CandyType type) const {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kCandyTypeCount ? &_piecePools[t] : nullptr;
  }
  int getPoolCapacity(CandyType type) const;
  int getEffectPoolSize(EffectType type) const;
  int getScoreLabelPoolSize() const { return _labelPool.size(); }

  // Main-thread preloads made so far.
  int _preloadRuns = 0;

  static SpawnManager* _instance;

 private:
  SpawnManager() = default;

  SpawnPool<CandySprite> _piecePools[kCandyTypeCount];
  SpawnPool<engine::Node> _effectPools[kEffectTypeCount];
  SpawnPool<engine::Label> _labelPool;
};
