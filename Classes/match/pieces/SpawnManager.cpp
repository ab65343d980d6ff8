/*
 * Hands out match pieces, effect nodes and score labels, and keeps returned ones for reuse. A
 * spawn call pops the matching pool and builds a new object only when that pool is empty; a return
 * call finds the pool again from the piece's type number or the node's tag. Each pooled object
 * carries one retained reference, which passes to the caller on spawn and back to the pool on
 * return. The pools have no lock, so calls belong on the main thread.
 */
#include "match/pieces/SpawnManager.h"

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "framework/MatchConstants.h"
#include "framework/Util.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/BoxPieces.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CollectablePieces.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/LayerPieces.h"
#include "match/pieces/StoneCandySprite.h"
#include "match/pieces/TurnPieces.h"

SpawnManager* SpawnManager::_instance = nullptr;

namespace {

// Type 0 is refused although the pool array has a slot for it, so that slot stays empty; valid
// types run up to kCandyTypeCount - 1.
bool validType(int t) { return t >= 1 && t < kCandyTypeCount; }

bool endsWith(const std::string& s, const char* tail) {
  // The length test has to come first: with a string shorter than the tail, s.size() - n would
  // wrap round to a huge offset and compare would throw.
  const size_t n = std::char_traits<char>::length(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

engine::Rgb tintOf(CandyColor colour) {
  const int c = static_cast<int>(colour);
  return gCandyColors[c >= 0 && c < kCandyColorCount ? c : 0];
}

}  // namespace

SpawnManager* SpawnManager::getInstance() {
  if (!_instance) _instance = new SpawnManager();
  return _instance;
}

SpawnManager::~SpawnManager() {
  // SpawnPool holds bare pointers and releases nothing itself, so its objects must be released
  // before the pools go.
  clear();
  if (_instance == this) _instance = nullptr;
}

CandySprite* SpawnManager::createCandySprite(CandyType type) {
  using engine::create;
  // The result is autoreleased, so a caller that keeps the piece must retain it. A new CandyType
  // needs a case here, or spawning it yields null.
  switch (type) {
    case CandyType::Color: return create<ColorCandySprite>();
    case CandyType::Horizontal: return create<HorizontalCandySprite>();
    case CandyType::Vertical: return create<VerticalCandySprite>();
    case CandyType::Bomb: return create<BombCandySprite>();
    case CandyType::Plane: return create<PlaneCandySprite>();
    case CandyType::Jar: return create<JarCandySprite>();
    case CandyType::ColorBox: return create<ColorBoxCandySprite>();
    case CandyType::Padlock: return create<PadlockCandySprite>();
    case CandyType::Timebomb: return create<TimebombCandySprite>();
    case CandyType::Seed: return create<SeedCandySprite>();
    case CandyType::Rainbow: return create<RainbowCandySprite>();
    case CandyType::Stone: return create<StoneCandySprite>();
    case CandyType::Drop: return create<DropCandySprite>();
    case CandyType::WoodenBox: return create<WoodenBoxCandySprite>();
    case CandyType::Fireplace: return create<FireplaceCandySprite>();
    case CandyType::Keybag: return create<KeybagCandySprite>();
    case CandyType::Compass: return create<CompassCandySprite>();
    case CandyType::Crown: return create<CrownCandySprite>();
    case CandyType::Letter: return create<LetterCandySprite>();
    case CandyType::Crystal: return create<CrystalCandySprite>();
    case CandyType::IronBox: return create<IronBoxCandySprite>();
    case CandyType::Lava: return create<LavaCandySprite>();
    case CandyType::Mirror: return create<MirrorCandySprite>();
    case CandyType::Bear: return create<BearCandySprite>();
    case CandyType::Lamp: return create<LampCandySprite>();
    case CandyType::Button: return create<ButtonCandySprite>();
    case CandyType::Mousebox: return create<MouseboxCandySprite>();
    case CandyType::Telephone: return create<TelephoneCandySprite>();
    case CandyType::Pencilbox: return create<PencilboxCandySprite>();
    case CandyType::Watch: return create<WatchCandySprite>();
    case CandyType::Fan: return create<FanCandySprite>();
    case CandyType::Gramophone: return create<GramophoneCandySprite>();
    case CandyType::Key: return create<KeyCandySprite>();
    case CandyType::Goldbar: return create<GoldbarCandySprite>();
    case CandyType::Book: return create<BookCandySprite>();
    case CandyType::Mouse: return create<MouseCandySprite>();
    case CandyType::Pencil: return create<PencilCandySprite>();
    case CandyType::Note: return create<NoteCandySprite>();
    case CandyType::Fish: return FishCandySprite::create();
    case CandyType::Vault: return create<VaultCandySprite>();
    case CandyType::Bigcup: return create<BigcupCandySprite>();
    case CandyType::Bookshelf: return BookshelfCandySprite::create();
    case CandyType::Umbrella: return create<UmbrellaCandySprite>();
    case CandyType::Puzzle: return create<PuzzleCandySprite>();
    case CandyType::Fishbox: return FishboxCandySprite::create();
    case CandyType::Ground: return create<GroundCandySprite>();
    case CandyType::Tile: return create<TileCandySprite>();
    case CandyType::Jelly: return create<JellyCandySprite>();
    case CandyType::IceCookie: return create<IceCookieCandySprite>();
    case CandyType::Frozen: return create<FrozenCandySprite>();
    case CandyType::Tied: return create<TiedCandySprite>();
    case CandyType::Chained: return ChainedCandySprite::create();
    default: return nullptr;
  }
}

CandySprite* SpawnManager::spawnCandySprite(const CandyKind& kind, IMatchBoard* board) {
  const int t = static_cast<int>(kind.type);
  if (!validType(t)) return nullptr;
  CandySprite* piece = _piecePools[t].pop();
  if (!piece) {
    piece = createCandySprite(kind.type);
    if (!piece) return nullptr;
    // This is the reference the caller owns and later hands to returnCandySprite. A popped piece
    // already has it, from its first spawn or from the preload.
    piece->retain();
  }
  piece->initWithKind(kind, board);
  // A reused piece may come back turned, faded or hidden, so all three properties are reset on
  // every spawn.
  piece->setRotation(0);
  piece->setOpacity(255);
  piece->setVisible(true);
  return piece;
}

// Match each spawn with a single return: push does not look for duplicates, and a piece stored
// twice would later go to two callers.
void SpawnManager::returnCandySprite(CandySprite* piece) {
  if (!piece) return;
  const int t = piece->typeNumber();
  if (!validType(t)) {
    // A piece that never got a kind cannot find its pool: drop the reference it came with.
    piece->release();
    return;
  }
  // A pooled candy carries no note: the note goes back to its own pool.
  if (auto* candy = dynamic_cast<ColorCandySprite*>(piece))
    if (NoteCandySprite* note = candy->detachNote()) returnCandySprite(note);
  _piecePools[t].push(piece);
}

const char* SpawnManager::effectFile(EffectType type) {
  switch (type) {
    case EffectType::DieParticle: return "effect/particle/particle_die_normal_candy.plist";
    case EffectType::PlaneFlying: return "effect/plane_flying.csb";
    case EffectType::BombExplode: return "effect/explode_bomb_new.csb";
  }
  return nullptr;
}

engine::Node* SpawnManager::createEffect(EffectType type, bool pooled) {
  const char* file = effectFile(type);
  if (!file) return nullptr;
  engine::Node* node = nullptr;
  if (endsWith(file, ".csb"))
    node = pro::Util::loadCsb(file);
  else if (endsWith(file, ".plist"))
    node = engine::ParticleSystem::create(file);
  if (!node) return nullptr;
  if (pooled) {
    // The tag is what returnEffect uses to find the pool, so it must stay unchanged for as long as
    // the node is out.
    node->setTag(static_cast<int>(type));
    node->retain();
  }
  return node;
}

engine::Node* SpawnManager::spawnEffect(EffectType type, CandyColor colour) {
  const int t = static_cast<int>(type);
  if (t < 0 || t >= kEffectTypeCount) return nullptr;
  engine::Node* node = _effectPools[t].pop();
  if (!node) node = createEffect(type, true);
  if (!node) return nullptr;
  if (type == EffectType::PlaneFlying) {
    // Smoke stays where it was emitted while the plane moves on.
    if (auto* smoke = dynamic_cast<engine::ParticleSystem*>(node->child("smoke")))
      smoke->setPositionType(engine::ParticleSystem::PositionType::Free);
  } else if (type == EffectType::BombExplode) {
    if (auto* candy = dynamic_cast<engine::Sprite*>(node->child("candy"))) {
      char name[64];
      // Set on every spawn, because a pooled node still shows the colour of its last use. The
      // number in the name is one below the colour value: colour 3 gives block_bomb_2.png. The
      // longest possible name takes 50 of the 64 bytes.
      std::snprintf(name, sizeof name, "images/plist/img_candy/block_bomb_%d.png", static_cast<int>(colour) - 1);
      candy->setFrameName(name);
    }
  }
  return node;
}

engine::Node* SpawnManager::spawnEffect(EffectType type, CandyColor colour, const char* animation,
                                        std::function<void(engine::Node*)> onEnd) {
  engine::Node* node = spawnEffect(type, colour);
  if (!node) return nullptr;
  engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(effectFile(type));
  // Without a timeline nothing signals an end: onEnd is not called, and the caller has to remove
  // the node and return it.
  if (!timeline) return node;
  // The node and its timeline outlive the callback: the timeline runs on the node until the
  // callback removes it.
  engine::Timeline* tl = timeline.get();
  // The order matters: onEnd sees the node before it is detached, the rewind leaves it at frame 0
  // for its next use, and only then does it go to the pool. Its retained reference keeps it alive
  // after removeFromParent. The timeline is captured as a bare pointer, since a RefPtr inside its
  // own callback would make it hold itself.
  auto finish = [this, node, tl, onEnd = std::move(onEnd)] {
    if (onEnd) onEnd(node);
    tl->pauseAt(0);
    node->removeFromParent();
    returnEffect(node);
  };
  tl->pauseAt(0);
  if (animation && tl->hasAnimation(animation)) {
    tl->onAnimationEnd(animation, finish);
    tl->play(animation, false);
  } else {
    tl->onLastFrame(finish);
    tl->playRange(0, false);
  }
  node->runAction(tl);
  return node;
}

void SpawnManager::returnEffect(engine::Node* node) {
  if (!node) return;
  const int tag = node->tag();
  // The tag indexes the pool array, so a node with a tag outside 0 to 2 is left alone and its
  // reference stays with the caller.
  if (tag < 0 || tag >= kEffectTypeCount) return;
  _effectPools[tag].push(node);
}

engine::Label* SpawnManager::createScoreLabel(int score, CandyColor colour) {
  engine::Label* label = engine::Label::createBitmap("Font/fnt_common.fnt", pro::Util::getCommaString(score, ","),
                                                     engine::HAlign::Center, 0);
  if (!label) return nullptr;
  label->setColor(tintOf(colour));
  label->retain();
  return label;
}

engine::Label* SpawnManager::spawnScoreLabel(int score, CandyColor colour) {
  engine::Label* label = _labelPool.pop();
  if (!label) return createScoreLabel(score, colour);
  // Text, tint and opacity are renewed because the label may have faded out in its last use; font
  // and alignment stay as created.
  label->setString(pro::Util::getCommaString(score, ","));
  label->setColor(tintOf(colour));
  label->setOpacity(255);
  return label;
}

void SpawnManager::returnScoreLabel(engine::Label* label) {
  if (label) _labelPool.push(label);
}

void SpawnManager::preloadResources() {
  if (!engine::isMainThread()) {
    engine::log::error("SpawnManager::preloadResources: called off the main thread; refused");
    return;
  }
  ++_preloadRuns;
  static const CandyType kSpecials[] = {CandyType::Horizontal, CandyType::Vertical, CandyType::Plane,
                                        CandyType::Bomb};
  for (CandyType type : kSpecials) {
    SpawnPool<CandySprite>& pool = _piecePools[static_cast<int>(type)];
    // This tops the pool up rather than adding a fixed number: with 5 pieces waiting, 15 more are
    // made, and a repeated call makes none.
    while (pool.size() < kPreloadedSpecials) {
      CandySprite* piece = createCandySprite(type);
      if (!piece) break;
      piece->retain();
      pool.push(piece);
    }
  }
  for (int t = 0; t < kEffectTypeCount; ++t) {
    // The target of 90 for type 0 exceeds the first room of 64, so that pool grows to 80 at the
    // 65th push and to 96 at the 81st.
    while (_effectPools[t].size() < kPreloadedEffects[t]) {
      // A missing effect file would otherwise keep this loop going for ever.
      engine::Node* node = createEffect(static_cast<EffectType>(t), true);
      if (!node) break;
      _effectPools[t].push(node);
    }
  }
}

namespace {

// Each item leaves the pool before its release, so the pool keeps no pointer to a destroyed
// object. Objects in use are in no pool and are not touched.
template <class T>
void releaseAll(SpawnPool<T>& pool) {
  while (T* item = pool.pop()) item->release();
}

}  // namespace

void SpawnManager::clear() {
  for (auto& pool : _piecePools) releaseAll(pool);
  for (auto& pool : _effectPools) releaseAll(pool);
  releaseAll(_labelPool);
}

int SpawnManager::getPoolSize(CandyType type) const {
  const int t = static_cast<int>(type);
  // Type 0 is accepted here, unlike in spawnCandySprite, and gives 0 because nothing is ever
  // pushed to that pool.
  return t >= 0 && t < kCandyTypeCount ? _piecePools[t].size() : 0;
}

int SpawnManager::getPoolCapacity(CandyType type) const {
  const int t = static_cast<int>(type);
  // Every pool starts with room for 64, so a result of 0 means the type is out of range.
  return t >= 0 && t < kCandyTypeCount ? _piecePools[t].capacity() : 0;
}

int SpawnManager::getEffectPoolSize(EffectType type) const {
  const int t = static_cast<int>(type);
  return t >= 0 && t < kEffectTypeCount ? _effectPools[t].size() : 0;
}
