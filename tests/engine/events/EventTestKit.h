#pragma once
// Small kit for dispatcher tests: a stage that runs a scene and injects input between frames,
// and listeners that write what they saw into a journal.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace evtest {

using namespace engine;
using Journal = std::vector<std::string>;

inline EventDispatcher& events() { return Director::instance().events(); }

// A harness (fresh engine per test) with one-call input: each call injects, then steps a frame.
class Stage {
 public:
  Harness h;

  Scene* show(Node* content) { return h.show(content); }
  void step(int frames = 1) { h.step(frames); }
  // Runs fn in the input step of the next frame, like window input.
  void input(std::function<void()> fn) {
    Director::instance().queueInput(std::move(fn));
    step();
  }
  void down(int id, Vec2 p) { h.touchDown(id, p); step(); }
  void move(int id, Vec2 p) { h.touchMove(id, p); step(); }
  void up(int id, Vec2 p) { h.touchUp(id, p); step(); }
  void cancel(int id) { h.touchCancel(id); step(); }
  void tap(Vec2 p) { h.tap(p); }
  void downAll(const std::vector<std::pair<int, Vec2>>& t) { input([t] { events().touchesBegan(t); }); }
  void moveAll(const std::vector<std::pair<int, Vec2>>& t) { input([t] { events().touchesMoved(t); }); }
  void upAll(const std::vector<std::pair<int, Vec2>>& t) { input([t] { events().touchesEnded(t); }); }
  void press(KeyCode k) { h.keyPress(k); step(); }
  void release(KeyCode k) { h.keyRelease(k); step(); }
  void key(KeyCode k) { h.key(k); }
};

inline Node* box(Node* parent, Vec2 pos, Size size, int z = 0, const std::string& name = "") {
  Node* n = Node::create();
  n->setPosition(pos);
  n->setContentSize(size);
  n->setName(name);
  if (parent) parent->addChild(n, z);
  return n;
}

inline bool inside(Node* n, Touch* t) {
  Size s = n->contentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(n->toLocal(t->location()));
}

// One-by-one listener journaling "name.began+" (claimed) or "name.began-", then later phases.
inline TouchListener* oneByOne(Node* node, Journal& j, const std::string& name, bool swallow,
                               std::function<bool(Touch*)> claims = nullptr) {
  TouchListener* l = TouchListener::createOneByOne();
  l->setSwallow(swallow);
  l->onBegan = [&j, name, claims](Touch* t, Event*) {
    bool c = claims ? claims(t) : true;
    j.push_back(name + (c ? ".began+" : ".began-"));
    return c;
  };
  l->onMoved = [&j, name](Touch*, Event*) { j.push_back(name + ".moved"); };
  l->onEnded = [&j, name](Touch*, Event*) { j.push_back(name + ".ended"); };
  l->onCancelled = [&j, name](Touch*, Event*) { j.push_back(name + ".cancelled"); };
  events().addListener(l, node);
  return l;
}

inline std::string ids(const std::vector<Touch*>& touches) {
  std::string s;
  for (Touch* t : touches) s += (s.empty() ? "" : ",") + std::to_string(t->id());
  return s;
}

// All-at-once listener journaling "name.began[ids]" and so on.
inline TouchListener* allAtOnce(Node* node, Journal& j, const std::string& name) {
  TouchListener* l = TouchListener::createAllAtOnce();
  auto rec = [&j, name](const char* phase) {
    return [&j, name, phase](const std::vector<Touch*>& ts, Event*) {
      j.push_back(name + "." + phase + "[" + ids(ts) + "]");
    };
  };
  l->onTouchesBegan = rec("began");
  l->onTouchesMoved = rec("moved");
  l->onTouchesEnded = rec("ended");
  l->onTouchesCancelled = rec("cancelled");
  events().addListener(l, node);
  return l;
}

// Key listener journaling "name:<key>" on release (and "name^<key>" on press when asked).
inline KeyListener* keys(Node* node, Journal& j, const std::string& name, bool stop = false,
                         bool pressedToo = false) {
  KeyListener* l = KeyListener::create();
  l->onReleased = [&j, name, stop](KeyCode k, Event* e) {
    j.push_back(name + ":" + keyCodeName(k));
    if (stop) e->stopPropagation();
  };
  if (pressedToo) l->onPressed = [&j, name](KeyCode k, Event*) { j.push_back(name + "^" + keyCodeName(k)); };
  events().addListener(l, node);
  return l;
}

// Custom listener journaling its own name: a cheap way to read the priority order.
inline CustomListener* probe(Node* node, Journal& j, const std::string& name, const std::string& event = "probe") {
  CustomListener* l = CustomListener::create(event, [&j, name](CustomEvent*) { j.push_back(name); });
  events().addListener(l, node);
  return l;
}

inline Journal order(Journal& j) {
  j.clear();
  events().dispatchCustom("probe");
  Journal out = j;
  j.clear();
  return out;
}

}  // namespace evtest
