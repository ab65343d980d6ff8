/*
 * Deals random merge kinds onto face-down cards, lets the player turn some of them over and keeps
 * the result for whoever opened the dialog. initWithLevel fills the texts, _cards and _kinds and
 * ties each card's button to pick, which records card indices in _picks and starts the closing
 * delay at the last one. getSelectedItems then maps those indices back to kinds, so _kinds must
 * not change after the deal.
 */
#include "match/scene/GameWinDialog2.h"

#include <string>

#include "Static/Spine.h"
#include "app/MergeGameData.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/ProMath.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "framework/Util.h"
#include "match/board/Level.h"

namespace {
// Indexed directly by animal number, so the length must match the 0 to 11 check in
// animalAnimation.
const char* const kAnimalAnimations[12] = {"Koala",   "Koala",   "parrot",     "Baboon",
                                           "Alpaca",  "panda",   "Flamingo",   "penguin",
                                           "Polar bear", "chimpanzee", "Koala", "Koala"};
constexpr const char* kPickedPlate = "images/plist/UI/UI_Background_plate_55.png";
}  // namespace

// The dialog comes back without texts or cards; initWithLevel has to follow before it is shown.
GameWinDialog2* GameWinDialog2::create() {
  auto* dialog = new GameWinDialog2();
  dialog->autorelease();
  return dialog;
}

const char* GameWinDialog2::animalAnimation(int animal) {
  return kAnimalAnimations[animal >= 0 && animal <= 11 ? animal : 0];
}

bool GameWinDialog2::initWithLevel(Level* level, pro::List<MergeKind>& offered) {
  _level = level;
  if (loadRoot("dialog/GameWinDlg2.csb", false)) {
    engine::Node* mascot = find("Node_1");
    UITools::addSpine(mascot, "idle", true);
    if (mascot) pro::ScaledLayer::adjustNodeScale(mascot, pro::ScaleMode::Fit);
  }
  const int number = level ? level->getIndex() : 0;
  setText("lbl_level", formatKey("Level", number), false);
  setText("Text_3", "Score");
  setText("lbl_score", pro::Util::getString(level ? level->_score : 0), false);
  setText("lbl_bonus", pro::Util::getString(level ? level->_bonusCount : 0), false);
  for (int k = 0; k < kCards; ++k) {
    // With fewer kinds than cards the deal stops early, and the cards left over get neither a
    // picture nor a click handler.
    if (offered.empty()) break;
    const int i = pro::Math::random(offered.size());
    _kinds[k] = offered[i];
    // Removing the dealt entry makes this a draw without replacement: seven entries land on seven
    // cards once each. Two cards match only if offered held the kind twice.
    offered.removeAt(i);
    engine::Node* card = _root ? _root->child(std::to_string(k + 1)) : nullptr;
    _cards[k] = card;
    if (!card) continue;
    pro::ScaledLayer::adjustNodeScale(card, pro::ScaleMode::Fit);
    if (auto* item = dynamic_cast<engine::Sprite*>(card->child("item"))) {
      item->setFrameName(getItemAtlasUISpriteFrameName(_kinds[k]));
      item->setVisible(false);
    }
    if (engine::Node* label = card->child("label")) {
      label->setVisible(false);
      setNodeText(label, localised(getItemName(_kinds[k])));
    }
    if (auto* button = dynamic_cast<engine::ui::Widget*>(card->child("btn")))
      button->onClick([this, k](engine::Ref*) { pick(k); });
  }
  if (engine::Node* holder = find("_animalNode")) {
    if (skel::Spine* spine = skel::Spine::create("win")) {
      spine->setScale(0.5f);
      spine->setAnimation(0, animalAnimation(MergeGameData::getInstance()->topUnlockedAnimal), true);
      holder->addChild(spine);
    }
    pro::ScaledLayer::adjustNodeScale(holder, pro::ScaleMode::Fit);
  }
  // The root was added with asRoot false, so these parts are fitted one by one; a name missing
  // from the file is skipped.
  for (const char* name : {"flag1_1", "flag2_2", "plants1", "plants2", "Image_2", "Text_3", "img_coin",
                           "lbl_level", "lbl_score", "lbl_bonus"})
    if (engine::Node* node = find(name)) pro::ScaledLayer::adjustNodeScale(node, pro::ScaleMode::Fit);
  return true;
}

void GameWinDialog2::pick(int k) {
  // A card counts once, and no pick is taken beyond kPicks or while the dialog closes.
  if (k < 0 || k >= kCards || _picks.contains(k) || _picks.size() >= kPicks || isClosing()) return;
  pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
  // Recorded before the flip starts, so a second tap on a card still turning is already refused.
  _picks.add(k);
  engine::Node* card = _cards[k];
  if (card) {
    auto* button = dynamic_cast<engine::ui::Button*>(card->child("btn"));
    if (button) button->setEnabled(false);
    const float sx = card->scaleX(), sy = card->scaleY();
    // The flip squeezes the width to 0, swaps back and item while the card is edge-on, then widens
    // to the original sx. It takes 2 x 0.15 = 0.3 s, so the last card is fully open well before
    // the 1 s closing delay ends.
    card->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kFlipTime, 0, sy), engine::Call::create([card] {
          if (engine::Node* item = card->child("item")) item->setVisible(true);
          if (engine::Node* back = card->child("quest")) back->setVisible(false);
        }),
        engine::ScaleTo::create(kFlipTime, sx, sy), engine::Call::create([button] {
          if (button) button->setDisabledPicture(kPickedPlate);
        })));
  }
  if (_picks.size() == kPicks)
    runAction(engine::Sequence::create(engine::Delay::create(kCloseDelay),
                                       engine::Call::create([this] { closeWith(0); })));
}

// Appends without clearing out, and gives fewer than kPicks kinds when called before the last
// pick.
void GameWinDialog2::getSelectedItems(pro::List<MergeKind>& out) const {
  for (int k : _picks) out.add(_kinds[k]);
}
