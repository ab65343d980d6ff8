#pragma once
// The island's way into a level and what a level hands back: the level-start dialog for a
// level, the start itself behind a curtain, and the picks of a won level with the result
// flag, kept until the island takes them on its return.
#include <functional>

#include "framework/List.h"
#include "merge/board/MergeKind.h"

namespace engine {
class Node;
}
class Level;
class LoadingScreen;

class MatchLink {
 public:
  static constexpr const char* kLevelStartName = "levelStart";
  static constexpr int kLevelStartZ = 100;

  static MatchLink& instance();

  // Makes level the manager's current one; null (one log line) past the last level or when
  // its file did not read, so nothing opens.
  static Level* prepareLevel(int level);
  // The level-start dialog over parent, named "levelStart"; nothing while one is open or
  // when the level cannot be played. onPlay runs after its Play button closed it.
  static bool openLevelStart(engine::Node* parent, int level, std::function<void()> onPlay);
  // Closes curtain (none: at once) and pushes the level scene over the running one; false
  // when the level cannot be played. The island's leave time starts here, so the time spent
  // in the level is replayed on its return.
  static bool startMatchLevel(int level, LoadingScreen* curtain);

  // The picks of a won level, appended in pick order.
  void notifySelectedItems(const pro::List<MergeKind>& list);
  // A level has ended: the island's next entry is a return from it. Stores whether that
  // return skips the rate prompt.
  void showResultDlg(bool skipRate) {
    _skipRatePrompt = skipRate;
    _levelEnded = true;
  }
  // Reads and clears whether a level has ended since the island last took it.
  bool takeLevelEnded();
  // The pending picks, moved out (the list is emptied).
  void takePendingRewards(pro::List<MergeKind>& out);
  // Reads and clears the skip flag.
  bool takeSkipRatePrompt();
  const pro::List<MergeKind>& pendingRewards() const { return _pendingRewards; }
  void clear();

 private:
  pro::List<MergeKind> _pendingRewards;
  bool _skipRatePrompt = false;
  bool _levelEnded = false;
};
