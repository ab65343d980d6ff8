#include "merge/scene/MergeStoryLayer.h"

#include "Static/Spine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/ScaledLayer.h"
#include "framework/Util.h"

namespace {

const char* const kStoryFile = "merge/scene/StoryLayer.csb";

// What each step plays, and what loops once its timeline animation has played.
struct StoryStep {
  const char* caption;       // null: the caption stays
  const char* animation;     // timeline, once
  const char* skeleton;      // track 0, once; null: the skeleton keeps what it plays
  const char* loop;          // timeline, looping, after the animation; null: the story ends
  const char* skeletonLoop;  // track 0, looping, after the animation
};

const StoryStep kSteps[MergeStoryLayer::kLastStep] = {
    {"Once upon a time, there are a group of happy animals living on a beautiful island.", "1",
     nullptr, "1_loop", nullptr},
    {"One day, an evil witch found this paradise.", "2", "2mid", "2_loop", "3mid"},
    {"The witch took the animals away and trapped them in magic cages. Please help them get "
     "free!",
     "3", "4mid", "3_loop", "5end1"},
    {nullptr, "end", "6end2", nullptr, nullptr},
};

}  // namespace

MergeStoryLayer* MergeStoryLayer::create() { return engine::create<MergeStoryLayer>(); }

MergeStoryLayer::~MergeStoryLayer() = default;

bool MergeStoryLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::Node* root = engine::SceneFile::load(kStoryFile);
  if (!root) return false;
  pro::addRootChild(this, root);
  _timeline = engine::SceneFile::loadTimeline(kStoryFile);
  if (_timeline) {
    _timeline->pauseAt(0);
    root->runAction(_timeline.get());
  }
  _caption = dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(root, "text"));
  auto* button = dynamic_cast<engine::ui::Widget*>(pro::Util::getChildByName(root, "btn_click"));
  if (!button) {
    engine::log::error("story: %s lacks btn_click; not shown", kStoryFile);
    return false;
  }
  button->onClick([this](engine::Ref*) { nextStep(); });
  if (engine::Node* slot = pro::Util::getChildByName(root, "snode")) {
    _spine = skel::Spine::create("story");
    if (_spine) {
      slot->addChild(_spine);
      _spine->setAnimation(0, "1start", true);
    }
  }
  return true;
}

void MergeStoryLayer::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  if (_shielded) return;
  _shielded = true;
  engine::EventDispatcher& events = engine::Director::instance().events();
  // Every touch and key stops here; only the button, above the layer, hears one. A single
  // touch is not claimed, so the button still gets its own.
  auto* many = engine::TouchListener::createAllAtOnce();
  many->onTouchesBegan = [](const std::vector<engine::Touch*>&, engine::Event* e) {
    if (e) e->stopPropagation();
  };
  events.addListener(many, this);
  auto* one = engine::TouchListener::createOneByOne();
  one->onBegan = [](engine::Touch*, engine::Event* e) {
    if (e) e->stopPropagation();
    return false;
  };
  events.addListener(one, this);
  auto* keys = engine::KeyListener::create();
  keys->onReleased = [](engine::KeyCode, engine::Event* e) {
    if (e) e->stopPropagation();
  };
  events.addListener(keys, this);
  nextStep();
}

void MergeStoryLayer::setCaption(const char* key) {
  if (!_caption || !key) return;
  pro::Localization* loc = pro::Localization::getInstance();
  _caption->setFontFile(loc->getFontFile());
  _caption->setString(loc->getString(key));
}

void MergeStoryLayer::nextStep() {
  if (_step >= kLastStep) return;  // the closing animation runs to its end
  _step += 1;
  const int step = _step;
  const StoryStep& s = kSteps[step - 1];
  setCaption(s.caption);
  if (_spine && s.skeleton) _spine->setAnimation(0, s.skeleton, false);
  if (!_timeline || !_timeline->hasAnimation(s.animation)) {
    // A file without the animation would hold the story for good.
    engine::log::error("story: no animation %s; the step ends at once", s.animation);
    onStepPlayed(step);
    return;
  }
  _timeline->onAnimationEnd(s.animation, [this, step] { onStepPlayed(step); });
  _timeline->play(s.animation, false);
}

void MergeStoryLayer::onStepPlayed(int step) {
  if (step != _step) return;  // a later press took over
  const StoryStep& s = kSteps[step - 1];
  if (s.loop) {
    if (_timeline && _timeline->hasAnimation(s.loop)) _timeline->play(s.loop, true);
    if (_spine && s.skeletonLoop) _spine->setAnimation(0, s.skeletonLoop, true);
    return;
  }
  engine::RefPtr<MergeStoryLayer> keep(this);
  engine::log::info("story: ended");
  if (_endCallback) {
    std::function<void()> callback = _endCallback;
    callback();
  }
  removeFromParent(true);
}
