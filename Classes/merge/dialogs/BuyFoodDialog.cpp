/*
 * Offers a short list of foods for diamonds or for a watched video. initWithDialog checks and
 * copies the list, sums the price and fills the panel made for that many foods. Both ways of
 * buying end in addFoods, which raises the counts in MergeGameData, and then close.
 */
#include "merge/dialogs/BuyFoodDialog.h"

#include <string>

#include "app/MergeGameData.h"
#include "bridge/RewardVideoCode.h"
#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/items/MergeItemParams.h"

using engine::Node;
using engine::ui::Text;
using engine::ui::Widget;

BuyFoodDialog* BuyFoodDialog::_instance = nullptr;

BuyFoodDialog* BuyFoodDialog::create() {
  BuyFoodDialog* dialog = createDialog<BuyFoodDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

bool BuyFoodDialog::initWithDialog(MergeGameScene* scene, int n, const int* foods,
                                   const int* counts) {
  if (n < 1 || n > kMaxFoods || !foods || !counts) return false;
  _price = 0;
  // Each entry is checked before it is stored, and _count is set only after the whole list has
  // passed, so a refused list leaves nothing for addFoods to add.
  for (int k = 0; k < n; ++k) {
    if (foods[k] < 1 || foods[k] > gFoodKindCount || counts[k] < 1) {
      engine::log::error("food purchase: food %d x%d cannot be sold; not opened", foods[k],
                         counts[k]);
      return false;
    }
    _foods[k] = foods[k];
    _counts[k] = counts[k];
    // Food ids start at 1 and the cost table at 0. Two of one food and one of another, at a cost
    // of 3 each, make 6 + 3 = 9.
    _price += gFoodCosts[foods[k] - 1] * counts[k];
  }
  _count = n;
  Frame frame;
  frame.openSound = -1;
  if (!beginDialog(scene, "merge/scene/BuyFoodDlg.csb", frame)) return false;
  _parts.need("label_ads");
  bindClose(_parts.need<Widget>("btn_close"));
  // Panels are named by the number of foods they hold, their entries from 0: for n = 2 panel "2"
  // shows, with entries "0" and "1", and the other panels are hidden.
  for (int p = 1; p <= kMaxFoods; ++p) {
    Node* panel = _parts.need(pro::Util::getString(p).c_str());
    if (!panel) continue;
    panel->setVisible(p == n);
    if (p != n) continue;
    for (int k = 0; k < n; ++k) {
      Node* entry = _parts.need(pro::Util::getString(k).c_str(), panel);
      dialogs::setPicture(_parts.need("icon", entry),
                          getItemAtlasUISpriteFrameName(MergeKind(MergeItemType::Food, _foods[k], 0)));
      _parts.value(_parts.need<Text>("lbl_cn", entry), pro::Util::getString(_counts[k]));
    }
  }
  Widget* diamond = _parts.need<Widget>("btn_diamond");
  _parts.value(_parts.need<Text>("lbl_cnt", diamond), pro::Util::getString(_price));
  dialogs::bindButton(diamond, [this] { buyWithDiamonds(); });
  Widget* claim = _parts.need<Widget>("btn_claim");
  dialogs::bindButton(claim, [this] { requestVideo(RewardVideoCode::BuyFood); });
  _parts.label(_parts.need<Text>("lbl_claim", claim), "Claim");
  _parts.label(_parts.need<Text>("title"), "Buy food to feed animals");
  receiveVideo(RewardVideoCode::BuyFood);
  return endDialog();
}

void BuyFoodDialog::addFoods() {
  MergeGameData* data = MergeGameData::getInstance();
  for (int k = 0; k < _count; ++k) data->addFoodCount(_foods[k] - 1, _counts[k]);
}

void BuyFoodDialog::buyWithDiamonds() {
  if (!payDiamonds(_price)) return;  // the shop opened over the dialog
  addFoods();
  close();
}

void BuyFoodDialog::onVideoRewarded(int) { getBuyFood(); }

void BuyFoodDialog::getBuyFood() {
  addFoods();
  close();
}
