#pragma once
// One diamond of the island: its template record (land, region, clouds, picture), whether it
// is in play or under fog, and the nodes drawn for it. Activating a cell wakes its item and
// floods on through the same region's connected land.
#include <cstdint>

#include "framework/List.h"
#include "merge/board/MergeBoardInfo.h"

namespace engine {
class Node;
}
class MergeBoard;
class MergeItem;

class MergeCell {
 public:
  MergeCell(int32_t row, int32_t col, MergeBoard* board, const MergeCellInfo& info);
  virtual ~MergeCell() = default;
  MergeCell(const MergeCell&) = delete;
  MergeCell& operator=(const MergeCell&) = delete;

  MergeItem* getItem() const;
  MergeCell* getLeftTopCell() const;
  MergeCell* getTopRightCell() const;
  MergeCell* getRightBottomCell() const;
  MergeCell* getBottomLeftCell() const;
  // Switches the node's cascading opacity on and keeps it in the cell's list (not owned).
  void addNode(engine::Node* node);
  engine::Node* findNode(const char* name) const;
  // Out of the list; the node stays on its layer for the caller to remove.
  engine::Node* takeNode(const char* name);
  MergeCellInfo getInfo() const { return {land, region, cloudStyle, activated, pictureId}; }
  void activate();

  int32_t row;
  int32_t col;
  bool land;
  int32_t region;
  int32_t cloudStyle;
  bool activated;
  bool fogged;
  int32_t pictureId;
  MergeBoard* board;
  pro::List<engine::Node*> nodes;
  float sortKey = 0;
};
