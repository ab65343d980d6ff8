#pragma once
// The merge dialogs over a scene that records what they ask of it (fly-ins, the shop, new
// order notices, the task bar) and keeps a popup queue, on the packaged island and scene
// files, with the seven language files and a recording host in the bridge.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Files.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Layer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/PopupFrame.h"
#include "framework/ScaledLayer.h"
#include "framework/Util.h"
#include "host/RecordingHost.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/dialogs/MergeDialogHost.h"
#include "Static/Spine.h"
#include "merge/scene/MergeGameScene.h"

namespace dialogtest {

struct Paid {
  MergeBonusType type;
  int amount;
  bool operator==(const Paid& o) const { return type == o.type && amount == o.amount; }
};
inline std::ostream& operator<<(std::ostream& os, const Paid& p) {
  return os << "{" << static_cast<int>(p.type) << ", " << p.amount << "}";
}

struct RecordingScene : MergeGameScene {
  // The queue's popups go on their own layer over the dialogs shown at once.
  bool init() override {
    if (!MergeGameScene::init()) return false;
    queueLayer = engine::Layer::create();
    addChild(queueLayer, 102);
    queue._hostNode = queueLayer;
    return true;
  }
  void addGoldWithEffect(engine::Vec2, int n, bool) override { paid.push_back({MergeBonusType::Gold, n}); }
  void addDiamondWithEffect(engine::Vec2, int n, bool) override {
    paid.push_back({MergeBonusType::Diamonds, n});
  }
  void addEnergyWithEffect(engine::Vec2, int n, bool) override {
    paid.push_back({MergeBonusType::Energy, n});
  }
  void addExperienceWithEffect(engine::Vec2, int n, bool) override {
    paid.push_back({MergeBonusType::Experience, n});
  }
  void showShopDlg(int tab, bool hint) override { shop.emplace_back(tab, hint); }
  void showNewTaskDlg(int slot, std::function<void(int)> onClose) override {
    notices.push_back(slot);
    noticeClosers.push_back(std::move(onClose));
  }
  pro::PopupFrame* getDialogQueue() override { return &queue; }
  void startActionNewTask(int slot) override { taskBar.push_back(slot); }
  void showTutorialArrow(engine::Vec2 world, pro::Direction, float) override {
    arrows.push_back(world);
  }

  std::vector<Paid> paid;
  std::vector<std::pair<int, bool>> shop;
  std::vector<int> notices;
  std::vector<std::function<void(int)>> noticeClosers;  // by notice, empty when none given
  std::vector<int> taskBar;
  std::vector<engine::Vec2> arrows;
  pro::PopupFrame queue;
  engine::Node* queueLayer = nullptr;
};

class DialogTest : public ::testing::Test {
 public:
  static engine::HarnessOptions options() {
    engine::HarnessOptions o;
    o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
    return o;
  }

 protected:
  // resources: the committed content is searched too (a content root of built pictures).
  explicit DialogTest(engine::HarnessOptions o = options(), bool resources = false) : h(o) {
    if (resources) engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
    dropStores();
    pro::ScaledLayer::resetValues();
    RewardSeam::reset();
    NuboBridge::setHost(&host);
    NuboBridge::init();
    pro::Localization::getInstance()->init(pro::gLanguageCount, pro::gLanguageTypes,
                                           pro::gszLanguageFiles, new pro::XmlLocalFileLoader(),
                                           "");
    data = MergeGameData::getInstance();
    data->tutorialStep = TutorialStep::Done;
    data->firstTutorialEnded = true;  // as a later start finds it
    tasks = TaskManager::getInstance();
    scene = engine::create<RecordingScene>();
    h.show(scene);
    // The scene opens its curtain on entering and the curtain takes every touch until it has
    // gone, so the dialogs are tapped only after that.
    for (int i = 0; i < 100 && curtainShows(); ++i) h.advance(0.1);
  }
  bool curtainShows() {
    const auto* c = scene->getCurtain().curtain();
    return c && c->opacity() > 0;
  }
  ~DialogTest() override {
    h.show(nullptr);
    h.step();
    NuboBridge::shutdown();
    RewardSeam::reset();
    pro::Localization::destroyInstance();
    dropStores();
    pro::ScaledLayer::resetValues();
  }
  static void dropStores() {
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
  }

  // Lets the show animation end.
  void settle() { h.advance(0.5); }
  engine::Node* find(engine::Node* in, const char* name) const {
    return pro::Util::getChildByName(in, name);
  }
  engine::ui::Text* text(engine::Node* in, const char* name) const {
    return dynamic_cast<engine::ui::Text*>(find(in, name));
  }
  // A tap at the centre of the named widget.
  void tap(engine::Node* in, const char* name) {
    engine::Node* n = find(in, name);
    ASSERT_NE(n, nullptr) << name;
    h.tap(pro::Util::getWorldPosition(n, engine::Vec2(n->contentSize().width / 2,
                                                      n->contentSize().height / 2)));
  }
  bool onScene(const engine::Node* popup) const {
    for (const engine::Node* host : {static_cast<engine::Node*>(scene), scene->queueLayer})
      for (const auto& c : host->children())
        if (c.get() == popup) return true;
    return false;
  }
  int bubblesOnBoard() const { return scene->getBoard() ? scene->getBoard()->bubbles.count : -1; }
  // The packaged island's castle of the chain, grey or not, wherever it stands.
  CastleMergeItem* castleOf(int chain) const {
    MergeBoard* b = scene->getBoard();
    for (int r = 0; b && r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) {
        auto* m = dynamic_cast<CastleMergeItem*>(b->getItem(r, c));
        if (m && m->isMaster() && m->kind.index == chain) return m;
      }
    return nullptr;
  }

  engine::Harness h;
  RecordingHost host;
  MergeGameData* data = nullptr;
  TaskManager* tasks = nullptr;
  RecordingScene* scene = nullptr;  // the running scene holds it
};

}  // namespace dialogtest
