/*
 * Turns level text into the fields a level is built from: moves, targets, star scores, weighted
 * colours, boards and tutorial steps. initWithText parses and hands the document to initWithJson,
 * which empties the old fields before reading. Minor faults are skipped, capped or replaced by 0,
 * while a serious one makes the result false but lets the reading go on, so one pass logs several
 * problems. The boards are owned here through raw pointers and are deleted on each reset and in
 * the destructor.
 */
#include "match/board/LevelInfo.h"

#include <utility>

#include "engine/base/Log.h"
#include "match/board/JsonRead.h"

LevelInfo::~LevelInfo() { clearBoards(); }

// Pointers to these boards held elsewhere dangle after this call.
void LevelInfo::clearBoards() {
  for (BoardInfo* board : _boards) delete board;
  _boards.clear();
  _boardCount = 0;
}

bool LevelInfo::initWithText(const char* text, size_t length) {
  rapidjson::Document doc;
  doc.Parse(text, length);
  if (doc.HasParseError()) {
    engine::log::error("level data: not JSON (error %d at offset %zu)",
                       static_cast<int>(doc.GetParseError()), doc.GetErrorOffset());
    // initWithJson, which normally does the reset, is not reached on this path.
    resetFields();
    return false;
  }
  return initWithJson(doc);
}

void LevelInfo::resetFields() {
  clearBoards();
  _moveCount = 0;
  _targetCount = 0;
  for (LevelTarget& t : _targets) t = LevelTarget();
  _scores[0] = _scores[1] = _scores[2] = 0;
  _colorCount = 0;
  for (int i = 0; i < kMaxColors; ++i) {
    _colors[i] = CandyColor::None;
    _weights[i] = 0;
  }
}

bool LevelInfo::initWithJson(const rapidjson::Value& doc) {
  resetFields();
  if (!doc.IsObject()) {
    engine::log::error("level data: not a JSON object");
    return false;
  }
  bool ok = true;

  // An absent count silently stays at the 0 set by resetFields; only a value of the wrong type is
  // warned about. Neither makes the read fail.
  if (level_json::hasMember(doc, "movecount") && !level_json::readInt(doc, "movecount", _moveCount))
    engine::log::warn("level data: \"movecount\" is not an int, using 0");
  if (_moveCount < 0) {
    engine::log::warn("level data: negative \"movecount\", using 0");
    _moveCount = 0;
  }

  if (const rapidjson::Value* targets = level_json::findArray(doc, "targets")) {
    // The limit counts array entries, not accepted ones, so a skipped entry still uses up a place.
    // Accepted targets are packed without gaps.
    for (rapidjson::SizeType i = 0; i < targets->Size() && i < kMaxTargets; ++i) {
      int32_t type = 0, count = 0;
      const rapidjson::Value& t = (*targets)[i];
      if (!level_json::readInt(t, "target", type) || !level_json::readInt(t, "count", count))
        continue;
      if (type < 1 || type > kTargetIdMax || count < 1) continue;
      // Level::reset queues one piece per counted drop, so this cap also bounds that queue.
      if (count > kMaxTargetCount) {
        engine::log::warn("level data: target %d count %d capped at %d", type, count,
                          kMaxTargetCount);
        count = kMaxTargetCount;
      }
      _targets[_targetCount++] = LevelTarget(static_cast<TargetId>(type), count);
    }
  } else {
    engine::log::error("level data: \"targets\" missing or not an array");
    ok = false;
  }

  const rapidjson::Value* scores = level_json::findArray(doc, "scores");
  // The size is tested before the elements, since indexing past the end of a rapidjson array is
  // not allowed.
  if (scores && scores->Size() >= 3 && (*scores)[0].IsInt() && (*scores)[1].IsInt() &&
      (*scores)[2].IsInt()) {
    for (int i = 0; i < 3; ++i) _scores[i] = (*scores)[i].GetInt();
  } else {
    engine::log::error("level data: \"scores\" is not three ints");
    ok = false;
  }

  if (const rapidjson::Value* colors = level_json::findArray(doc, "colors")) {
    // Colours and weights alternate: [1, 3, 2, 5] gives colour 1 weight 3 and colour 2 weight 5,
    // before scaling. Testing i + 1 drops an unpaired last value and also holds for an empty
    // array, where Size() - 1 would wrap round. Here the limit counts accepted colours.
    for (rapidjson::SizeType i = 0; i + 1 < colors->Size() && _colorCount < kMaxColors; i += 2) {
      const rapidjson::Value& c = (*colors)[i];
      const rapidjson::Value& w = (*colors)[i + 1];
      if (!c.IsInt() || !w.IsInt()) continue;
      int32_t colour = c.GetInt(), weight = w.GetInt();
      if (colour < 1 || colour >= kCandyColorCount || weight < 1) continue;
      if (weight > kMaxColorWeight) {
        engine::log::warn("level data: colour %d weight %d capped at %d", colour, weight,
                          kMaxColorWeight);
        weight = kMaxColorWeight;
      }
      _colors[_colorCount] = static_cast<CandyColor>(colour);
      // The factor of ten leaves room for the whole-number rounding in Level::adjustDifficulty: a
      // weight of 1 raised by 15% goes from 10 to 11, where a plain 1 would stay 1.
      _weights[_colorCount] = weight * 10;
      ++_colorCount;
    }
  }

  if (const rapidjson::Value* boards = level_json::findArray(doc, "boards")) {
    for (rapidjson::SizeType i = 0; i < boards->Size(); ++i) {
      auto* board = new BoardInfo();
      // A board that fails is still added, so list positions match the file and clearBoards frees
      // it.
      if (!board->init(static_cast<int32_t>(i), (*boards)[i])) ok = false;
      _boards.add(board);
    }
    _boardCount = _boards.size();
  } else if (level_json::hasMember(doc, "boards")) {
    engine::log::error("level data: \"boards\" is not an array");
    ok = false;
  }

  if (const rapidjson::Value* steps = level_json::findArray(doc, "tutorials")) {
    for (rapidjson::SizeType i = 0; i < steps->Size(); ++i) {
      TutorialInfo step;
      // A failed step is left out, but later ones still get their position in the file as index,
      // not their place in the list.
      if (!step.init(static_cast<int32_t>(i), (*steps)[i])) {
        ok = false;
        continue;
      }
      _tutorials.add(TutorialInfo());
      _tutorials[_tutorials.size() - 1] = std::move(step);
    }
  }
  return ok;
}

// Maps the file's piece ids to CandyType, whose numbering differs: ids 10 to 24 move up by 2, so
// 10 becomes 12. Unlisted ids such as 0, 1 or 39 become plain Color pieces, and only 255 means no
// piece.
CandyType LevelInfo::getCandyType(int32_t id) {
  switch (id) {
    case 2: case 3: case 4: return static_cast<CandyType>(id);
    case 5: return CandyType::Jar;
    case 6: return CandyType::ColorBox;
    case 7: return CandyType::Padlock;
    case 8: return CandyType::Timebomb;
    case 9: return CandyType::Rainbow;
    case 25: return CandyType::Vault;
    case 26: return CandyType::Bigcup;
    case 27: return CandyType::Bookshelf;
    case 28: return CandyType::Umbrella;
    case 29: return CandyType::Plane;
    case 30: return CandyType::Fan;
    case 31: return CandyType::Telephone;
    case 32: return CandyType::Pencilbox;
    case 33: return CandyType::Gramophone;
    case 34: return CandyType::Watch;
    case 35: return CandyType::Puzzle;
    case 36: return CandyType::Fishbox;
    case 37: return CandyType::Mousebox;
    case 38: return CandyType::Seed;
    case 255: return CandyType::None;
    default:
      if (id >= 10 && id <= 24) return static_cast<CandyType>(id + 2);
      return CandyType::Color;
  }
}

// Gives 0 when there are no boards. The largest row count and the largest column count may come
// from different boards.
int LevelInfo::getBoardMaxRows() const {
  int best = 0;
  for (const BoardInfo* b : _boards)
    if (b->_extent.rowCount > best) best = b->_extent.rowCount;
  return best;
}

int LevelInfo::getBoardMaxCols() const {
  int best = 0;
  for (const BoardInfo* b : _boards)
    if (b->_extent.colCount > best) best = b->_extent.colCount;
  return best;
}
