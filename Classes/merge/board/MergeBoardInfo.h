#pragma once
// Cell and item records of the island template "merge/map.txt", their packed 32-bit forms,
// and the reader of the template.
#include <cstdint>
#include <string>

#include "merge/board/MergeKind.h"

constexpr int gMergeRowCount = 44;
constexpr int gMergeColCount = 40;

// One item of the template or the saved board: the five values of a MergeKind.
struct MergeItemInfo : MergeKind {
  using MergeKind::MergeKind;
  constexpr MergeItemInfo() = default;
  constexpr MergeItemInfo(const MergeKind& k) : MergeKind(k) {}

  // Type bits 0-7, chain 8-15, level 16-23, extra 24-31; the timer stays as it was.
  void init(int32_t number);
  // The low 8 bits of each field; castle parts (extra 253 and up) come out negative.
  int32_t getNumber() const;
};

struct MergeCellInfo {
  bool land = false;
  int32_t region = 0;      // 90 and above are magic islands
  int32_t cloudStyle = 0;  // 0 to 15
  bool activated = true;
  int32_t pictureId = 0;

  constexpr MergeCellInfo() = default;
  constexpr MergeCellInfo(bool land_, int32_t region_, int32_t cloudStyle_, bool activated_,
                          int32_t pictureId_)
      : land(land_), region(region_), cloudStyle(cloudStyle_), activated(activated_),
        pictureId(pictureId_) {}

  // Bit 0 land, bit 1 not activated, region 8-15, cloud style 16-19, picture id 24-31.
  void init(int32_t number);
  // The inverse of init, for tools and tests.
  int32_t getNumber() const;
};

struct MergeBoardInfo {
  MergeCellInfo cells[gMergeRowCount][gMergeColCount];
  MergeItemInfo items[gMergeRowCount][gMergeColCount];

  // Reads the map through the engine's search paths. A missing or unparsable file, or one
  // whose "map" and "layout" are not 44 arrays of 40 integers, is refused: false, one log
  // line, and the template is left as it was.
  bool init(const std::string& path);
};
