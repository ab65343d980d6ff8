/*
 * Sells one fogged region for diamonds. show looks up the price first and refuses a region without
 * one, then initWithDialog keeps region and price for the later steps. The description is composed
 * in onLanguageChanged, which endDialog calls, so opening and switching language share one path.
 */
#include "merge/dialogs/MagicIslandDialog.h"

#include "engine/ui/Widgets.h"
#include "framework/Localization.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/MergeItemParams.h"
#include "merge/scene/MergeGameScene.h"

using engine::ui::Text;
using engine::ui::Widget;

MagicIslandDialog* MagicIslandDialog::create() { return createDialog<MagicIslandDialog>(); }

// The result 0 doubles as "not for sale", which show tests. Region 93 reads entry 3 of the table.
int MagicIslandDialog::priceOf(int region) {
  if (region < kFirstRegion || region > kLastRegion) return 0;
  return gMagicIslandCosts[region - kFirstRegion];
}

std::string MagicIslandDialog::describe(const std::string& format, int island) {
  std::string out = format;
  const std::string::size_type at = out.find("%d");
  // A translation without "%d" comes back unchanged; "Island %d" with 3 gives "Island 3".
  if (at != std::string::npos) out.replace(at, 2, pro::Util::getString(island));
  return out;
}

MagicIslandDialog* MagicIslandDialog::show(MergeGameScene* scene, int region) {
  const int price = priceOf(region);
  if (price <= 0) return nullptr;
  MagicIslandDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(region, price, scene)) return nullptr;
  return static_cast<MagicIslandDialog*>(present(dialog, false));
}

bool MagicIslandDialog::initWithDialog(int region, int price, MergeGameScene* scene) {
  // Must be stored before endDialog, whose labelling derives the island number from _region.
  _region = region;
  _price = price;
  Frame frame;
  frame.openSound = -1;
  if (!beginDialog(scene, "merge/scene/MagicIslandDlg.csb", frame)) return false;
  _parts.label(_parts.need<Text>("title"), "Magic Island");
  bindClose(_parts.need<Widget>("btn_close"));
  _text = _parts.need<Text>("text");
  _parts.value(_parts.need<Text>("diamond"), pro::Util::getString(price));
  Widget* unlockButton = _parts.need<Widget>("btn_unlock");
  _parts.label(_parts.need<Text>("label", unlockButton), "Unlock");
  dialogs::bindButton(unlockButton, [this] { unlock(); });
  return endDialog();
}

void MagicIslandDialog::onLanguageChanged() {
  MergeDialog::onLanguageChanged();
  // Island 1 is region 90.
  _parts.value(_text, describe(pro::Localization::getInstance()->getString("Magic Island Des"),
                               _region - kFirstRegion + 1));
}

void MagicIslandDialog::unlock() {
  if (!payDiamonds(_price)) return;  // the shop opened over the dialog
  // Reached only after payment, so the fog lifts and the dialog closes only once the diamonds are
  // taken.
  if (_scene && _scene->getBoard()) _scene->getBoard()->unlockRegion(_region, false);
  close();
}
