/*
 * Builds one tutorial step from its JSON and gives the step its copy and swap. init starts from an
 * empty step, checks the two required entries before using them, then collects the cells, the text
 * and the hand. The copy duplicates the cell list element by element, while both move operations
 * of the class rest on swap.
 */
#include "match/board/TutorialInfo.h"

#include <utility>

#include "engine/base/Log.h"
#include "match/board/BoardInfo.h"
#include "match/board/JsonRead.h"

TutorialInfo& TutorialInfo::operator=(const TutorialInfo& other) {
  // Without this test a self-assignment would clear the cells before copying them.
  if (&other == this) return *this;
  kind = other.kind;
  cells.clear();
  for (const pro::IntVec2& p : other.cells) cells.add(p);
  textPos = other.textPos;
  text = other.text;
  handCell = other.handCell;
  handDir = other.handDir;
  return *this;
}

void TutorialInfo::swap(TutorialInfo& other) noexcept {
  std::swap(kind, other.kind);
  std::swap(cells.items, other.cells.items);
  std::swap(cells.capacity, other.cells.capacity);
  std::swap(cells.count, other.cells.count);
  std::swap(textPos, other.textPos);
  text.swap(other.text);
  std::swap(handCell, other.handCell);
  std::swap(handDir, other.handDir);
}

bool TutorialInfo::init(int32_t index, const rapidjson::Value& step) {
  *this = TutorialInfo();
  const rapidjson::Value* num = level_json::findArray(step, "num");
  if (!num || num->Size() < 2 || !(*num)[0].IsInt() || !(*num)[1].IsInt()) {
    engine::log::error("level tutorial %d: \"num\" needs a kind and a text position", index);
    return false;
  }
  auto key = step.FindMember("key");
  if (key == step.MemberEnd() || !key->value.IsString()) {
    engine::log::error("level tutorial %d: \"key\" is not a text", index);
    return false;
  }
  kind = (*num)[0].GetInt();
  textPos = (*num)[1].GetInt();
  // After the first two numbers come row and column pairs, and an odd number left at the end is
  // ignored: 1, 2, 3, 4, 5 gives the one cell (3, 4).
  for (rapidjson::SizeType i = 2; i + 1 < num->Size(); i += 2) {
    const rapidjson::Value& r = (*num)[i];
    const rapidjson::Value& c = (*num)[i + 1];
    // The type tests come first because GetInt may be called on integer values alone.
    const bool onBoard = r.IsInt() && c.IsInt() && BoardInfo::isInGrid({r.GetInt(), c.GetInt()});
    if (onBoard) {
      cells.add({r.GetInt(), c.GetInt()});
      continue;
    }
    // A forced move the player cannot make would lock the level; a message only loses a
    // highlight.
    if (kind == ForcedMove) {
      engine::log::error("level tutorial %d: cell %u is not a square of the board", index,
                         i / 2 - 1);
      *this = TutorialInfo();
      return false;
    }
    engine::log::warn("level tutorial %d: cell %u is not a square of the board, skipped", index,
                      i / 2 - 1);
  }

  const char* src = key->value.GetString();
  const rapidjson::SizeType len = key->value.GetStringLength();
  text.reserve(len + 1);
  for (rapidjson::SizeType i = 0; i < len; ++i) {
    // Two characters become two, so the text keeps the length len; a lone backslash at the end is
    // copied as it is.
    if (src[i] == '\\' && i + 1 < len && src[i + 1] == 'n') {
      text += "\r\n";
      ++i;
    } else {
      text += src[i];
    }
  }
  level_json::readInt(step, "hand_cell", handCell);
  level_json::readInt(step, "hand_dir", handDir);
  return true;
}
