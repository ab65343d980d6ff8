/*
 * Runs the loading screen and then the start screen. init builds the nodes and schedules
 * updateLoad; one action later firstFrame starts the loader thread and does the main-thread
 * loading beside it. The two sides meet at _loaderFinished: the thread sets it last, and
 * updateLoad moves on only when it is set and _progress has reached 100. jumpStartScene then
 * uncovers the start panel, whose button leads through onPlay to the curtain and the merge scene.
 */
#include "app/SplashScene.h"

#include <system_error>
#include <utility>

#include "Static/CacheManager.h"
#include "Static/Spine.h"
#include "app/GameApplication.h"
#include "app/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/sprites/FrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "framework/ProMath.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "framework/TouchTrail.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/pieces/SpawnManager.h"
#include "merge/scene/MergeGameScene.h"

using engine::Vec2;

namespace {

const char* kSplashFile = "dialog/SplashScene.csb";
const char* kStartPanelFile = "dialog/FirstScene_0.csb";
const char* kUpdateKey = "updateLoad";
const engine::Size kDesign(1280, 720);

const char* const kSheets[] = {
    "images/plist/img_atlas2.plist", "images/plist/img_candy.plist",
    "images/plist/img_target.plist", "images/plist/img_effect.plist",
    "images/plist/img_mapnav.plist", "images/plist/img_tex_map.plist",
    "images/plist/img_UI.plist",     "images/plist/map.plist",
    "images/img_new.plist",
};

// The one random jump of the bar is made once per process, not once per splash.
bool sJumpMade = false;
std::function<void()> sLoaderGate;
SplashScene::GatePoint sLoaderGatePoint = SplashScene::GatePoint::BeforeWork;

// Puts the box's size, as it is now, in the middle of the 1280x720 design area: a 1000x600 box
// gives position (140, 60). Scale the node first, or the old size is used.
void centreByBoundingBox(engine::Node* node) {
  engine::Rect box = node->boundingBox();
  node->setPosition(Vec2((kDesign.width - box.size.width) / 2, (kDesign.height - box.size.height) / 2));
}

// Takes a named child out of parent and adds it to layer; null when there is none.
engine::Node* moveChild(engine::Node* parent, const char* name, engine::Node* layer, int z) {
  engine::Node* child = parent ? parent->child(name) : nullptr;
  if (!child) {
    engine::log::error("SplashScene: %s has no child \"%s\"", kSplashFile, name);
    return nullptr;
  }
  // Removing the child drops the parent's reference; this one keeps the node alive until the layer
  // has added it.
  engine::RefPtr<engine::Node> keep(child);
  child->removeFromParent(false);
  layer->addChild(child, z);
  return child;
}

}  // namespace

pro::ILevel* LevelFactory::createLevel() { return new Level(); }

engine::Scene* SplashScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  SplashScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

SplashScene* SplashScene::create() { return engine::create<SplashScene>(); }

void SplashScene::setLoaderGate(std::function<void()> gate, GatePoint point) {
  sLoaderGate = std::move(gate);
  sLoaderGatePoint = point;
}

void SplashScene::resetJumpForTesting() { sJumpMade = false; }

// The thread works on this object's members, and destroying a joinable std::thread ends the
// process. The join therefore blocks here until the loading is done.
SplashScene::~SplashScene() {
  if (_loader.joinable()) _loader.join();
}

bool SplashScene::init() {
  if (!engine::Layer::init()) return false;
  setName("SplashScene");
  _progress = 0;
  _playEnabled = true;

  _splashRoot = engine::SceneFile::load(kSplashFile);
  if (_splashRoot) {
    pro::ScaledLayer::adjustNodeScale(_splashRoot, pro::ScaleMode::Fill);
    addChild(_splashRoot);
    centreByBoundingBox(_splashRoot);
  }

  // The one node init cannot do without: jumpStartScene uses it unchecked. A missing splash file,
  // bar, logo or start panel only leaves that part out.
  _coverLayer = engine::ColorLayer::create(engine::Rgba(0, 0, 0, 255), kDesign.width, kDesign.height);
  if (!_coverLayer) return false;
  addChild(_coverLayer, 0);
  _coverLayer->setVisible(true);

  // The bar and the background become children of the layer, above the cover at z 0. They hide the
  // logo and the start panel during loading, and they outlive _splashRoot, which updateLoad
  // removes.
  engine::Node* bar = moveChild(_splashRoot, "loadingbar", this, 2);
  _loadingBar = dynamic_cast<engine::ui::LoadingBar*>(bar);
  if (_loadingBar)
    _loadingBar->setPercent(0);
  else if (bar)
    engine::log::error("SplashScene: \"loadingbar\" of %s is not a loading bar", kSplashFile);
  // Renamed because jumpStartScene looks the background up as "_bg".
  if (engine::Node* bg = moveChild(_splashRoot, "Image_2", this, 1)) bg->setName("_bg");

  _logo = skel::Spine::create("fengmian_logo");
  if (_logo) {
    _coverLayer->addChild(_logo);
    pro::ScaledLayer::adjustNodeScale(_logo, pro::ScaleMode::Fill);
    centreByBoundingBox(_logo);
    _logo->setScale(0.36f);
  }

  engine::Node* panel = engine::SceneFile::load(kStartPanelFile);
  if (panel) {
    _startPanelTimeline = engine::SceneFile::loadTimeline(kStartPanelFile);
    if (_startPanelTimeline) panel->runAction(_startPanelTimeline.get());
    _coverLayer->addChild(panel);
    _playButton = dynamic_cast<engine::ui::Button*>(panel->findDescendant("btnPlay"));
    if (_playButton)
      _playButton->onClick([this](engine::Ref*) { onPlay(); });
    else
      engine::log::error("SplashScene: %s has no button \"btnPlay\"", kStartPanelFile);
  }

  // Relaxed is enough here: the loader does not run yet, and starting a thread already orders
  // earlier writes before its work.
  _loaderFinished.store(false, std::memory_order_relaxed);
  _curtain.init(this, 10000);
  schedule([this](float dt) { updateLoad(dt); }, 0.3f, kUpdateKey);
  // Puts the loading into an action, so init returns before the sheets and pools are loaded.
  runAction(engine::Sequence::create(engine::Delay::create(0),
                                     engine::Call::create([this] { firstFrame(); })));
  return true;
}

void SplashScene::onEnterTransitionDidFinish() {
  engine::Layer::onEnterTransitionDidFinish();
  processTouchScreen(this, 9999);
}

void SplashScene::firstFrame() {
  // Started first, so the thread works while this frame fills the caches below.
  startLoader();

  CacheManager::getInstance()->addChache("hengxiao");

  s_SpawnManager = SpawnManager::getInstance();
  s_SpawnManager->preloadResources();

  engine::FrameCache& frames = engine::FrameCache::instance();
  for (const char* sheet : kSheets) frames.addSheet(sheet);
}

void SplashScene::loadPlistFiles() { startLoader(); }

void SplashScene::startLoader() {
  // A thread that has ended stays joinable until it is joined, which covers the normal case. The
  // flag covers a load that ran without a thread.
  if (_loader.joinable() || _loaderFinished.load(std::memory_order_acquire)) {
    engine::log::warn("SplashScene: the loader has already been started");
    return;
  }
  // The thread reads these copies, so a later setLoaderGate cannot race with it.
  _gate = sLoaderGate;
  _gatePoint = sLoaderGatePoint;
  try {
    _loader = std::thread([this] { loadLevelDataThread(); });
  } catch (const std::system_error& e) {
    // Without a thread the bar still moves; the loading then happens in this frame.
    engine::log::error("SplashScene: the loader thread could not start (%s); loading here", e.what());
    // Sets the same flag at its end, so updateLoad needs no special case.
    loadLevelDataThread();
  }
}

void SplashScene::loadLevelDataThread() {
  if (_gate && _gatePoint == GatePoint::BeforeWork) _gate();
  pro::Math::randomize();
  pro::SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount,
                          pro::gszSoundFilenames);
  pro::SoundManager::preloadSounds();
  s_NormalLevelManager.store(
      pro::LevelManagerFactory::create("normal", new LevelFactory(), "level/levels.txt"),
      std::memory_order_release);
  s_GameData = GameData::getInstance();
  s_GameData->fixTopLevel();
  if (_gate && _gatePoint == GatePoint::BeforeFlag) _gate();
  // Must stay the last step. The release store pairs with the acquire load in updateLoad and
  // onPlay: whoever sees true also sees the sounds, the level manager and the game data finished.
  _loaderFinished.store(true, std::memory_order_release);
}

void SplashScene::updateLoad(float dt) {
  const bool finished = _loaderFinished.load(std::memory_order_acquire);
  if (_progress >= 100 && finished) {
    // Without this the next tick would enter the branch again and restart the start screen.
    unschedule(kUpdateKey);
    if (_splashRoot) {
      _splashRoot->removeFromParent(true);
      // The removal may destroy the node, so the pointer must not outlive it.
      _splashRoot = nullptr;
    }
    jumpStartScene();
    return;
  }
  if (_progress >= 100) return;  // the bar waits for the loader

  // The jump takes the place of this tick's normal step. Loading done at 30 puts the bar between
  // 45 and 55. If the loader finishes only after the bar is full, no jump is made and sJumpMade
  // stays false.
  if (finished && !sJumpMade) {
    sJumpMade = true;
    int jump = engine::random::intInclusive(15, 25);
    engine::log::info("SplashScene: loading done at %.0f%%; the bar jumps %d points", _progress, jump);
    _progress += static_cast<float>(jump);
  } else {
    // 25 points a second, or 7.5 for a tick of 0.3 s: without a jump the 14th tick passes 100,
    // after about 4.2 s.
    _progress += dt * 0.25f * 100;
  }
  // While an earlier movement still runs no new one is added, so the drawn bar may lag behind
  // _progress. The next movement goes straight to the newest value.
  if (_loadingBar && _loadingBar->runningActionCount() == 0)
    _loadingBar->runAction(engine::ProgressTo::create(0.3f, _progress));
}

void SplashScene::jumpStartScene() {
  _startScreenShown = true;
  _coverLayer->setVisible(true);
  if (_loadingBar) _loadingBar->setVisible(false);
  if (engine::Node* bg = child("_bg")) bg->setVisible(false);

  if (_logo) _logo->setAnimation(0, "start", true);

  // "active" plays once, and its end starts "last" as a loop.
  if (engine::Timeline* timeline = _startPanelTimeline.get()) {
    timeline->play("active", false);
    // The layer's reference keeps the timeline alive; capturing it would keep it forever.
    timeline->onAnimationEnd("active", [timeline] { timeline->play("last", true); });
  }
}

void SplashScene::onPlay() {
  pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
  // A press before loading is done gives only the click sound. After an accepted press
  // _playEnabled is false, so a second press cannot close the curtain twice.
  if (!_playEnabled || !_loaderFinished.load(std::memory_order_acquire)) return;
  _playEnabled = false;
  pro::Util::doButtonClick(_playButton, [this] { closeAndLeave(); });
}

void SplashScene::gotoGameScene() { closeAndLeave(); }

void SplashScene::closeAndLeave() {
  _curtain.reset();
  // The callback captures nothing, so it does not depend on this layer. If the merge scene cannot
  // be made, the current scene stays.
  _curtain.close([] {
    engine::Scene* next = MergeGameScene::createScene();
    if (next)
      engine::Director::instance().replaceScene(next);
    else
      engine::log::error("SplashScene: the merge scene could not be made");
  });
}
