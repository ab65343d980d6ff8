#pragma once
// The merge mode's shop: five tabs of offers that trade gold, diamonds and videos for boxes,
// houses, keys, food, trees, energy and gold, with a free silver box and free energy every
// four hours (their countdowns tick through the scene's two listener slots while shown).
// Board items go into one bubble that lands when the shop closes; currencies fly in.
#include <string>

#include "merge/board/MergeKind.h"
#include "merge/dialogs/MergeDialog.h"
#include "merge/scene/ShopButtonItem.h"

namespace engine {
class Node;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine

class ShopDialog : public MergeDialog {
 public:
  static constexpr int kTabCount = 5;
  static constexpr int kFreeSeconds = 14400;
  static constexpr int kMaxExtraOffers = 25;

  static ShopDialog* create();
  // The scene's opener once the crown level allows it: the tab, and its hint when asked.
  static ShopDialog* show(MergeGameScene* scene, SHOP_BUTTON_ITEM tab, bool hint);
  // The form a match-3 level opens over its own node: no merge scene, only the gold and
  // diamond tabs, the diamond tab with its hint first, amounts added at once.
  static ShopDialog* showWithoutScene(engine::Node* parent, int z = kDialogZ);

  virtual bool initWithDialog(SHOP_BUTTON_ITEM tab, MergeGameScene* scene);

  // Resolves AUTO, shows the current page, the badges and the energy offers.
  void refresh();
  void changeTab(SHOP_BUTTON_ITEM tab, bool hint);
  // The reward of the watched energy video.
  void getADEnergy();
  void updateBuildingSilverTime(MergeGameScene* scene, engine::Node* button, engine::ui::Text* text);
  void updateEnergyFreeTime(MergeGameScene* scene, engine::Node* button, engine::ui::Text* text);

  SHOP_BUTTON_ITEM getTab() const { return _tab; }
  engine::Node* getPage(int tab) const { return _pages[tab]; }
  engine::Node* getTabNode(int tab) const { return _tabs[tab]; }
  int getExtraOfferCount() const { return _extraCount; }
  const MergeKind& getExtraOffer(int i) const { return _extraOffers[i]; }

  // The building and food pages: the scroll container's height for n offers, and where
  // offer slot s stands in it.
  static float pageHeight(int n);
  static engine::Vec2 slotPosition(int slot, float height);
  // Energy for gold: the price of the next purchase today.
  static int energyPrice();

  static ShopDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  ShopDialog() = default;

  void buildBuildingPage();
  void buildFoodPage();
  void bindTabs();
  void bindEnergyAndGold();
  // A loaded offer file placed in the page's slot and named slot + 1.
  engine::Node* addOffer(engine::Node* page, const char* file, int slot, float height);
  // Pays the price or, short, switches to that currency's tab with its hint.
  bool pay(bool diamonds, int price);
  void toBubble(const MergeKind& kind);
  void onFreeSilverBox(engine::Node* offer);
  void onFreeEnergy(engine::Node* offer);
  void clearCountdowns();

  engine::ui::Widget* _videoButton = nullptr;
  engine::Node* _videoOffer = nullptr;
  int32_t _videoIndex = 0;
  engine::ui::Text* _title = nullptr;
  engine::Node* _tabs[kTabCount] = {};
  engine::Node* _pages[kTabCount] = {};
  engine::Node* _tips[kTabCount] = {};
  SHOP_BUTTON_ITEM _tab = SHOP_BUTTON_ITEM::AUTO;
  MergeKind _extraOffers[kMaxExtraOffers];
  int32_t _extraCount = 0;
};
