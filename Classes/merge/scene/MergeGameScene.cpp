#include "merge/scene/MergeGameScene.h"

#include "engine/base/Ref.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

MergeGameScene* MergeGameScene::_instance = nullptr;

engine::Scene* MergeGameScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  MergeGameScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

MergeGameScene* MergeGameScene::create() { return engine::create<MergeGameScene>(); }

MergeGameScene::MergeGameScene() { _instance = this; }

MergeGameScene::~MergeGameScene() {
  if (_instance == this) _instance = nullptr;
}

bool MergeGameScene::init() {
  if (!pro::ScaledLayer::init()) return false;
  setName("MergeGameScene");
  return true;
}

void MergeGameScene::onEnterBackground() {
  if (_leaveTime == 0) _leaveTime = engine::unixTime();
}

void MergeGameScene::onEnterForeground() {
  // A level pushed over this scene keeps the time away until the player comes back here.
  if (scene() != engine::Director::instance().runningScene()) return;
  refresh();
}

int64_t MergeGameScene::refresh() {
  int64_t away = 0;
  if (_leaveTime != 0) {
    away = engine::unixTime() - _leaveTime;
    if (away < 0) away = 0;  // the device clock was set back
    _leaveTime = 0;
  }
  return away;
}
