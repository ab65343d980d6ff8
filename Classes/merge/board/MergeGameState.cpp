/*
 * Keeps a plain snapshot of the board that can be written to and read from state.json. Saving
 * copies the live board into the snapshot, turns it into text and replaces the file atomically.
 * Loading checks the whole text before changing a field, then overlays it on the present state.
 * The file does not hold each cell's land or region, so initWithInfo has to supply these before
 * load runs.
 */
#include "merge/board/MergeGameState.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/scene/Node.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/Witch.h"
#include "merge/board/MergeGrid.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/MergeItemParams.h"

namespace json = engine::json;

const engine::Vec2 MergeGameState::witchStartPos(-500, 360);
const engine::Vec2 MergeGameState::witchEndPos(500, 360);

namespace {

// 44 rows of 40 columns give 1760 cells, which is also the required length of the "active" text.
constexpr int kCellCount = gMergeRowCount * gMergeColCount;

struct Grid {
  int32_t v[gMergeRowCount][gMergeColCount];
};

// Both ends are included.
bool levelIn(const MergeKind& k, int32_t lo, int32_t hi) { return k.level >= lo && k.level <= hi; }

// Only the low 32 bits of a packed number matter; both spellings are taken.
bool asPacked(const rapidjson::Value& v, int32_t* out) {
  // The range covers signed and unsigned 32-bit spellings, so -1 and 4294967295 both become -1.
  // Numbers outside it are refused rather than cut down.
  if (v.IsInt64() && v.GetInt64() >= INT32_MIN && v.GetInt64() <= UINT32_MAX) {
    *out = static_cast<int32_t>(static_cast<uint32_t>(v.GetInt64()));
    return true;
  }
  return false;
}

// An empty array passes, so callers that need a certain length must check it themselves.
bool isIntArray(const rapidjson::Value& v) {
  if (!v.IsArray()) return false;
  for (const auto& e : v.GetArray())
    if (!e.IsInt()) return false;
  return true;
}

// A 44 x 40 grid of integers; packed numbers may use the unsigned spelling.
bool readGrid(const rapidjson::Value& root, const char* key, bool packed, Grid& grid,
              std::string* problem) {
  auto& out = grid.v;
  const rapidjson::Value* rows = json::getArray(root, key);
  // The size is checked before the loops, which index rows and columns without further tests. On
  // failure the grid may be partly filled, so it is usable just after a true result.
  if (!rows || rows->Size() != static_cast<rapidjson::SizeType>(gMergeRowCount)) {
    *problem = std::string("\"") + key + "\" is not 44 rows";
    return false;
  }
  for (int r = 0; r < gMergeRowCount; ++r) {
    const rapidjson::Value& row = (*rows)[r];
    if (!row.IsArray() || row.Size() != static_cast<rapidjson::SizeType>(gMergeColCount)) {
      *problem = std::string("\"") + key + "\" row " + std::to_string(r) + " is not 40 numbers";
      return false;
    }
    for (int c = 0; c < gMergeColCount; ++c) {
      const rapidjson::Value& v = row[c];
      // asPacked writes the cell itself, while a plain number is stored on the next line after its
      // type is known.
      bool ok = packed ? asPacked(v, &out[r][c]) : v.IsInt();
      if (ok && !packed) out[r][c] = v.GetInt();
      if (!ok) {
        *problem = std::string("\"") + key + "\"[" + std::to_string(r) + "][" +
                   std::to_string(c) + "] is not a whole number";
        return false;
      }
    }
  }
  return true;
}

// Lets the compiler check the arguments against the format text: the format is argument 2 and its
// values start at argument 3.
void appendf(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* fmt, ...) {
  char buf[96];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  // vsnprintf returns the length the full text would need, which can exceed the buffer. One call
  // therefore adds at most 95 characters, and longer output has to be split over several calls.
  if (n > 0) out.append(buf, n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1);
}

}  // namespace

// Decides whether a saved item may go on the board. A wrong chain or level refuses the item, while
// an out-of-range extra is reset to 0 and the item kept. The tables are indexed by c, so each case
// using them tests chain first.
bool sanitizeSavedKind(MergeKind& k) {
  const bool chain = isMergeChain(k.index);
  const int c = k.index - 1;
  switch (k.type) {
    case MergeItemType::Animal:
      if (!chain) return false;
      // The upper end is allowed here, unlike for resources and trees: with an optionCount of 3,
      // values 0 to 3 stay and 4 becomes 0.
      if (k.extra < 0 || k.extra > gAnimalParams[c].optionCount) k.extra = 0;
      return true;
    case MergeItemType::Resource:
      if (!chain || !levelIn(k, 1, gResourceMaxLevels[c])) return false;
      // The step count is the first value out of range: with 3 steps, 0 to 2 stay and 3 becomes 0.
      // The level is checked above because the count depends on it.
      if (k.extra < 0 || k.extra >= getResourceStepCount(k.index, k.level)) k.extra = 0;
      return true;
    case MergeItemType::Unlock: return chain && levelIn(k, 1, gUnlockMaxLevels[c]);
    case MergeItemType::Cage:
    case MergeItemType::Food: return chain;
    case MergeItemType::House: return chain && levelIn(k, 1, gCastleLevels[c]);
    case MergeItemType::Tree:
      // The limit is the dead level table, not gTreeMaxLevels, which marks the ripe level.
      if (!chain || !levelIn(k, 1, gTreeDeadLevels[c])) return false;
      if (k.extra < 0 || k.extra >= gTreeGrowParams[c].harvests) k.extra = 0;
      return true;
    case MergeItemType::Diamond:
    case MergeItemType::Gold: return levelIn(k, 1, 7);
    case MergeItemType::Magicball: return levelIn(k, 1, 5);
    case MergeItemType::Box: return levelIn(k, 1, gBoxLevelCount);
    case MergeItemType::Bubble:
    case MergeItemType::Wand:
    case MergeItemType::Glass: return true;
    // Types without a case are refused, None among them, so fromJson handles empty cells before
    // calling this.
    default: return false;
  }
}

MergeGameState::MergeGameState() = default;

MergeGameState::~MergeGameState() { clearBubbles(); }

// The state owns its bubble records through raw pointers, so they are deleted before the list is
// emptied. Emptying the list elsewhere without this would leak them.
void MergeGameState::clearBubbles() {
  for (BubbleState* b : bubbles) delete b;
  bubbles.clear();
}

void MergeGameState::initWithInfo(const MergeBoardInfo& info) {
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      cells[r][c] = info.cells[r][c];
      items[r][c] = info.items[r][c];
    }
  region = 1;
  unlocked.clear();
  unlocked.add(1);
  animal = 0;
  scale = 1.0f;
  // Reads the cells copied above, so the copy has to come first.
  const engine::Vec2 centre = getRegionCenterPos(1);
  posx = centre.x;
  posy = centre.y;
  wtlevel = 0;
  wtlife = -1;
  wtposx = witchStartPos.x;
  wtposy = witchStartPos.y;
  clearBubbles();
  for (int32_t& s : cascores) s = 0;
}

// Averages the positions of the region's land cells: two cells at x 100 and 140 give 120. A region
// without land gives (0, 0) instead of dividing by zero.
engine::Vec2 MergeGameState::getRegionCenterPos(int r) const {
  double x = 0, y = 0;
  int n = 0;
  for (int row = 0; row < gMergeRowCount; ++row)
    for (int col = 0; col < gMergeColCount; ++col) {
      const MergeCellInfo& ci = cells[row][col];
      if (!ci.land || ci.region != r) continue;
      const engine::Vec2 p = getMergeCellPos(row, col);
      x += p.x;
      y += p.y;
      ++n;
    }
  if (n == 0) return {0, 0};
  return {static_cast<float>(x / n), static_cast<float>(y / n)};
}

bool MergeGameState::isRegionUnlocked(int r) const { return unlocked.contains(r); }

// Pulls the live board into this snapshot. Without a board nothing changes, not even lasttime, so
// a save then writes the values already held.
void MergeGameState::refresh() {
  if (!board) return;
  if (engine::Node* content = board->getContentNode()) {
    scale = content->scaleX();
    posx = content->position().x;
    posy = content->position().y;
  }
  // Cleared first, so a chain whose castle is no longer on the board ends with 0.
  for (int32_t& s : cascores) s = 0;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      // A position without a live cell keeps its earlier cell record, but its item is refreshed
      // all the same.
      if (board->getCell(r, c)) cells[r][c] = board->getCellInfo(r, c);
      items[r][c] = board->getItemInfo(r, c);
      const MergeItemInfo& it = items[r][c];
      // Castle parts are skipped, so the score comes from the main item. Chain index 1 goes to
      // slot 0.
      if (isCastleKind(it) && !isCastlePart(it))
        if (auto* castle = dynamic_cast<CastleMergeItem*>(board->getItem(r, c)))
          cascores[it.index - 1] = castle->getScore();
    }
  // The records are rebuilt from scratch, since bubbles may have appeared, moved or burst since
  // the last refresh.
  clearBubbles();
  for (const BubbleMergeItem* b : board->bubbles) {
    auto* record = new BubbleState();
    record->x = b->position().x;
    record->y = b->position().y;
    for (const MergeKind& k : b->contents) record->contents.add(k);
    bubbles.add(record);
  }
  // With no witch on the board, the last known level and life are kept. Her stored position is not
  // updated here.
  if (const Witch* w = board->witch) {
    wtlevel = w->level;
    wtlife = w->life;
  }
  lasttime = engine::unixTime();
}

std::string MergeGameState::filePath() {
  return engine::Files::instance().writablePath() + "state.json";
}

bool MergeGameState::save(bool durable) {
  // Set by load when a refused file could not be moved aside. Returning here keeps that file from
  // being overwritten.
  if (keepFile_) return false;
  refresh();
  const bool ok = engine::Files::instance().writeStringAtomic(toJson(), filePath(), durable);
  // A run of failures is logged once; a successful save clears the flag, so a later failure is
  // logged again.
  if (!ok && !writeFailed_) engine::log::error("state.json: the board could not be saved");
  writeFailed_ = !ok;
  return ok;
}

std::string MergeGameState::toJson() const {
  std::string s;
  // Reserves 28736 bytes up front, 14 for each of the 1760 cells plus 4096 for the rest, to limit
  // regrowth of the string.
  s.reserve(kCellCount * 14 + 4096);
  appendf(s, "{\"region\":%d,\"unlocked\":[", region);
  for (int i = 0; i < unlocked.count; ++i) appendf(s, i ? ",%d" : "%d", unlocked[i]);
  appendf(s, "],\"animal\":%d,\"scale\":%f,\"posx\":%f,\"posy\":%f,\"active\":\"", animal,
          scale, posx, posy);
  // One character per cell, row after row: cell (2, 5) is at index 2 * 40 + 5 = 85. fromJson
  // relies on this order.
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) s += cells[r][c].activated ? '1' : '0';
  s += "\",\"items\":[";
  for (int r = 0; r < gMergeRowCount; ++r) {
    s += r ? ",[" : "[";
    // Packed numbers are written signed, so they may be negative; asPacked accepts that form back.
    for (int c = 0; c < gMergeColCount; ++c) appendf(s, c ? ",%d" : "%d", items[r][c].getNumber());
    s += ']';
  }
  s += "],\"times\":[";
  for (int r = 0; r < gMergeRowCount; ++r) {
    s += r ? ",[" : "[";
    for (int c = 0; c < gMergeColCount; ++c) appendf(s, c ? ",%d" : "%d", items[r][c].timer);
    s += ']';
  }
  s += "],\"bubbles\":[";
  for (int i = 0; i < bubbles.count; ++i) {
    const BubbleState* b = bubbles[i];
    appendf(s, "%s{\"x\":%f,\"y\":%f,\"contents\":[", i ? "," : "", b->x, b->y);
    for (int k = 0; k < b->contents.count; ++k)
      appendf(s, k ? ",%d" : "%d", MergeItemInfo(b->contents[k]).getNumber());
    s += "]}";
  }
  s += "],\"cascores\":[";
  for (int i = 0; i < gMergeChainCount; ++i) appendf(s, i ? ",%d" : "%d", cascores[i]);
  appendf(s, "],\"wtlevel\":%d,\"wtlife\":%d,\"wtposx\":%f,\"wtposy\":%f,\"lasttime\":%" PRId64 "}",
          wtlevel, wtlife, wtposx, wtposy, lasttime);
  return s;
}

// Works in two passes: the first checks the shape and can return false, the second assigns and
// cannot. A refused text therefore leaves the state as it was. A caller that does not want the
// reason may pass null.
bool MergeGameState::fromJson(const std::string& text, std::string* problem) {
  std::string scratch;
  if (!problem) problem = &scratch;
  rapidjson::Document doc;
  if (!json::parse(text, doc, problem)) return false;
  if (!doc.IsObject()) {
    *problem = "the root is not an object";
    return false;
  }
  using K = json::Kind;
  static const struct {
    const char* key;
    K kind;
  } kScalars[] = {{"region", K::Int},  {"animal", K::Int},  {"scale", K::Number},
                  {"posx", K::Number}, {"posy", K::Number}, {"wtlevel", K::Int},
                  {"wtlife", K::Int},  {"wtposx", K::Number}, {"wtposy", K::Number}};
  for (const auto& s : kScalars)
    if (json::wrongType(doc, s.key, s.kind)) {
      *problem = std::string("\"") + s.key + "\" is not a number of the right kind";
      return false;
    }
  // Checked apart from the table above because it needs the 64-bit range. A missing value is
  // accepted.
  if (const rapidjson::Value* t = json::member(doc, "lasttime"); t && !t->IsInt64()) {
    *problem = "\"lasttime\" is not a whole number";
    return false;
  }
  const rapidjson::Value* unl = json::member(doc, "unlocked");
  // The list may be missing, in which case no region counts as unlocked and no item is taken from
  // the file.
  if (unl && !isIntArray(*unl)) {
    *problem = "\"unlocked\" is not an array of whole numbers";
    return false;
  }
  const rapidjson::Value* active = json::member(doc, "active");
  if (!active || !active->IsString() || active->GetStringLength() != kCellCount) {
    *problem = "\"active\" is not a text of 1760 characters";
    return false;
  }
  // The two grids hold 1760 numbers each, about 7 KB apiece, and are kept on the heap rather than
  // the stack.
  auto numberGrid = std::make_unique<Grid>();
  auto timeGrid = std::make_unique<Grid>();
  if (!readGrid(doc, "items", true, *numberGrid, problem) ||
      !readGrid(doc, "times", false, *timeGrid, problem))
    return false;
  const auto& numbers = numberGrid->v;
  const auto& times = timeGrid->v;
  const rapidjson::Value* bub = json::member(doc, "bubbles");
  if (bub) {
    bool ok = bub->IsArray();
    // The ok flag is part of both loop conditions, so checking stops at the first bad record.
    // Missing contents are accepted.
    for (rapidjson::SizeType i = 0; ok && i < bub->Size(); ++i) {
      const rapidjson::Value& b = (*bub)[i];
      ok = b.IsObject() && !json::wrongType(b, "x", K::Number) &&
           !json::wrongType(b, "y", K::Number);
      const rapidjson::Value* contents = ok ? json::member(b, "contents") : nullptr;
      if (contents && !contents->IsArray()) ok = false;
      for (rapidjson::SizeType k = 0; ok && contents && k < contents->Size(); ++k) {
        int32_t n;
        ok = asPacked((*contents)[k], &n);
      }
    }
    if (!ok) {
      *problem = "\"bubbles\" is not a list of bubble records";
      return false;
    }
  }
  const rapidjson::Value* cas = json::member(doc, "cascores");
  // More entries than chains are accepted and the surplus is ignored; fewer would make the later
  // loop read past the array.
  if (cas && (!isIntArray(*cas) || cas->Size() < static_cast<rapidjson::SizeType>(gMergeChainCount))) {
    *problem = "\"cascores\" is not 11 whole numbers";
    return false;
  }

  // The shape holds: from here on nothing can refuse the file.
  region = json::getInt(doc, "region");
  // Filled before the item grid is applied, because the loop over the items asks which regions are
  // unlocked.
  unlocked.clear();
  if (unl)
    for (const auto& e : unl->GetArray()) unlocked.add(e.GetInt());
  animal = json::getInt(doc, "animal");
  scale = json::getFloat(doc, "scale");
  posx = json::getFloat(doc, "posx");
  posy = json::getFloat(doc, "posy");
  const char* flags = active->GetString();
  // Turns the flat index back into row and column: 85 gives row 2, column 5. A character other
  // than '1' means asleep.
  for (int k = 0; k < kCellCount; ++k)
    cells[k / gMergeColCount][k % gMergeColCount].activated = flags[k] == '1';
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      // Items in a region that is still locked come from the template, whatever the file says
      // about them.
      if (!unlocked.contains(cells[r][c].region)) continue;  // still the template's
      MergeItemInfo it;
      it.init(numbers[r][c]);
      it.timer = times[r][c];
      if (it.type == MergeItemType::None) {
        // Replaces the whole record, so a saved timer or stray bits do not survive on an empty
        // cell.
        it = MergeItemInfo();  // an empty cell is all zero
      } else if (!sanitizeSavedKind(it)) {
        engine::log::warn("state.json: item %d at (%d, %d) is not a board item; skipped",
                          numbers[r][c], r, c);
        // One unusable item costs its own cell and not the whole save.
        it = MergeItemInfo();
      }
      items[r][c] = it;
    }
  clearBubbles();
  if (bub)
    for (const auto& b : bub->GetArray()) {
      auto* record = new BubbleState();
      record->x = json::getFloat(b, "x");
      record->y = json::getFloat(b, "y");
      if (const rapidjson::Value* contents = json::member(b, "contents"))
        for (const auto& e : contents->GetArray()) {
          int32_t n = 0;
          // The result needs no test, because the same value passed asPacked in the checking pass.
          asPacked(e, &n);
          MergeItemInfo k;
          k.init(n);
          if (!sanitizeSavedKind(k)) {
            engine::log::warn("state.json: bubble content %d is not a board item; skipped", n);
            // Drops this entry alone; the bubble is kept with whatever contents remain.
            continue;
          }
          record->contents.add(k);
        }
      bubbles.add(record);
    }
  // Without this list in the file, the scores already held stay.
  if (cas)
    for (int i = 0; i < gMergeChainCount; ++i) cascores[i] = (*cas)[i].GetInt();
  wtlevel = json::getInt(doc, "wtlevel");
  wtlife = json::getInt(doc, "wtlife");
  wtposx = json::getFloat(doc, "wtposx");
  wtposy = json::getFloat(doc, "wtposy");
  lasttime = json::getInt64(doc, "lasttime");
  return true;
}

// False means the present state still stands, whether the file is missing, unreadable or refused.
bool MergeGameState::load() {
  const std::string path = filePath();
  engine::Files& files = engine::Files::instance();
  if (!files.exists(path)) return false;
  std::optional<std::string> text = files.read(path);
  // This text is reported when the read yields nothing; fromJson replaces it with its own reason
  // when it refuses the text.
  std::string problem = "it cannot be read";
  if (text && fromJson(*text, &problem)) return true;
  // Kept aside: the template board saved next must not be the only copy left.
  const std::string bad = path + ".bad";
  // The rename frees the name state.json, so later saves can write a new file beside the old one.
  if (std::rename(path.c_str(), bad.c_str()) == 0)
    engine::log::error("state.json: %s; kept as state.json.bad, the island starts anew",
                       problem.c_str());
  else {
    // Then no save of this run may replace it.
    keepFile_ = true;
    engine::log::error("state.json: %s, and it could not be kept aside; the island is not "
                       "saved this time", problem.c_str());
  }
  return false;
}

// The filter receives the stored record itself and may change it. Matches are appended without
// clearing out, so the returned count covers this call and can be smaller than the list.
int MergeGameState::getCellInfos(const std::function<bool(MergeCellInfo&)>& filter,
                                 pro::List<pro::IntVec2>& out) {
  int n = 0;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c)
      if (filter(cells[r][c])) {
        out.add(pro::IntVec2(r, c));
        ++n;
      }
  return n;
}
