#pragma once
// Small builders of level-file JSON for the level tests.
#include <cstdint>
#include <string>
#include <vector>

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

// Map squares as text: '.' hole, ':' pass-through hole, '#' or 'A' a cell fed from above,
// 'L' from the left, 'B' from below, 'R' from the right, 'O' / 'I' warp out / in of id 1,
// 'o' / 'i' of id 2, 'D' a drop-out cell. Anything else is a plain cell.
inline uint32_t asciiCellCode(char ch) {
  auto fed = [](uint32_t dir) { return 1u | (dir << 20); };
  switch (ch) {
    case '.': case ' ': return 0;
    case ':': return 2;
    case 'L': return fed(2);
    case 'B': return fed(4);
    case 'R': return fed(8);
    case 'O': return 1u | (1u << 8);
    case 'I': return 1u | (1u << 14);
    case 'o': return 1u | (2u << 8);
    case 'i': return 1u | (2u << 14);
    case 'D': return 1u | 8u;
    default: return fed(1);
  }
}

// Piece squares as text: '.' none, '*' a candy of random colour, '1' to '6' a candy of that
// colour, 'S' a stone, 'C' a big cup (its top-left square). Anything else is none.
inline uint32_t asciiPieceCode(char ch) {
  if (ch >= '1' && ch <= '6') return 1u | (static_cast<uint32_t>(ch - '0') << 8);
  switch (ch) {
    case '*': return 0;
    case 'S': return 10;
    case 'C': return 26;
    default: return 255;
  }
}

// A board drawn as up to 9 strings of up to 12 squares; squares not drawn are holes without
// pieces. Without piece rows every cell gets a candy of random colour.
inline BoardDraft asciiBoard(const std::vector<std::string>& map, const std::vector<std::string>& pieces = {}) {
  BoardDraft b(0, 255);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) {
      const char m = r < static_cast<int>(map.size()) && c < static_cast<int>(map[r].size()) ? map[r][c] : '.';
      b.map[r][c] = asciiCellCode(m);
      if (pieces.empty()) {
        b.layout[r][c] = (b.map[r][c] & 1u) ? 0 : 255;
      } else {
        const char p = r < static_cast<int>(pieces.size()) && c < static_cast<int>(pieces[r].size()) ? pieces[r][c] : '.';
        b.layout[r][c] = asciiPieceCode(p);
      }
    }
  return b;
}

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

inline std::string boardsJson(const std::vector<BoardDraft>& boards) {
  std::string s = "[";
  for (size_t i = 0; i < boards.size(); ++i) s += (i ? "," : "") + boardJson(boards[i]);
  return s + "]";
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
