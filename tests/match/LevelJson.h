#pragma once
// Small builders of level-file JSON for the level tests.
#include <cstdint>
#include <string>

struct BoardDraft {
  uint32_t map[9][12];
  uint32_t layout[9][12];
  std::string layout2 = "[]";
  int link = 0;

  explicit BoardDraft(uint32_t cell = 1, uint32_t piece = 0) {
    for (auto& row : map)
      for (auto& v : row) v = cell;
    for (auto& row : layout)
      for (auto& v : row) v = piece;
  }
};

inline std::string gridJson(const uint32_t (&g)[9][12]) {
  std::string s = "[";
  for (int r = 0; r < 9; ++r) {
    s += r ? ",[" : "[";
    for (int c = 0; c < 12; ++c) s += (c ? "," : "") + std::to_string(g[r][c]);
    s += "]";
  }
  return s + "]";
}

inline std::string boardJson(const BoardDraft& b) {
  return "{\"map\":" + gridJson(b.map) + ",\"layout\":" + gridJson(b.layout) +
         ",\"layout2\":" + b.layout2 + ",\"link\":" + std::to_string(b.link) + "}";
}

struct LevelDraft {
  std::string boards = "[" + boardJson(BoardDraft()) + "]";
  std::string targets = R"([{"target":1,"count":10}])";
  std::string scores = "[1000,2000,3000]";
  std::string colors = "[1,1,2,1,3,1]";
  std::string moves = "20";
  std::string extra;  // more members, each with a leading comma
};

inline std::string levelJson(const LevelDraft& l) {
  return "{\"movecount\":" + l.moves + ",\"targets\":" + l.targets + ",\"scores\":" + l.scores +
         ",\"colors\":" + l.colors + ",\"boards\":" + l.boards + l.extra + "}";
}
