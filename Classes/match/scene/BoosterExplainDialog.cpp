/*
 * Shows which booster is being aimed and keeps the open caption reachable through _instance. init
 * registers the caption there, and both close and the destructor withdraw it, so others can end it
 * without holding a pointer of their own.
 */
#include "match/scene/BoosterExplainDialog.h"

#include "engine/sprites/Sprite.h"
#include "framework/Util.h"

BoosterExplainDialog* BoosterExplainDialog::_instance = nullptr;

namespace {

const char* const kPictures[gBoosterTypeCount] = {
    "", "", "", "",
    "images/plist/img_atlas2/Item_1_1.png",
    "images/plist/img_atlas2/Item_2_1.png",
    "images/plist/img_atlas2/Item_4_1.png",
    "images/plist/img_atlas2/Item_3_1.png",
};

// The keys begin with a blank, as the texts file has them.
const char* const kLabelKeys[gBoosterTypeCount] = {
    "", "", "", "",
    " The pickax can remove a block.",
    " The Cross Bomb will remove the blocks on the line you choose.",
    " The Bomb will remove neighbor blocks.",
    " The Rainbow Bomb will remove all the blocks of the color you chosen from the field.",
};

constexpr engine::Rect kDesignArea{0, 0, 1280, 720};

}  // namespace

BoosterExplainDialog* BoosterExplainDialog::create() {
  auto* dialog = new BoosterExplainDialog();
  dialog->init();
  dialog->autorelease();
  return dialog;
}

BoosterExplainDialog::~BoosterExplainDialog() {
  // Covers a caption destroyed without close. The comparison keeps an older caption from wiping
  // the entry of a newer one.
  if (_instance == this) _instance = nullptr;
}

bool BoosterExplainDialog::init() {
  initWithMask(false, engine::Rgba{0, 0, 0, 180});
  // Every touch goes on to the board below.
  _hotRect = kDesignArea;
  _hotRectEnabled = true;
  clearInstanceOnLeave(_instance);
  if (engine::Node* root = pro::Util::loadCsb("dialog/BoosterExplainDlg.csb")) {
    addChild(root);
    _root = root;
  }
  _sprite = find("eSprite");
  _label = find("eLabel");
  _instance = this;
  return true;
}

void BoosterExplainDialog::initWithType(BoosterType type) {
  const int t = static_cast<int>(type);
  // Only types 4 to 7 have a picture and a line here; for others the caption stays as it was.
  if (t < 4 || t >= gBoosterTypeCount) return;
  _type = type;
  if (auto* sprite = dynamic_cast<engine::Sprite*>(_sprite)) sprite->setFrameName(kPictures[t]);
  setNodeText(_label, localised(kLabelKeys[t]));
}

void BoosterExplainDialog::close(engine::FiniteTimeAction* action) {
  // Withdrawn before the base class starts closing, so a second onEndBoosterUse finds no caption
  // to close again.
  if (_instance == this) _instance = nullptr;
  MatchDialog::close(action);
}
