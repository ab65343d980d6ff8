/*
 * Turns the JSON island template into cell and item records, and packs a single record back into
 * its 32-bit number. The board reader parses the text, copies two grids of numbers into temporary
 * storage, and unpacks them into the board's arrays only once both have passed. Packing and
 * unpacking mirror each other bit for bit, so a change to one layout must be made in the other as
 * well.
 */
#include "merge/board/MergeBoardInfo.h"

#include <memory>
#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "rapidjson/document.h"
#include "rapidjson/error/en.h"

// Shifting an unsigned copy keeps the top byte from smearing its sign. For example 0x02030401
// gives type 1, index 4, level 3 and extra 2.
void MergeItemInfo::init(int32_t number) {
  const uint32_t n = static_cast<uint32_t>(number);
  type = static_cast<MergeItemType>(n & 255u);
  index = static_cast<int32_t>((n >> 8) & 255u);
  level = static_cast<int32_t>((n >> 16) & 255u);
  extra = static_cast<int32_t>((n >> 24) & 255u);
}

// The masks stop an oversized field from spilling into its neighbour: a level of 256 packs as 0
// and leaves extra untouched.
int32_t MergeItemInfo::getNumber() const {
  const uint32_t n = (static_cast<uint32_t>(type) & 255u) |
                     (static_cast<uint32_t>(index) & 255u) << 8 |
                     (static_cast<uint32_t>(level) & 255u) << 16 |
                     (static_cast<uint32_t>(extra) & 255u) << 24;
  return static_cast<int32_t>(n);
}

void MergeCellInfo::init(int32_t number) {
  const uint32_t n = static_cast<uint32_t>(number);
  land = (n & 1u) != 0;
  // Stored inverted: 1 is an activated land cell, 3 a land cell that is not activated.
  activated = (n & 2u) == 0;
  region = static_cast<int32_t>((n >> 8) & 255u);
  // Only four bits are read. Bits 2 to 7 and 20 to 23 are ignored here and come back as zero from
  // getNumber.
  cloudStyle = static_cast<int32_t>((n >> 16) & 15u);
  pictureId = static_cast<int32_t>((n >> 24) & 255u);
}

int32_t MergeCellInfo::getNumber() const {
  const uint32_t n = (land ? 1u : 0u) | (activated ? 0u : 2u) |
                     (static_cast<uint32_t>(region) & 255u) << 8 |
                     (static_cast<uint32_t>(cloudStyle) & 15u) << 16 |
                     (static_cast<uint32_t>(pictureId) & 255u) << 24;
  return static_cast<int32_t>(n);
}

namespace {

struct Grid {
  int32_t v[gMergeRowCount][gMergeColCount];
};

// Copies one 44 x 40 integer member into out; "" on success, else what is wrong.
std::string readGrid(const rapidjson::Value& root, const char* name, Grid& out) {
  auto it = root.FindMember(name);
  // A name that is absent is told apart from one of the wrong shape, so the log line says which it
  // was.
  if (it == root.MemberEnd()) return std::string("no member \"") + name + "\"";
  const rapidjson::Value& rows = it->value;
  if (!rows.IsArray() || rows.Size() != static_cast<rapidjson::SizeType>(gMergeRowCount))
    return std::string("\"") + name + "\" is not an array of 44 rows";
  for (int r = 0; r < gMergeRowCount; ++r) {
    const rapidjson::Value& row = rows[r];
    if (!row.IsArray() || row.Size() != static_cast<rapidjson::SizeType>(gMergeColCount))
      return std::string("\"") + name + "\" row " + std::to_string(r) +
             " is not an array of 40 numbers";
    for (int c = 0; c < gMergeColCount; ++c) {
      const rapidjson::Value& v = row[c];
      // Only the low 32 bits matter, so both signed and unsigned spellings are taken.
      if (v.IsInt64())
        out.v[r][c] = static_cast<int32_t>(static_cast<uint32_t>(v.GetInt64()));
      else if (v.IsUint64())
        out.v[r][c] = static_cast<int32_t>(static_cast<uint32_t>(v.GetUint64()));
      else
        return std::string("\"") + name + "\"[" + std::to_string(r) + "][" + std::to_string(c) +
               "] is not an integer";
    }
  }
  return "";
}

}  // namespace

bool MergeBoardInfo::init(const std::string& path) {
  std::optional<std::string> text = engine::Files::instance().read(path);
  if (!text) {
    engine::log::error("island map %s: cannot be read", path.c_str());
    return false;
  }
  rapidjson::Document doc;
  doc.Parse(text->c_str(), text->size());
  if (doc.HasParseError()) {
    engine::log::error("island map %s: JSON error at offset %zu: %s", path.c_str(),
                       doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
  }
  if (!doc.IsObject()) {
    engine::log::error("island map %s: the root is not an object", path.c_str());
    return false;
  }
  // Both grids are checked before anything is copied, so a refused file changes nothing.
  auto cellNumbers = std::make_unique<Grid>();
  // The grids live on the heap, 44 x 40 x 4 = 7040 bytes each, and are freed on every return path.
  auto itemNumbers = std::make_unique<Grid>();
  std::string problem = readGrid(doc, "map", *cellNumbers);
  // The second grid is read only if the first passed, so the first problem is the one logged.
  if (problem.empty()) problem = readGrid(doc, "layout", *itemNumbers);
  if (!problem.empty()) {
    engine::log::error("island map %s: %s", path.c_str(), problem.c_str());
    return false;
  }
  for (int r = 0; r < gMergeRowCount; ++r) {
    for (int c = 0; c < gMergeColCount; ++c) {
      cells[r][c].init(cellNumbers->v[r][c]);
      items[r][c].init(itemNumbers->v[r][c]);
    }
  }
  return true;
}
