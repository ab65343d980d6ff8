#pragma once
// The engine's JSON scene files: a node tree plus an optional timeline. Documents are parsed
// once and cached by resolved path; every load builds a fresh tree, every loadTimeline a
// fresh timeline. The file extension says nothing about the format.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/Timeline.h"

namespace engine {

class SceneFile {
 public:
  // A new tree (autoreleased); null and a log line when the file is missing or invalid.
  static Node* load(const std::string& file);
  // A new instance; null when the file is missing or invalid, an empty timeline (duration 0)
  // when the file has none.
  static RefPtr<Timeline> loadTimeline(const std::string& file);
  // A whole document from memory (tests, fixtures); nothing is cached.
  static Node* parse(const std::string& json, const std::string& nameForLog);
  static RefPtr<Timeline> parseTimeline(const std::string& json, const std::string& nameForLog);
  // A bare node object from memory, as the root of a tree.
  static Node* parseNode(const std::string& json, const std::string& nameForLog);
  static void clearCache();
  static size_t cacheSize();

  // Limits that keep hostile files from exhausting the stack or memory.
  static constexpr int kMaxDepth = 64;         // nested node levels, across "File" nodes too
  static constexpr int kMaxNodes = 100000;     // nodes built by one load
};

}  // namespace engine
