#pragma once
// Static helpers shared by every screen: label formatting, calendar rules in local time,
// node-space conversions, recursive child search and the swipe directions.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"

namespace engine {
class FiniteTimeAction;
class Node;
class Timeline;
namespace ui {
class Widget;
}
}  // namespace engine

namespace pro {

class Util {
 public:
  // Each half of the button press bounce, and the scale at its height.
  static constexpr float BUTTON_CLICKANIMTIME = 0.06f;
  static constexpr float BUTTON_CLICKSCALETO = 1.08f;

  // ---- text ----
  static std::string getString(int n);
  // Thousands grouped with sep ("1,234,567").
  static std::string getCommaString(int n, const char* sep);
  // "h:mm:ss" from an hour up; below it "mm:ss" when pad, else "m:ss".
  static std::string getTimeString(int seconds, bool pad);

  // ---- calendar (Unix seconds, local time, weeks start on Sunday) ----
  static bool isSameDay(int64_t a, int64_t b);
  // b falls on the local day after a's.
  static bool isNextDay(int64_t a, int64_t b);
  // Seconds from t to the next local midnight; never 0.
  static int64_t getTodayRemainTime(int64_t t);
  static bool isSameWeek(int64_t a, int64_t b);

  // ---- node space and size ----
  static engine::Vec2 getWorldPosition(const engine::Node* node);
  static engine::Vec2 getWorldPosition(const engine::Node* node, engine::Vec2 point);
  static engine::Vec2 getLocalPosition(const engine::Node* node, engine::Vec2 worldPoint);
  // The node's anchor point, in the given ancestor's space.
  static engine::Vec2 convertToParentSpace(const engine::Node* node,
                                           const engine::Node* ancestor);
  static engine::Vec2 convertToParentSpace(const engine::Node* node, engine::Vec2 point,
                                           const engine::Node* ancestor);
  static bool getWorldVisible(const engine::Node* node);
  // Products of the x and of the y scales of the node and its ancestors.
  static engine::Vec2 getWorldScale(const engine::Node* node);
  static engine::Vec2 getLocalScale(const engine::Node* node, engine::Vec2 v);
  static engine::Size getRealSize(const engine::Node* node);
  static engine::Size getRealWorldSize(const engine::Node* node);
  // An axis with zero content size keeps its scale.
  static void setScaleForSize(engine::Node* node, engine::Size size);
  static void setScaleForWorldSize(engine::Node* node, engine::Size size);
  static void swapPosition(engine::Node* a, engine::Node* b);
  static void movePosition(engine::Node* node, engine::Vec2 delta);
  // Moves the node under newParent, optionally keeping its world position and scale.
  static bool changeParent(engine::Node* node, engine::Node* newParent, bool keepPosition,
                           bool keepScale);

  // ---- child search ----
  // Direct children first, then each child's subtree in turn.
  static engine::Node* getChildByName(const engine::Node* node, const std::string& name);
  // Appends every descendant of that name depth-first; returns how many were appended.
  static int getAllChildrenByName(const engine::Node* node, const std::string& name,
                                  List<engine::Node*>& out);
  // True when descendant is node itself or below it.
  static bool containsChild(const engine::Node* node, const engine::Node* descendant);
  // Numbers a subtree in drawing order into the nodes' tags (children with negative z before
  // their parent). start -1 continues the running count. Returns the next number.
  static int reorderAllChildren(engine::Node* node, int start);

  // ---- editor scene files ----
  // Loads the scene file as a node (null when it cannot be read) and hands it to the callback.
  static engine::Node* loadCsb(const std::string& file,
                               const std::function<void(engine::Node*)>& callback = nullptr);
  // Also runs the file's timeline on the node: the named animation when the timeline has it,
  // else the whole timeline from frame 0, with the loop flag.
  static engine::Node* loadCsb(
      const std::string& file, const std::string& animation, bool loop,
      const std::function<void(engine::Node*, engine::Timeline*)>& callback = nullptr);
  // (end - start) / (speed x 60) seconds; 0 for a null timeline or an unknown name.
  static float getAnimLength(const engine::Timeline* timeline, const std::string& name);

  // ---- button feedback ----
  // Disables the widget at once, plays the press bounce, then re-enables it and calls back:
  // presses within those 0.12 s are refused.
  static void doButtonClick(engine::ui::Widget* widget, std::function<void()> callback);
  // The press bounce for any node: up to 1.08 x its scales over 0.06 s (sine out), back over
  // 0.06 s (back out), then the callback (no call step when it is empty). Scales count as 1
  // for a null node. Autoreleased, like every created action.
  static engine::FiniteTimeAction* getButtonClickAction(const engine::Node* node,
                                                        std::function<void()> callback);

  // ---- other ----
  // Index 0 to 7 of value among the first eight entries of table; -1 when absent.
  static int indexOf(int value, const int* table);
  // Direction of a swipe (screen y up); the vertical axis wins ties.
  static Direction getDirection(engine::Vec2 v);
  // One of six 60-degree sectors as a bit: 1 up, 2 up-right, ... 32 up-left.
  static int getDirection6(engine::Vec2 v);

 private:
  static int s_reorderCount;
};

}  // namespace pro
