/*
 * Decides which pieces count for one level goal and keeps the goal's counts. Two questions are
 * kept apart: whether a collected piece counts, and whether a piece still on the board could serve
 * the goal. The first is a match of piece type for most ids, with colours, lines and drops handled
 * apart, and both count changes ask it first. The second names the holder piece where goal and
 * source differ, reads the caller's piece state where the kind says too little, and otherwise
 * falls back on the first.
 */
#include "match/board/LevelTarget.h"

namespace {

// The piece type a collected piece must have for the target; None for targets whose rule
// needs more than the type.
CandyType collectedType(TargetId id) {
  switch (id) {
    case TargetId::Bomb: return CandyType::Bomb;
    case TargetId::Rainbow: return CandyType::Rainbow;
    case TargetId::Jar: return CandyType::Jar;
    case TargetId::WoodenBox: return CandyType::WoodenBox;
    case TargetId::ColorBox: return CandyType::ColorBox;
    case TargetId::Fireplace: return CandyType::Fireplace;
    case TargetId::Key: return CandyType::Key;
    case TargetId::Compass: return CandyType::Compass;
    case TargetId::Crown: return CandyType::Crown;
    case TargetId::Letter: return CandyType::Letter;
    case TargetId::Crystal: return CandyType::Crystal;
    case TargetId::IronBox: return CandyType::IronBox;
    case TargetId::Lava: return CandyType::Lava;
    case TargetId::Bear: return CandyType::Bear;
    case TargetId::Lamp: return CandyType::Lamp;
    case TargetId::Button: return CandyType::Button;
    case TargetId::Goldbar: return CandyType::Goldbar;
    case TargetId::Bigcup: return CandyType::Bigcup;
    case TargetId::Book: return CandyType::Book;
    case TargetId::Umbrella: return CandyType::Umbrella;
    case TargetId::Ground: return CandyType::Ground;
    case TargetId::Tile: return CandyType::Tile;
    case TargetId::Jelly: return CandyType::Jelly;
    case TargetId::Tied: return CandyType::Tied;
    case TargetId::Frozen: return CandyType::Frozen;
    case TargetId::Fan: return CandyType::Fan;
    case TargetId::Telephone: return CandyType::Telephone;
    case TargetId::Pencil: return CandyType::Pencil;
    case TargetId::Note: return CandyType::Note;
    case TargetId::Watch: return CandyType::Watch;
    case TargetId::Puzzle: return CandyType::Puzzle;
    case TargetId::Fish: return CandyType::Fish;
    case TargetId::Mouse: return CandyType::Mouse;
    // Ids with their own rule in isAcceptable would end here too, as does None; the caller turns
    // this answer into a refusal.
    default: return CandyType::None;
  }
}

bool isColorTarget(TargetId id) {
  // isAcceptable compares these ids directly with the CandyColor number, so the two enumerations
  // must keep the same numbering: Red is 3 and takes a Color piece whose colour number is 3.
  return static_cast<int>(id) >= 1 && static_cast<int>(id) <= 6;
}

}  // namespace

bool LevelTarget::isAcceptable(const CandyKind& kind) const {
  if (isColorTarget(type))
    return kind.type == CandyType::Color && static_cast<int>(kind.color) == static_cast<int>(type);
  switch (type) {
    case TargetId::Line:
      return kind.type == CandyType::Horizontal || kind.type == CandyType::Vertical;
    case TargetId::Drop1: return kind.type == CandyType::Drop && kind.variant == 1;
    case TargetId::Drop2: return kind.type == CandyType::Drop && kind.variant == 2;
    default: {
      CandyType t = collectedType(type);
      // Without the None test, a target that has no type rule would accept a piece whose own type
      // is None.
      return t != CandyType::None && kind.type == t;
    }
  }
}

bool LevelTarget::isAcceptableForTarget(const CandyKind& kind, const TargetPieceState& state) const {
  switch (type) {
    case TargetId::Fireplace:
      return kind.type == CandyType::Fireplace && kind.variant == 0;
    case TargetId::Key: return kind.type == CandyType::Keybag;
    case TargetId::Crown: return kind.type == CandyType::Crown && kind.variant == 0;
    case TargetId::Lamp: return kind.type == CandyType::Lamp && kind.variant == 0;
    case TargetId::Goldbar: return kind.type == CandyType::Vault;
    case TargetId::Book: return kind.type == CandyType::Bookshelf;
    // The default state has ringing false, so a telephone needs a filled-in state to qualify,
    // while a watch or a puzzle passes by default because its flag excludes it.
    case TargetId::Telephone: return kind.type == CandyType::Telephone && state.ringing;
    case TargetId::Pencil: return kind.type == CandyType::Pencilbox;
    case TargetId::Note:
      return (kind.type == CandyType::Color && state.carriesNote) ||
             kind.type == CandyType::Gramophone;
    case TargetId::Watch: return kind.type == CandyType::Watch && !state.isCurrentWatch;
    case TargetId::Puzzle: return kind.type == CandyType::Puzzle && !state.partShown;
    case TargetId::Fish: return kind.type == CandyType::Fishbox || kind.type == CandyType::Fish;
    case TargetId::Mouse: return kind.type == CandyType::Mousebox && state.holdsMouse;
    default: return isAcceptable(kind);
  }
}

bool LevelTarget::accept(const CandyKind& kind) {
  // A finished target refuses further pieces, so this stops the count at 0; unreserved is left as
  // it is.
  if (remaining <= 0 || !isAcceptable(kind)) return false;
  --remaining;
  return true;
}

bool LevelTarget::add(const CandyKind& kind, int32_t n) {
  if (!isAcceptable(kind)) return false;
  // Both counts shift by the same n, which keeps their difference: 5 and 3 with n = 2 become 7 and
  // 5.
  remaining += n;
  unreserved += n;
  return true;
}
