/*
 * Sells a fixed pack of one booster type for diamonds. init loads the layout and wires the
 * buttons, initWithType then fills in picture, price and text for the chosen type, and DoBuy works
 * from the stored _type. Prices, pictures and texts come from parallel tables indexed by the
 * type's number, so the three must keep the same order.
 */
#include "match/scene/BoosterBuyDialog.h"

#include "app/GameData.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/dialogs/ShopDialog.h"

namespace {

// A list with too few entries still compiles and leaves null pointers at the end, so a new type
// needs its own row here and in kExplainKeys.
const char* const kPictures[gBoosterTypeCount] = {
    "",
    "images/new/StartItem_1.png",
    "images/new/StartItem_2.png",
    "images/new/StartItem_3.png",
    "images/plist/img_atlas2/Item_1_1.png",
    "images/plist/img_atlas2/Item_2_1.png",
    "images/plist/img_atlas2/Item_4_1.png",
    "images/plist/img_atlas2/Item_3_1.png",
};

const char* const kExplainKeys[gBoosterTypeCount] = {
    "",
    "Start with a plane.",
    "Start with a rocket.",
    "Start with a bomb.",
    "The pickax can remove a block.",
    "The Cross Bomb will remove the\n blocks on the line you choose.",
    "The Bomb will remove neighbor\n blocks.",
    "The Rainbow Bomb will remove\n all the blocks of the color\n you chosen from the field.",
};

// Guards the table lookups: the enum is cast to an index, and a value outside 0 to
// gBoosterTypeCount - 1 would read past the arrays.
bool validType(BoosterType type) {
  const int t = static_cast<int>(type);
  return t >= 0 && t < gBoosterTypeCount;
}

}  // namespace

// Not the booster table's cost, which is one price for every row.
const int BoosterBuyDialog::kPrices[gBoosterTypeCount] = {0, 100, 150, 150, 250, 350, 500, 700};

int BoosterBuyDialog::priceOf(BoosterType type) { return validType(type) ? kPrices[static_cast<int>(type)] : 0; }

BoosterBuyDialog* BoosterBuyDialog::create() {
  auto* dialog = new BoosterBuyDialog();
  dialog->init();
  dialog->autorelease();
  return dialog;
}

bool BoosterBuyDialog::init() {
  // Comes first because the texts and buttons below are looked up in the loaded tree.
  loadRoot("dialog/BoosterBuyDlg.csb");
  setText("Text_10", "Item Store");
  if (engine::Node* close = find("btn_close"))
    if (auto* button = dynamic_cast<engine::ui::Widget*>(close))
      button->onClick([this](engine::Ref*) {
        pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
        closeWith(0);
      });
  if (engine::Node* buy = find("btn_buy"))
    if (auto* button = dynamic_cast<engine::ui::Widget*>(buy))
      button->onClick([this](engine::Ref*) {
        pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
        DoBuy();
      });
  updateGold();
  return true;
}

void BoosterBuyDialog::initWithType(BoosterType type) {
  // A rejected type leaves _type and the labels as they were.
  if (!validType(type) || type == BoosterType::None) return;
  _type = type;
  const int t = static_cast<int>(type);
  if (auto* picture = dynamic_cast<engine::Sprite*>(find("pic_explain"))) picture->setFrameName(kPictures[t]);
  // The label carries the price of the whole pack: type 4 costs 250 a piece, so the number shown
  // is 3 * 250 = 750.
  setText("lbl_price", formatKey("%d Buy", kPieces * priceOf(type)), false);
  setText("lbl_explain", kExplainKeys[t]);
}

void BoosterBuyDialog::updateGold() {
  setText("lbl_totalGold", pro::Util::getString(GameData::getInstance()->getDiamond()), false);
}

void BoosterBuyDialog::DoBuy() {
  // A second tap while the dialog is closing would otherwise pay again.
  if (isClosing()) return;
  GameData* data = GameData::getInstance();
  const int cost = kPieces * priceOf(_type);
  // Holding exactly the cost is enough: for a pack of 750, 750 diamonds buy it and leave 0, while
  // 749 lead to the shop.
  if (data->getDiamond() < cost) {
    // The store stays open under the shop; its label follows on the shop's return.
    if (ShopDialog* shop = ShopDialog::showWithoutScene(this, 1)) {
      shop->addCloseListener([this](int) { updateGold(); });
    }
    return;
  }
  data->plusDiamond(-cost);
  data->addBoosterCount(_type, kPieces);
  closeWith(0);
}
