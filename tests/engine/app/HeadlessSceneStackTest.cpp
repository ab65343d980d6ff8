// End to end on the null backend: a popup with a swallowing one-by-one listener over a board
// with an all-at-once listener, driven by taps, drags and the back key, across a pushed scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Sees every touch the layers above let through.
struct Board : Layer {
  Log* log;
  void onEnterTransitionDidFinish() override {
    Layer::onEnterTransitionDidFinish();
    auto& d = Director::instance().events();
    d.removeListeners(this);  // registered again on every re-entry otherwise
    auto* l = TouchListener::createAllAtOnce();
    l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event*) { log->push_back("board began " + std::to_string(t.size())); };
    l->onTouchesMoved = [this](const std::vector<Touch*>&, Event*) { log->push_back("board moved"); };
    l->onTouchesEnded = [this](const std::vector<Touch*>&, Event*) { log->push_back("board ended"); };
    d.addListener(l, this);
  }
};

// Modal: claims and swallows every touch except in its pass-through corner, closes on back,
// and its play button (the top-right quarter) pushes the level scene.
struct Popup : Layer {
  Log* log;
  std::function<void()> onPlay;
  bool init() override {
    if (!Layer::init()) return false;
    auto& d = Director::instance().events();
    auto* touch = TouchListener::createOneByOne();
    touch->setSwallow(true);
    touch->onBegan = [this](Touch* t, Event*) {
      if (Rect(0, 0, 100, 100).containsPoint(t->location())) return false;  // pass-through
      log->push_back("popup began");
      return true;
    };
    touch->onEnded = [this](Touch* t, Event*) {
      log->push_back("popup ended");
      if (t->location().x > 640 && t->location().y > 360 && onPlay) onPlay();
    };
    d.addListener(touch, this);
    auto* keys = KeyListener::create();
    keys->onPressed = [this](KeyCode k, Event* e) {
      if (k != KeyCode::Back) return;
      log->push_back("popup back");
      e->stopPropagation();
      close();
    };
    d.addListener(keys, this);
    return true;
  }
  void close() {
    // the close animation removes the popup with clean-up, then still reads it
    runAction(Sequence::create(ScaleTo::create(0.1f, 0.1f), Call::create([this] {
                                 removeFromParent(true);
                                 log->push_back("popup closed " + name());
                               })));
  }
};

template <class T>
T* make(Log* log) {
  auto* n = new T;
  n->log = log;
  n->init();
  n->autorelease();
  return n;
}

}  // namespace

TEST(HeadlessSceneStack, PopupOverBoardThroughTapsKeysAndAPushedScene) {
  Log log;
  Harness h;
  Director& d = Director::instance();
  auto& events = d.events();

  Scene* main = Scene::create();
  Board* board = make<Board>(&log);
  main->addChild(board, 0);
  int sceneBacks = 0;
  auto* sceneKeys = KeyListener::create();
  sceneKeys->onPressed = [&](KeyCode k, Event*) {
    if (k == KeyCode::Back) ++sceneBacks;
  };
  events.addListener(sceneKeys, main);
  d.runScene(main);
  h.step();

  // no popup: the board gets the tap, a drag, and the scene gets the back key
  h.tap({300, 300});
  EXPECT_EQ(log, (Log{"board began 1", "board ended"}));
  log.clear();
  h.key(KeyCode::Back);
  EXPECT_EQ(sceneBacks, 1);

  // a popup above the board swallows what it claims
  WeakPtr<Popup> popup = make<Popup>(&log);
  popup.get()->setName("first");
  main->addChild(popup.get(), 10);
  h.drag({500, 500}, {520, 500}, 2);
  EXPECT_EQ(log, (Log{"popup began", "popup ended"}));
  log.clear();
  h.tap({50, 50});  // the pass-through corner falls through to the board
  EXPECT_EQ(log, (Log{"board began 1", "board ended"}));
  log.clear();

  // back closes the popup and never reaches the scene's listener
  h.key(KeyCode::Back);
  EXPECT_EQ(sceneBacks, 1);
  h.step(10);
  EXPECT_EQ(log, (Log{"popup back", "popup closed first"}));
  EXPECT_TRUE(popup.expired());
  log.clear();
  h.tap({500, 500});
  EXPECT_EQ(log, (Log{"board began 1", "board ended"}));
  log.clear();

  // a second popup's play button pushes a level scene
  RefPtr<Scene> level(Scene::create());  // pushed by a later tap: kept across frames
  int levelTaps = 0;
  auto* levelTouch = TouchListener::createOneByOne();
  levelTouch->onBegan = [&](Touch*, Event*) {
    ++levelTaps;
    return true;
  };
  auto* levelKeys = KeyListener::create();
  levelKeys->onPressed = [&](KeyCode k, Event*) {
    if (k == KeyCode::Back) d.popScene();
  };
  events.addListener(levelTouch, level);
  events.addListener(levelKeys, level);
  Popup* second = make<Popup>(&log);
  second->setName("second");
  second->onPlay = [&, second] {
    d.pushScene(level);
    second->close();
  };
  main->addChild(second, 10);
  h.tap({1000, 600});
  EXPECT_EQ(d.runningScene(), level.get());
  EXPECT_EQ(log, (Log{"popup began", "popup ended"}));
  log.clear();

  // the covered main scene is inert: no input, and the popup's close action waits
  h.tap({500, 500});
  h.step(10);
  EXPECT_EQ(levelTaps, 1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(second->parent(), main);
  EXPECT_FALSE(board->isRunning());

  // back pops the level; the main scene runs again and finishes closing its popup
  h.key(KeyCode::Back);
  EXPECT_EQ(d.runningScene(), main);
  EXPECT_EQ(sceneBacks, 1);  // the level's key listener had it, not the covered scene
  h.step(10);
  EXPECT_EQ(log, (Log{"popup closed second"}));
  log.clear();
  h.tap({500, 500});
  EXPECT_EQ(log, (Log{"board began 1", "board ended"}));  // one board listener, not two
  EXPECT_EQ(events.listenerCount(board), 1u);
  h.key(KeyCode::Back);
  EXPECT_EQ(sceneBacks, 2);
}
