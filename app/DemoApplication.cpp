/*
 * Runs one scene with a checkerboard that counts taps and a modal popup above it. launch restores
 * the count, builds the board, starts the scene and opens the popup, which takes touches and keys
 * until it is closed. After that the board's listener gets the touches, and the back key opens the
 * popup again. The scene and popup are held by weak pointers, so both are checked before use.
 */
#include "DemoApplication.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/platform/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace demo {
namespace {
const char* kTapsKey = "demo_board_taps";
const Rect kPanel(440, 260, 400, 200);
}  // namespace

bool DemoApplication::launch() {
  Director& director = Director::instance();
  director.setDesignResolution(Size(1280, 720));
  director.setFrameInterval(1.0 / 60);
  boardTaps_ = Settings::instance().getInt(kTapsKey, 0);

  Scene* scene = Scene::create();
  // Set before openPopup is called, which does nothing without a scene.
  scene_ = scene;
  buildBoard(scene);

  // The back key with the popup closed opens it again.
  auto* keys = KeyListener::create();
  keys->onReleased = [this](KeyCode code, Event*) {
    if (code == KeyCode::Back && !popupOpen()) openPopup();
  };
  director.events().addListener(keys, scene);

  director.runScene(scene);
  openPopup();
  log::info("demo: launched, %d board taps stored", boardTaps_);
  return true;
}

void DemoApplication::buildBoard(Node* parent) {
  auto* board = ColorLayer::create(Rgba(40, 90, 60, 255), kColumns * kCell, kRows * kCell);
  board->setPosition(Vec2(kBoardX, kBoardY));
  board->setName("board");
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      bool light = (r + c) % 2 == 0;
      // The 4 units taken off the size and the offset of 2 centre each tile in its cell: the first
      // spans 2 to 78, the next starts at 82, leaving a gap of 4.
      auto* cell = ColorLayer::create(light ? Rgba(90, 160, 100, 255) : Rgba(70, 130, 80, 255),
                                      kCell - 4, kCell - 4);
      cell->setPosition(Vec2(c * kCell + 2, r * kCell + 2));
      board->addChild(cell);
    }
  }
  parent->addChild(board, 0);

  // The board sees every touch the popup does not swallow.
  auto* touches = TouchListener::createAllAtOnce();
  touches->onTouchesEnded = [this](const std::vector<Touch*>& list, Event*) {
    for (Touch* t : list) {
      Vec2 p = t->location();
      // Dividing by the cell size gives the index: a tap at (405, 130) yields 85 / 80 and 90 / 80,
      // so column 1, row 1.
      int c = static_cast<int>((p.x - kBoardX) / kCell);
      int r = static_cast<int>((p.y - kBoardY) / kCell);
      // The lower edges are tested on the raw position because the cast truncates toward zero: x =
      // 300 gives -0.25, which would pass as column 0.
      if (p.x < kBoardX || p.y < kBoardY || c >= kColumns || r >= kRows) {
        log::info("demo: tap at (%.0f, %.0f) off the board", p.x, p.y);
        continue;
      }
      ++boardTaps_;
      // Stored on each tap; the flush comes when the app enters the background.
      Settings::instance().setInt(kTapsKey, boardTaps_);
      log::info("demo: board cell (%d, %d) tapped, %d taps in all", r, c, boardTaps_);
    }
  };
  Director::instance().events().addListener(touches, board);
}

// A removed popup may still be alive through another reference, so having a parent is what counts
// as open.
bool DemoApplication::popupOpen() const { return popup_.get() != nullptr && popup_.get()->parent(); }

void DemoApplication::openPopup() {
  Scene* scene = scene_.get();
  if (!scene || popupOpen()) return;
  auto* mask = ColorLayer::create(Rgba(0, 0, 0, 150));
  mask->setName("popup");
  auto* panel = ColorLayer::create(Rgba(240, 220, 170, 255), kPanel.size.width, kPanel.size.height);
  panel->setPosition(kPanel.origin);
  mask->addChild(panel);
  // Level 10 puts the mask above the board, which was added at 0.
  scene->addChild(mask, 10);
  popup_ = mask;

  // Modal: claims and swallows every touch; a touch that ends outside the panel closes it.
  auto* touches = TouchListener::createOneByOne();
  touches->setSwallow(true);
  touches->onBegan = [](Touch*, Event*) { return true; };
  // Where the touch ends decides, not where it began: the panel covers x 440 to 840 and y 260 to
  // 460, so a release at (100, 100) closes the popup.
  touches->onEnded = [this](Touch* t, Event*) {
    if (kPanel.containsPoint(t->location())) {
      log::info("demo: popup panel tapped");
    } else {
      closePopup("touch outside");
    }
  };
  auto* keys = KeyListener::create();
  keys->onReleased = [this](KeyCode code, Event* e) {
    // On Back the popup closes right after this. If the key went on to the scene's listener, that
    // would find no popup open and open a new one.
    e->stopPropagation();  // the scene below must not see the key the popup used
    if (code == KeyCode::Back) closePopup("back key");
  };
  Director::instance().events().addListener(touches, mask);
  Director::instance().events().addListener(keys, mask);
  log::info("demo: popup opened");
}

void DemoApplication::closePopup(const char* why) {
  Node* popup = popup_.get();
  // Closing twice is harmless: a popup already gone or detached is left alone and logs nothing.
  if (!popup || !popup->parent()) return;
  popup->removeFromParent();
  log::info("demo: popup closed (%s)", why);
}

void DemoApplication::enterBackground() {
  Director::instance().pause();
  Settings::instance().flush();
  log::info("demo: background");
}

void DemoApplication::enterForeground() {
  Director::instance().resume();
  log::info("demo: foreground");
}

}  // namespace demo
