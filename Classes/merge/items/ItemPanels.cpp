/*
 * Builds the panels from scene files and links their buttons and timers back to the owning item. A
 * panel is made with create, then filled by an init method. The two countdowns take time through
 * setTime: they update their text, pass the time to an open dialog and at 0 run finishCallback.
 * Countdown and dialog are linked both ways, so closing either side has to clear the link. A
 * callback may close the panel that stores it, so a copy is what runs. The lookup helpers accept
 * null, so a child that is not found leaves its part blank.
 */
#include "merge/items/ItemPanels.h"

#include <algorithm>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/CompleteNowDialog.h"
#include "merge/dialogs/CompleteStopDialog.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/MergeItemParams.h"
#include "merge/items/ResourceMergeItem.h"
#include "merge/items/TreeMergeItem.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;
using pro::Util;

namespace {

constexpr int kDiamondTab = 4;  // SHOP_BUTTON_ITEM::DIAMOND

Node* childOf(const Node* node, const char* name) {
  return node ? Util::getChildByName(node, name) : nullptr;
}

engine::ui::Text* textOf(const Node* node, const char* name) {
  return dynamic_cast<engine::ui::Text*>(childOf(node, name));
}

void setText(engine::ui::Text* text, const std::string& s) {
  if (text) text->setString(s);
}

void setLocalizedText(engine::ui::Text* text, const char* key) {
  if (!text) return;
  pro::Localization* loc = pro::Localization::getInstance();
  text->setFontFile(loc->getFontFile());
  text->setString(loc->getString(key));
}

void bindButton(Node* node, std::function<void()> fn) {
  if (auto* w = dynamic_cast<engine::ui::Widget*>(node))
    w->onClick([fn](engine::Ref*) { fn(); });
}

void setShown(Node* node, bool v) {
  if (node) node->setVisible(v);
}

// Moves the file's child of that name onto the panel; the whole file when it has none.
Node* adoptChild(Node* panel, const std::string& file, const char* name) {
  Node* root = engine::SceneFile::load(file);
  if (!root) return nullptr;
  Node* box = root->child(name);
  if (!box) {
    panel->addChild(root, 0);
    return root;
  }
  // The file's tree may hold the only reference to the box, so keep carries it across the move;
  // the rest of the tree is not attached.
  engine::RefPtr<Node> keep(box);
  box->removeFromParent();
  panel->addChild(box, 0);
  return box;
}

}  // namespace

MergeGameScene* sceneOfItem(const MergeItem* item) {
  if (item && item->board && item->board->gameScene) return item->board->gameScene;
  return MergeGameScene::_instance;
}

bool takeWandForEnergyJob(MergeItem* item, int energyCost) {
  constexpr int kEnergyTab = 2;  // SHOP_BUTTON_ITEM::ENERGY
  MergeGameData* data = MergeGameData::getInstance();
  MergeGameScene* scene = sceneOfItem(item);
  // Energy is checked before the wand is taken, so a job refused for lack of energy costs no wand.
  if (data->powerCount < energyCost) {
    if (scene && !data->playTutorialShown) scene->showTutorial_Play();
    if (scene) scene->showShopDlg(kEnergyTab, true);
    return false;
  }
  if (!data->useWand()) {
    if (scene) scene->showExtraWandDlg(true);
    return false;
  }
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onUseWand(item->kind);
  return true;
}

void initStepBar(int n, int step, engine::ui::LoadingBar* bar, Node* gap) {
  if (!bar || n < 1) return;
  // With one or two steps the gap stays where the file put it. Above that, gap itself becomes the
  // first divider and only the others are copies, so a gap that is not a sprite gives one divider.
  if (gap && gap->parent() && n > 2) {
    const float w = bar->contentSize().width;
    const float x = bar->position().x;
    const float s = bar->scaleX();
    auto* sprite = dynamic_cast<engine::Sprite*>(gap);
    // A bar 200 wide at x 100 with scale 1 and n 4 gets dividers at 50, 100 and 150; the sum takes
    // the bar's position as its centre.
    for (int j = 0; j <= n - 2; ++j) {
      Node* divider = gap;
      if (j > 0) {
        engine::Sprite* copy = sprite ? engine::Sprite::createWithFrame(sprite->frame())
                                      : nullptr;
        if (!copy) break;
        copy->setScale(gap->scaleX(), gap->scaleY());
        copy->setAnchorPoint(gap->anchorPoint());
        gap->parent()->addChild(copy, gap->localZOrder());
        divider = copy;
      }
      // Scaled about the bar's own position, so the dividers follow a moved, scaled bar.
      divider->setPosition(x + (-w * 0.5f + w / n * (j + 1)) * s, gap->position().y);
    }
  }
  // The bar shows what is left: step 1 of 4 gives 75 percent.
  bar->setPercent(100.0f - step * 100.0f / n);
}

// ---- step bar ----

ItemStepBarUI* ItemStepBarUI::create() { return engine::create<ItemStepBarUI>(); }

void ItemStepBarUI::initWithStepCount(int count) {
  // At least 1, since setStep divides by n.
  n = count < 1 ? 1 : count;
  Node* root = engine::SceneFile::load("merge/additive/item_step_bar.csb");
  if (root) addChild(root, 0);
  bar = dynamic_cast<engine::ui::LoadingBar*>(childOf(root, "bar"));
  initStepBar(n, 0, bar, childOf(root, "gap"));
}

void ItemStepBarUI::setStep(int step) {
  if (bar) bar->setPercent(100.0f - step * 100.0f / n);
}

// ---- countdown ----

ItemCollectingUI* ItemCollectingUI::create() {
  ItemCollectingUI* ui = engine::create<ItemCollectingUI>();
  if (ui) pro::Localization::getInstance()->registerLocalized(ui);
  return ui;
}

ItemCollectingUI::~ItemCollectingUI() {
  if (pro::Localization* loc = pro::Localization::peekInstance()) loc->unregisterLocalized(this);
  disconnectFromDlg();
}

void ItemCollectingUI::initWithItem(MergeItem* it) {
  Node::init();
  item = it;
  openDialog = nullptr;
  finishCallback = nullptr;
  stopCallback = nullptr;
  diamondShown = shown = wantVisible = true;
  Node* root = engine::SceneFile::load("merge/additive/item_collecting.csb");
  if (root) addChild(root, 0);
  timeText = textOf(root, "time");
  diamondButton = childOf(root, "btn_diam");
  videoButton = childOf(root, "btn_ad");
  dialogButton = childOf(root, "btn_dlg");
  if (auto* w = dynamic_cast<engine::ui::Widget*>(diamondButton))
    w->onClick([this, w](engine::Ref*) {
      pro::SoundManager::playEffectSound(pro::SoundId::Click);
      Util::doButtonClick(w, [this] { pay(); });
    });
  bindButton(videoButton, [this] { onClick(); });
  bindButton(dialogButton, [this] { onClick(); });
  addCloseListener([this](CloseReason) { disconnectFromDlg(); });
  diamondPrice = 0;
  // Until the owner calls setTime the panel stands in its free state, below the 31 second limit
  // and with price 0.
  remainTime = 30;
  refresh();
  onLanguageChanged();
}

void ItemCollectingUI::refresh() {
  Node* icon = childOf(diamondButton, "icon");
  Node* label = childOf(diamondButton, "label");
  Node* free = childOf(diamondButton, "free");
  // The limit matches the price formula in setTime: 30 seconds give price 0 and 31 give 1. In the
  // free state the diamond button shows even if showDiamond turned it off.
  if (remainTime < 31) {
    setShown(diamondButton, true);
    setShown(icon, false);
    setShown(label, false);
    setShown(free, true);
    setShown(videoButton, false);
    return;
  }
  setShown(diamondButton, diamondPrice >= 1 && diamondShown);
  setShown(icon, true);
  setShown(label, true);
  setShown(free, false);
  setShown(videoButton, true);
}

void ItemCollectingUI::setTime(int t) {
  engine::RefPtr<ItemCollectingUI> keep(this);
  remainTime = std::max(0, t);
  setText(timeText, Util::getTimeString(remainTime, false));
  // Whole minutes, rounded so that up to 30 seconds over are free: 30 gives 59 / 60 = 0, 90 gives
  // 119 / 60 = 1 and 91 gives 120 / 60 = 2.
  diamondPrice = (remainTime + 29) / 60;
  setText(textOf(diamondButton, "label"), Util::getString(diamondPrice));
  refresh();
  if (openDialog) openDialog->setTime(t);
  // Each call that arrives at 0 runs the finish again, so the owner has to stop ticking
  // afterwards. HouseMergeItem does so by moving its timer past the build time in activate.
  if (remainTime == 0) finish(FinishReason::TimeUp);
}

void ItemCollectingUI::finish(FinishReason reason) {
  // The callback may close the panel: keep it, and run a copy of the callback.
  engine::RefPtr<ItemCollectingUI> keep(this);
  disconnectFromDlg();
  std::function<void(FinishReason)> fn = finishCallback;
  if (fn) fn(reason);
}

void ItemCollectingUI::pay() {
  MergeGameData* data = MergeGameData::getInstance();
  if (data->diamondCount < diamondPrice) {
    if (MergeGameScene* scene = sceneOfItem(item)) scene->showShopDlg(kDiamondTab, true);
    return;
  }
  data->addGameDiamondCount(-diamondPrice);
  finish(FinishReason::Diamond);
}

void ItemCollectingUI::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::Click);
  // A free finish reports Diamond and not TimeUp, which makes HouseMergeItem save at once.
  if (diamondPrice == 0) {
    finish(FinishReason::Diamond);
    return;
  }
  MergeGameScene* scene = sceneOfItem(item);
  CompleteStopDialog* dlg = scene ? scene->showCompleteStopDlg(this) : nullptr;
  if (!dlg) return;
  openDialog = dlg;
  dlg->setTime(remainTime);
  // Only the dialog still linked may clear the pointer, so a late close of an older one leaves a
  // newer link in place.
  dlg->setBeforeCloseCallback([this, dlg] {
    if (openDialog == dlg) openDialog = nullptr;
  });
}

// Differs from finish in leaving openDialog linked: the dialog's close callback or
// disconnectFromDlg has to clear it.
void ItemCollectingUI::onFinish(FinishReason reason) {
  engine::RefPtr<ItemCollectingUI> keep(this);
  std::function<void(FinishReason)> fn = finishCallback;
  if (fn) fn(reason);
}

void ItemCollectingUI::onStop() {
  engine::RefPtr<ItemCollectingUI> keep(this);
  std::function<void()> fn = stopCallback;
  if (fn) fn();
}

void ItemCollectingUI::showDiamond(bool b) {
  diamondShown = b;
  refresh();
}

// Two switches decide what is drawn. wantVisible is the owner's wish and the one isVisible
// reports; shown is the temporary one of hide and show. A panel that gets setVisible(false) while
// hidden stays invisible after show.
void ItemCollectingUI::setVisible(bool v) {
  wantVisible = v;
  Node::setVisible(v && shown);
}

void ItemCollectingUI::hide() {
  shown = false;
  Node::setVisible(false);
}

void ItemCollectingUI::show() {
  shown = true;
  Node::setVisible(wantVisible);
}

void ItemCollectingUI::onLanguageChanged() {
  setLocalizedText(textOf(diamondButton, "free"), "Free");
}

void ItemCollectingUI::disconnectFromDlg() {
  // The pointer is cleared before the dialog is told, so if the dialog calls back, the second run
  // finds nothing to do.
  CompleteStopDialog* dlg = openDialog;
  openDialog = nullptr;
  if (dlg) dlg->notifyUIClose();
}

// ---- harvest countdown ----

TreeCollectUI* TreeCollectUI::create() {
  TreeCollectUI* ui = engine::create<TreeCollectUI>();
  if (ui) pro::Localization::getInstance()->registerLocalized(ui);
  return ui;
}

TreeCollectUI::~TreeCollectUI() {
  if (pro::Localization* loc = pro::Localization::peekInstance()) loc->unregisterLocalized(this);
  disconnectFromDlg();
}

void TreeCollectUI::initWithItem(TreeMergeItem* t) {
  tree = t;
  openDialog = nullptr;
  Node* box = adoptChild(this, "merge/additive/tree_collect_time.csb", "box");
  if (tree) {
    const TreeGrowParam& grow = tree->getGrowParam();
    initStepBar(grow.harvests, tree->getGrowStep(),
                dynamic_cast<engine::ui::LoadingBar*>(childOf(box, "bar")), childOf(box, "gap"));
  }
  timeText = textOf(box, "time");
  button = childOf(box, "btn");
  bindButton(button, [this] { onHarvestNow(); });
  addCloseListener([this](CloseReason) { disconnectFromDlg(); });
  // The largest 32-bit value, so a decTime before the first setTime leaves the countdown far from
  // 0.
  remainTime = 2147483647;
  finishCallback = nullptr;
  onLanguageChanged();
}

void TreeCollectUI::onHarvestNow() {
  MergeGameScene* scene = sceneOfItem(tree);
  CompleteNowDialog* dlg = scene ? scene->showCompleteNowDlg(this) : nullptr;
  if (!dlg) return;
  openDialog = dlg;
  dlg->setTime(remainTime);
  dlg->setBeforeCloseCallback([this, dlg] {
    if (openDialog == dlg) openDialog = nullptr;
  });
}

void TreeCollectUI::setTime(int t) {
  engine::RefPtr<TreeCollectUI> keep(this);
  remainTime = std::max(0, t);
  setText(timeText, Util::getTimeString(remainTime, false));
  if (openDialog) openDialog->setTime(t);
  // As in the other countdown, the dialog is let go before the callback, which may close this
  // panel. No reason is passed: finishCallback here cannot tell a timed end from one through
  // onFinish.
  if (remainTime == 0) {
    disconnectFromDlg();
    std::function<void()> fn = finishCallback;
    if (fn) fn();
  }
}

void TreeCollectUI::onFinish() {
  engine::RefPtr<TreeCollectUI> keep(this);
  std::function<void()> fn = finishCallback;
  if (fn) fn();
}

void TreeCollectUI::onLanguageChanged() { setLocalizedText(textOf(button, "label"), "Harvest now"); }

void TreeCollectUI::disconnectFromDlg() {
  CompleteNowDialog* dlg = openDialog;
  openDialog = nullptr;
  if (dlg) dlg->notifyUIClose();
}

// ---- offers ----

Node* ItemOfferUI::loadOffer(const std::string& file, std::function<void()> fn) {
  callback = std::move(fn);
  Node* box = adoptChild(this, file, "box");
  button = childOf(box, "btn");
  bindButton(button, [this] {
    // Runs from a copy because the callback may close the panel that stores it:
    // HouseMergeItem::onBuild does exactly that.
    std::function<void()> cb = callback;
    if (cb) cb();
  });
  return box;
}

ResourceCollectUI* ResourceCollectUI::create() { return engine::create<ResourceCollectUI>(); }

void ResourceCollectUI::initWithItem(ResourceMergeItem* r, std::function<void()> fn) {
  resource = r;
  const ResourceStepParam* step = r ? r->getStepParam() : nullptr;
  // A step of exactly 10 seconds still uses the untimed file, 11 uses the one with the time text.
  const bool timed = step && step->duration > 10;
  file = timed ? "merge/additive/resource_collect_time.csb" : "merge/additive/resource_collect.csb";
  Node* box = loadOffer(file, std::move(fn));
  // kind.extra counts as the steps done: 2 of 5 leaves the bar at 60 percent.
  if (r)
    initStepBar(r->getStepCount(), r->kind.extra,
                dynamic_cast<engine::ui::LoadingBar*>(childOf(box, "bar")), childOf(box, "gap"));
  if (step) setText(textOf(button, "label"), Util::getString(step->energyCost));
  if (timed) setText(textOf(box, "time"), Util::getTimeString(step->duration, false));
}

LocalizedOfferUI::~LocalizedOfferUI() {
  if (pro::Localization* loc = pro::Localization::peekInstance()) loc->unregisterLocalized(this);
}

void LocalizedOfferUI::initOffer(const std::string& file, const char* key, int seconds,
                                 std::function<void()> fn) {
  // Only the pointer is kept, so the key has to outlive the panel; the callers here pass string
  // literals. It is set before onLanguageChanged reads it at the end.
  labelKey_ = key;
  Node* box = loadOffer(file, std::move(fn));
  setText(textOf(box, "time"), Util::getTimeString(seconds, false));
  onLanguageChanged();
}

// A language change may come between create and initOffer; button is still null then and the
// helpers skip the text.
void LocalizedOfferUI::onLanguageChanged() { setLocalizedText(textOf(button, "label"), labelKey_); }

TreeRemoveUI* TreeRemoveUI::create() {
  TreeRemoveUI* ui = engine::create<TreeRemoveUI>();
  if (ui) pro::Localization::getInstance()->registerLocalized(ui);
  return ui;
}

void TreeRemoveUI::initWithItem(TreeMergeItem* t, std::function<void()> fn) {
  tree = t;
  const TreeDeadParam* dead = t ? &t->getDeadParam() : nullptr;
  initOffer("merge/additive/tree_remove.csb", "Remove", dead ? dead->removeTime : 0, std::move(fn));
  if (dead) setText(textOf(button, "count"), Util::getString(dead->energyCost));
}

HouseBuildUI* HouseBuildUI::create() {
  HouseBuildUI* ui = engine::create<HouseBuildUI>();
  if (ui) pro::Localization::getInstance()->registerLocalized(ui);
  return ui;
}

void HouseBuildUI::initWithItem(HouseMergeItem* h, std::function<void()> fn) {
  house = h;
  initOffer("merge/additive/house_build.csb", "Build", h ? h->getBuildTime() : 0, std::move(fn));
}

// ---- tips ----

ItemResultTipUI* ItemResultTipUI::create() { return engine::create<ItemResultTipUI>(); }

bool ItemResultTipUI::init() { return initFromFile("merge/additive/item_result_tip.csb"); }

bool ItemResultTipUI::initFromFile(const std::string& file) {
  Node::init();
  clickCallback = nullptr;
  button = adoptChild(this, file, "btn");
  bindButton(button, [this] {
    std::function<void()> fn = clickCallback;
    if (fn) fn();
  });
  timeline = engine::SceneFile::loadTimeline(file);
  if (timeline && button) {
    // The timeline runs on the node that adoptChild put on the panel, as the file's root may not
    // be attached.
    button->runAction(timeline.get());
    timeline->play("hint", true);
  }
  icon = dynamic_cast<engine::Sprite*>(childOf(button, "icon"));
  return true;
}

void ItemResultTipUI::setIcon(const MergeKind& kind) {
  if (!icon) return;
  icon->setFrameName(getItemAtlasUISpriteFrameName(kind));
  fitIcon();
}

void ItemResultTipUI::fitIcon() {
  if (!icon) return;
  const engine::Size s = icon->contentSize();
  // The smaller ratio wins and keeps the proportions: 172 by 82 gets min(0.5, 1) = 0.5 and shows
  // at 86 by 41. An icon that fits goes back to scale 1, because an earlier picture may have
  // shrunk it.
  if (s.width > kIconWidth || s.height > kIconHeight)
    icon->setScale(std::min(kIconWidth / s.width, kIconHeight / s.height));
  else
    icon->setScale(1);
}

ItemStatusTipUI* ItemStatusTipUI::create() { return engine::create<ItemStatusTipUI>(); }

bool ItemStatusTipUI::init() {
  // Loads its own file through initFromFile instead of the base init, which would put the other
  // tip's button on the panel too.
  initFromFile("merge/additive/item_status_tip.csb");
  clock = childOf(button, "clock");
  return true;
}

void ItemStatusTipUI::setIcon(const MergeKind& kind) {
  ItemResultTipUI::setIcon(kind);
  setShown(icon, true);
  setShown(clock, false);
}

void ItemStatusTipUI::showWaiting() {
  setShown(icon, false);
  setShown(clock, true);
}

// ---- wand effect ----

WandEffect* WandEffect::create() { return engine::create<WandEffect>(); }

bool WandEffect::init() {
  Node::init();
  effect = engine::SceneFile::load("merge/effects/updateResource.csb");
  if (!effect) return true;
  addChild(effect, 0);
  timeline = engine::SceneFile::loadTimeline("merge/effects/updateResource.csb");
  if (timeline) {
    // Holds the first frame until start is called.
    timeline->pauseAt(0);
    effect->runAction(timeline.get());
  }
  return true;
}

void WandEffect::start() {
  if (!timeline) return;
  engine::Timeline* t = timeline.get();
  // The end handler is set before the intro plays and then keeps the loop running. It captures a
  // plain pointer: the timeline stores the handler, and a RefPtr inside would make it hold itself.
  t->onAnimationEnd("start", [t] { t->play("loop", true); });
  t->play("start", false);
}

void WandEffect::end(const std::function<void()>& callback) {
  if (callback) callback();
}
