/*
 * Runs the shop, whose tabbed pages trade gold, diamonds, a free claim or a watched video for
 * items and counters. initWithDialog() finds the nodes, builds two pages from the player's
 * progress, binds the buttons and lets refresh() pick the visible page. A purchase goes through
 * pay(), which on a short balance turns to the page of that currency; bought items go to
 * toBubble() and counters to flyBonus(). The two free offers store the time they come back and
 * hang a countdown on the scene that points into this dialog, so clearCountdowns() must run before
 * the shop goes.
 */
#include "merge/dialogs/ShopDialog.h"

#include <algorithm>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/platform/Clock.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;
using engine::ui::Text;
using engine::ui::Widget;

ShopDialog* ShopDialog::_instance = nullptr;

namespace {

constexpr const char* kTabLabels[ShopDialog::kTabCount] = {"Building", "Food", "Energy", "Gold",
                                                           "Diamond"};
constexpr const char* kBoxNames[4] = {"Wooden Box", "Sliver Box", "Treasure Box", "Shining Box"};
constexpr const char* kSpentVideoButton = "merge/images/ui/UI_Button_4.png";
constexpr int kBoxPrices[4] = {60, 0, 300, 90};  // gold, free, gold, diamonds
constexpr int kHousePrices[2] = {90, 270};       // levels 3 and 4, gold
constexpr int kKeyPrices[2] = {10, 30};          // levels 1 and 2, diamonds
constexpr int kFoodPrice = 25;                   // gold
constexpr int kTreePrice = 15;                   // diamonds
constexpr int kGoldPrices[6] = {49, 99, 199, 499, 999, 1999};
constexpr int kGoldAmounts[6] = {300, 700, 1500, 4000, 9000, 20000};
constexpr int kEnergyForGold = 80;
constexpr int kFreeEnergy = 50;
constexpr int kVideoEnergy = 60;
constexpr int kVideosPerDay = 3;

// These lookups take a null node and give null, so chains such as textOf(childOf(offer, "time"),
// "lbl_time") need no test at each step.
Node* childOf(const Node* node, const char* name) {
  return node ? pro::Util::getChildByName(node, name) : nullptr;
}
Text* textOf(const Node* node, const char* name) { return dynamic_cast<Text*>(childOf(node, name)); }
Widget* widgetOf(const Node* node, const char* name) {
  return dynamic_cast<Widget*>(childOf(node, name));
}
void setShown(Node* node, bool shown) {
  if (node) node->setVisible(shown);
}
void disableSpent(Widget* button) {
  if (!button) return;
  button->setEnabled(false);
  if (auto* b = dynamic_cast<engine::ui::Button*>(button)) b->setPictures(kSpentVideoButton);
}
const char* sceneFile(bool keyOrHouse) {
  return keyOrHouse ? "merge/scene/shopItem1.csb" : "merge/scene/shopItem.csb";
}

}  // namespace

ShopDialog* ShopDialog::create() {
  ShopDialog* dialog = createDialog<ShopDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

ShopDialog* ShopDialog::show(MergeGameScene* scene, SHOP_BUTTON_ITEM tab, bool hint) {
  ShopDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(tab, scene)) return nullptr;
  // The tab is already chosen; this second call adds the shortage message. A tab without a
  // message, such as AUTO, is just refreshed.
  if (hint) dialog->changeTab(tab, true);
  return static_cast<ShopDialog*>(present(dialog, false));
}

// Opens on the diamonds with a null scene, so the house offers, the countdowns and the first three
// tabs drop out.
ShopDialog* ShopDialog::showWithoutScene(Node* parent, int z) {
  if (!parent) return nullptr;
  ShopDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(SHOP_BUTTON_ITEM::DIAMOND, nullptr)) return nullptr;
  dialog->changeTab(SHOP_BUTTON_ITEM::DIAMOND, true);
  dialog->pro::Popup::show(parent, z);
  return dialog;
}

// Three offers fit in a row and rows are 195 apart; a short page keeps the height 600. Four offers
// give one full row, 415 < 610, so 600; ten give three, so 3 * 195 + 210 = 795.
float ShopDialog::pageHeight(int n) {
  const int rows = n / 3;
  if (rows * 195 + 220 < 610) return 600;
  return static_cast<float>(rows * 195 + 210);
}

// Counts left to right and down from the top: slot 4 on a page 600 high is column 1, row 1, at x
// 262 and y 490 - 195 = 295.
engine::Vec2 ShopDialog::slotPosition(int slot, float height) {
  static constexpr float kX[3] = {90, 262, 434};
  return engine::Vec2(kX[slot % 3], (height - 110) - static_cast<float>(slot / 3) * 195);
}

// The first purchase of a day costs 300, the second 400, and from the seventh on the price stays
// at 900.
int ShopDialog::energyPrice() {
  return std::min(300 + 100 * MergeGameData::getInstance()->getEnergyWithCoinCountToday(), 900);
}

bool ShopDialog::initWithDialog(SHOP_BUTTON_ITEM tab, MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/ShopDlg.csb", Frame{})) return false;
  _tab = tab;
  _title = _parts.need<Text>("title");
  _parts.label(_title, "Shop");
  _parts.need("label_ads");
  _parts.need("not_enough");
  bindClose(_parts.need<Widget>("btn_close"));
  Node* buttons = _parts.need("shopbuttons");
  for (int i = 0; i < kTabCount; ++i) {
    const std::string n = pro::Util::getString(i + 1);
    _tabs[i] = buttons ? _parts.need(n.c_str(), buttons) : nullptr;
    _tips[i] = childOf(_tabs[i], "tip");
    _parts.label(textOf(_tabs[i], "label"), kTabLabels[i]);
    // The pages are the root's own numbered children, not the tab nodes of the same name.
    Node* root = _parts.root();
    _pages[i] = root ? root->child(n) : nullptr;
    // A lost page is asked for under a readable name so that the part list counts it as missing
    // and complete() fails.
    if (!_pages[i]) _parts.need(("page " + n).c_str());
  }
  if (!_parts.complete()) return false;
  if (_hintLabel) _parts.label(_hintLabel, "Diamond is not enough!");
  buildBuildingPage();
  buildFoodPage();
  bindTabs();
  bindEnergyAndGold();
  receiveVideo(RewardVideoCode::ShopEnergy);
  // However the shop closes, the scene must not call it again.
  _beforeCloseCallback = [this, handOver = _beforeCloseCallback] {
    // The countdowns go first, then the callback that stood here before, which is kept in the
    // capture instead of being overwritten.
    clearCountdowns();
    if (handOver) handOver();
  };
  refresh();
  return endDialog();
}

Node* ShopDialog::addOffer(Node* page, const char* file, int slot, float height) {
  Node* offer = pro::Util::loadCsb(file);
  if (!offer || !page) return nullptr;
  offer->setName(pro::Util::getString(slot + 1));
  offer->setPosition(slotPosition(slot, height));
  page->addChild(offer, 0);
  return offer;
}

void ShopDialog::buildBuildingPage() {
  MergeGameData* data = MergeGameData::getInstance();
  // The clamp keeps c - 1 inside the per-chain tables and makes top + 1 a valid chain while keys
  // are offered.
  const int top = std::clamp(data->topUnlockedAnimal, 0, gMergeChainCount);
  MergeBoard* board = _scene ? _scene->getBoard() : nullptr;
  _extraCount = 0;
  for (int c = 1; c <= top && _scene; ++c) {
    const MergeKind castle(MergeItemType::House, c, gCastleLevels[c - 1]);
    if (data->getItemUnlockState(castle) != 0) continue;
    if (board && board->castleStars[c - 1] > 2) continue;
    // Offers are added in pairs, so room for both is checked first and a chain is not left with
    // half.
    if (_extraCount + 2 > kMaxExtraOffers) break;
    _extraOffers[_extraCount++] = MergeKind(MergeItemType::House, c, 3, 1);
    _extraOffers[_extraCount++] = MergeKind(MergeItemType::House, c, 4, 1);
  }
  const bool keys = top != gMergeChainCount;
  // With two chains offered and keys on sale n is 4 + 4 + 2 = 10, which makes the page 795 high.
  // The height must be known before placing, since slots are measured from the top.
  const int n = 4 + _extraCount + (keys ? 2 : 0);
  const float height = pageHeight(n);
  auto* page = dynamic_cast<engine::ui::ScrollView*>(_pages[0]);
  if (page) page->setInnerSize(engine::Size(550, height));
  for (int i = 0; i < 4; ++i) {
    Node* offer = childOf(_pages[0], pro::Util::getString(i + 1).c_str());
    if (!offer) continue;
    offer->setPosition(slotPosition(i, height));
    _parts.label(textOf(offer, "label"), kBoxNames[i]);
    Widget* btn = widgetOf(offer, "btn");
    const MergeKind box(MergeItemType::Box, 0, i + 1);
    if (i == 1) {
      setShown(childOf(offer, "time"), false);  // shown while the box counts down
      // A stored time still ahead means the box was claimed: the button is hidden and the
      // countdown taken up again.
      if (data->lastShopBuildingSilverBoxTime > engine::unixTime()) {
        setShown(btn, false);
        updateBuildingSilverTime(_scene, btn, textOf(childOf(offer, "time"), "lbl_time"));
      }
      dialogs::bindButton(btn, [this, offer] { onFreeSilverBox(offer); });
      continue;
    }
    dialogs::bindButton(btn, [this, box, i] {
      if (pay(i == 3, kBoxPrices[i])) toBubble(box);
    });
  }
  int slot = 4;
  // slot advances in the loop header, so an offer that fails to load leaves a gap and does not
  // shift the others.
  for (int i = 0; i < _extraCount; ++i, ++slot) {
    Node* offer = addOffer(_pages[0], sceneFile(true), slot, height);
    if (!offer) continue;
    const MergeKind house = _extraOffers[i];
    // The item layout has two price buttons, btn for gold and btn1 for diamonds; the one not used
    // is hidden.
    setShown(childOf(offer, "btn1"), false);
    Widget* btn = widgetOf(offer, "btn");
    const int price = kHousePrices[house.level == 4 ? 1 : 0];
    _parts.value(textOf(btn, "lbl"), pro::Util::getString(price));
    dialogs::setPicture(childOf(offer, "icon"), getItemAtlasUISpriteFrameName(house));
    if (Node* icon = childOf(offer, "icon")) icon->setScale(0.9f);
    dialogs::bindButton(btn, [this, house, price] {
      if (pay(false, price)) toBubble(house);
    });
  }
  // The keys belong to the next chain, top + 1; with the last chain unlocked keys is false and the
  // loop does not run.
  for (int level = 1; keys && level <= 2; ++level, ++slot) {
    Node* offer = addOffer(_pages[0], sceneFile(true), slot, height);
    if (!offer) continue;
    const MergeKind key(MergeItemType::Unlock, top + 1, level);
    setShown(childOf(offer, "btn"), false);
    Widget* btn = widgetOf(offer, "btn1");
    const int price = kKeyPrices[level - 1];
    _parts.value(textOf(btn, "lbl"), pro::Util::getString(price));
    dialogs::setPicture(childOf(offer, "icon"), getItemAtlasUISpriteFrameName(key));
    if (Node* icon = childOf(offer, "icon")) icon->setScale(1);
    dialogs::bindButton(btn, [this, key, price] {
      if (pay(true, price)) toBubble(key);
    });
  }
}

void ShopDialog::buildFoodPage() {
  const int top = std::clamp(MergeGameData::getInstance()->topUnlockedAnimal, 0, gMergeChainCount);
  const int n = 2 * top;
  const float height = pageHeight(n);
  if (auto* page = dynamic_cast<engine::ui::ScrollView*>(_pages[1]))
    page->setInnerSize(engine::Size(550, height));
  for (int j = 0; j < n; ++j) {
    Node* offer = addOffer(_pages[1], sceneFile(false), j, height);
    if (!offer) continue;
    // Even slots hold a chain's food and odd ones its tree: slot 5 is chain 3, a level 3 tree for
    // 15 diamonds.
    const int c = j / 2 + 1;
    const bool food = j % 2 == 0;
    const MergeKind kind = food ? MergeKind(MergeItemType::Food, c) : MergeKind(MergeItemType::Tree, c, 3);
    setShown(childOf(offer, food ? "btn1" : "btn"), false);
    Widget* btn = widgetOf(offer, food ? "btn" : "btn1");
    const int price = food ? kFoodPrice : kTreePrice;
    _parts.value(textOf(btn, "lbl"), pro::Util::getString(price));
    dialogs::setPicture(childOf(offer, "icon"), getItemAtlasUISpriteFrameName(kind));
    // Tree names lie four to a chain and offset 2 is level 3, so chain 3 reads index 10.
    _parts.label(textOf(offer, "label"), food ? gFoodItemNames[c - 1] : gTreeItemNames[(c - 1) * 4 + 2]);
    dialogs::bindButton(btn, [this, kind, food, price] {
      if (pay(!food, price)) toBubble(kind);
    });
  }
}

void ShopDialog::bindTabs() {
  for (int i = 0; i < kTabCount; ++i) {
    Widget* btn = widgetOf(_tabs[i], "btn");
    dialogs::bindButton(btn, [this, i] {
      _tab = static_cast<SHOP_BUTTON_ITEM>(i);
      refresh();
    });
    // Without the island only gold and diamonds can be bought.
    if (!_scene && btn && i <= 2) btn->setEnabled(false);
  }
}

void ShopDialog::bindEnergyAndGold() {
  MergeGameData* data = MergeGameData::getInstance();
  Node* energy = _pages[2];
  Node* forGold = childOf(energy, "1");
  _parts.label(textOf(forGold, "label"), "Energy");
  dialogs::bindButton(widgetOf(forGold, "btn"), [this, forGold] {
    // The price is taken before the day's count goes up, so the first purchase pays 300 and
    // refresh() then shows 400.
    const int price = energyPrice();
    if (!pay(false, price)) return;
    MergeGameData::getInstance()->addEnergyWithCoinCountToday(1);
    flyBonus(MergeBonusType::Energy, kEnergyForGold, childOf(forGold, "icon"));
    TaskManager::getInstance()->onBuyEnergy(kEnergyForGold);
    refresh();
  });
  Node* free = childOf(energy, "2");
  _parts.label(textOf(free, "label"), "Energy");
  Widget* freeBtn = widgetOf(free, "btn");
  setShown(childOf(free, "time"), false);
  if (data->lastShopEnergyFreeTime > engine::unixTime()) {
    setShown(freeBtn, false);
    updateEnergyFreeTime(_scene, freeBtn, textOf(childOf(free, "time"), "lbl_time"));
  }
  dialogs::bindButton(freeBtn, [this, free] { onFreeEnergy(free); });
  Node* video = childOf(energy, "3");
  _parts.label(textOf(video, "label"), "Energy");
  Widget* videoBtn = widgetOf(video, "btn");
  dialogs::bindButton(videoBtn, [this, video, videoBtn] {
    if (!NuboBridge::hasRewardVideoAds()) {
      requestVideo(RewardVideoCode::ShopEnergy);  // the toast
      return;
    }
    // Set before the request because getADEnergy() reads the button and the offer once the reward
    // is reported.
    _videoButton = videoBtn;
    _videoOffer = video;
    _videoIndex = 3;
    requestVideo(RewardVideoCode::ShopEnergy);
  });
  for (int k = 0; k < 6; ++k) {
    Node* offer = childOf(_pages[3], pro::Util::getString(k + 1).c_str());
    _parts.label(textOf(offer, "label"), "Gold");
    dialogs::bindButton(widgetOf(offer, "btn"), [this, k, offer] {
      // Gold is bought with diamonds: index 2 takes 199 diamonds and gives 1500 gold.
      if (!pay(true, kGoldPrices[k])) return;
      flyBonus(MergeBonusType::Gold, kGoldAmounts[k], childOf(offer, "icon"));
    });
  }
}

// Takes the price and tells whether the caller may hand over the goods. A balance equal to the
// price is enough; a lower one is left alone, the page of the lacking currency opens with its
// message, and false means the caller must give nothing.
bool ShopDialog::pay(bool diamonds, int price) {
  MergeGameData* data = MergeGameData::getInstance();
  if ((diamonds ? data->diamondCount : data->goldCount) < price) {
    changeTab(diamonds ? SHOP_BUTTON_ITEM::DIAMOND : SHOP_BUTTON_ITEM::GOLD, true);
    return false;
  }
  if (price == 0) return true;
  if (diamonds)
    data->addGameDiamondCount(-price);
  else
    data->addGameGoldCount(-price);
  return true;
}

void ShopDialog::toBubble(const MergeKind& kind) {
  if (BubbleMergeItem* bubble = prepareBubble()) bubble->addContent(kind);
}

void ShopDialog::onFreeSilverBox(Node* offer) {
  MergeGameData* data = MergeGameData::getInstance();
  Widget* btn = widgetOf(offer, "btn");
  setShown(btn, false);
  // The return time is stored before refresh() so that the box no longer counts as due and its tip
  // goes out. onFreeEnergy() keeps the same order.
  data->setLastShopbuildingSilverBoxtime(engine::unixTime() + kFreeSeconds);
  toBubble(MergeKind(MergeItemType::Box, 0, 2));
  refresh();
  if (_scene) {
    _scene->getBottomBar().refresh();
    updateBuildingSilverTime(_scene, btn, textOf(childOf(offer, "time"), "lbl_time"));
  }
}

void ShopDialog::onFreeEnergy(Node* offer) {
  MergeGameData* data = MergeGameData::getInstance();
  Widget* btn = widgetOf(offer, "btn");
  setShown(btn, false);
  data->setLastShopEnergyFreeTime(engine::unixTime() + kFreeSeconds);
  flyBonus(MergeBonusType::Energy, kFreeEnergy, childOf(offer, "icon"));
  refresh();
  if (_scene) {
    _scene->getTopBar().refresh();
    _scene->getBottomBar().refresh();
    updateEnergyFreeTime(_scene, btn, textOf(childOf(offer, "time"), "lbl_time"));
  }
}

void ShopDialog::onVideoRewarded(int code) {
  if (code == RewardVideoCode::ShopEnergy) getADEnergy();
}

void ShopDialog::getADEnergy() {
  MergeGameData* data = MergeGameData::getInstance();
  // Counted before the test, so the third video of the day brings the count to 3 and disables the
  // button at once.
  data->addEneryADSCountToday(1);
  if (data->getEnergyADSCountToday() >= kVideosPerDay)
    disableSpent(_videoButton ? _videoButton : widgetOf(childOf(_pages[2], "3"), "btn"));
  TaskManager::getInstance()->onWatchAds();
  flyBonus(MergeBonusType::Energy, kVideoEnergy, childOf(_videoOffer, "icon"));
  TaskManager::getInstance()->onBuyEnergy(kVideoEnergy);
}

void ShopDialog::refresh() {
  MergeGameData* data = MergeGameData::getInstance();
  const int64_t now = engine::unixTime();
  // Due means strictly past, so a stored 0, which the countdowns write when they end, counts as
  // due at once.
  const bool boxDue = data->lastShopBuildingSilverBoxTime < now;
  const bool energyDue = data->lastShopEnergyFreeTime < now;
  // AUTO is settled here and _tab then keeps the real page: energy when it alone is due, else
  // building, also when both or neither are.
  if (_tab == SHOP_BUTTON_ITEM::AUTO)
    _tab = !boxDue && energyDue ? SHOP_BUTTON_ITEM::ENERGY : SHOP_BUTTON_ITEM::BUILDING;
  const int current = static_cast<int>(_tab);
  for (int i = 0; i < kTabCount; ++i) {
    setShown(childOf(_tabs[i], "sel"), i == current);
    setShown(_pages[i], i == current);
    setShown(_tips[i], (i == 0 && boxDue) || (i == 2 && energyDue));
  }
  if (data->getEnergyADSCountToday() >= kVideosPerDay)
    disableSpent(widgetOf(childOf(_pages[2], "3"), "btn"));
  Widget* forGold = widgetOf(childOf(_pages[2], "1"), "btn");
  _parts.value(textOf(forGold, "count"), pro::Util::getString(energyPrice()));
}

void ShopDialog::changeTab(SHOP_BUTTON_ITEM tab, bool hint) {
  _tab = tab;
  refresh();
  if (!hint) return;
  const char* key = nullptr;
  // Reads the argument and not _tab, since refresh() may have turned AUTO into a real page, which
  // must not bring up a message.
  switch (tab) {
    case SHOP_BUTTON_ITEM::ENERGY: key = "Energy is not enough!"; break;
    case SHOP_BUTTON_ITEM::GOLD: key = "Gold is not enough!"; break;
    case SHOP_BUTTON_ITEM::DIAMOND: key = "Diamond is not enough!"; break;
    default: return;
  }
  showNotEnough(pro::Localization::getInstance()->getString(key));
}

// Hangs the free box's countdown on the scene, which has one slot for it: a listener already there
// is kept. While s is 1 or more the clock shows it as the time left; below 1 the clock goes and
// the button returns.
void ShopDialog::updateBuildingSilverTime(MergeGameScene* scene, Node* button, Text* text) {
  if (!scene || scene->_silverBoxListener) return;
  scene->_silverBoxListener = [this, button, text](int s) {
    Node* clock = text ? text->parent() : nullptr;
    if (s < 1) {
      setShown(button, true);
      setShown(clock, false);
      // Cleared before refresh(), which would otherwise compare the old time with the clock and
      // could leave the tip dark.
      MergeGameData::getInstance()->setLastShopbuildingSilverBoxtime(0);
      refresh();
      return;
    }
    setShown(clock, true);
    if (text) text->setString(pro::Util::getTimeString(s, true));
  };
}

// Works as the box countdown does, with its own listener slot and stored time, so the two can run
// side by side.
void ShopDialog::updateEnergyFreeTime(MergeGameScene* scene, Node* button, Text* text) {
  if (!scene || scene->_energyFreeListener) return;
  scene->_energyFreeListener = [this, button, text](int s) {
    Node* clock = text ? text->parent() : nullptr;
    if (s < 1) {
      setShown(button, true);
      setShown(clock, false);
      MergeGameData::getInstance()->setLastShopEnergyFreeTime(0);
      refresh();
      return;
    }
    setShown(clock, true);
    if (text) text->setString(pro::Util::getTimeString(s, true));
  };
}

void ShopDialog::clearCountdowns() {
  // Without a scene no countdown was hung. The listeners capture this and nodes of the dialog, so
  // they must be dropped before those are destroyed.
  if (!_scene) return;
  _scene->_silverBoxListener = nullptr;
  _scene->_energyFreeListener = nullptr;
}
