#pragma once
// The witch who guards the fog: she sits on the region after the current one with a life
// bar, thins its clouds as she loses life, and when beaten opens the region and moves on a
// level stronger. Tapping her makes her talk.
#include <cstdint>
#include <functional>

#include "merge/items/MergeComponent.h"

namespace engine {
class Node;
namespace ui {
class LoadingBar;
class Text;
}  // namespace ui
}  // namespace engine
namespace skel {
class Spine;
}
class MergeBoard;

constexpr int gWitchLevelCount = 32;
// Full life by level; levels above 31 keep the last value.
extern const int32_t gWitchCapacitiesByLevel[gWitchLevelCount];
// Balls hit her only below this level.
constexpr int gWitchTopLevel = 34;

class Witch : public MergeComponent {
 public:
  static Witch* create();

  MergeComponentType getComponentType() const override { return MergeComponentType::Witch; }
  // On the slot "touching" of her skeleton.
  bool checkHit(engine::Touch* touch) override;
  bool onClick() override;
  void destroy() override {}

  // A life of -1 means full.
  void initWithBoard(MergeBoard* board, int level, int life);
  // The new level's full life plus what was left (zero or less) of the last one.
  void setLevel(int level);
  void setLife(int life);
  void increseLevel();
  void onHit(int damage);
  void showTip(bool show);

  static int capacityOf(int level);

  int32_t level = 0;
  int32_t capacity = 0;
  int32_t life = 0;
  bool busy = false;
  MergeBoard* board = nullptr;
  skel::Spine* skeleton = nullptr;
  engine::Node* frame = nullptr;
  engine::ui::LoadingBar* bar = nullptr;
  engine::ui::Text* levelLabel = nullptr;
  engine::ui::Text* progressLabel = nullptr;
  engine::Node* tip = nullptr;

 private:
  void refreshLife();
  // Plays the animation once, then idles and runs then (after the frame's updates).
  void playOnce(const char* name, std::function<void(Witch*)> then);
};
