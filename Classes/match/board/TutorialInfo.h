#pragma once
// One tutorial step of a level: a message or a forced move over highlighted cells.
#include <cstdint>
#include <string>

#include "framework/IntVec2.h"
#include "framework/List.h"
#include "rapidjson/document.h"

class TutorialInfo {
 public:
  enum Kind : int32_t { Message = 0, ForcedMove = 1 };

  TutorialInfo() = default;
  TutorialInfo(const TutorialInfo& other) { *this = other; }
  TutorialInfo(TutorialInfo&& other) noexcept { swap(other); }
  TutorialInfo& operator=(const TutorialInfo& other);
  TutorialInfo& operator=(TutorialInfo&& other) noexcept {
    swap(other);
    return *this;
  }

  // Reads one step; false (with a log line) when "num" lacks its kind and text position,
  // "key" is not a string, or a forced move names a cell off the 9 x 12 grid (a message step
  // skips such cells). The index only names the step in the log.
  bool init(int32_t index, const rapidjson::Value& step);

  const char* getText() const { return text.c_str(); }

  int32_t kind = Message;
  pro::List<pro::IntVec2> cells;
  int32_t textPos = 1;
  std::string text;  // the language key, with each backslash-n turned into CR LF
  int32_t handCell = 0;
  int32_t handDir = 0;

 private:
  void swap(TutorialInfo& other) noexcept;
};
