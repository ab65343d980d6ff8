/*
 * Builds the level-start popup and keeps its three item buttons in step with the player's stock. A
 * tap goes through ItemButton::onTap, which either opens the purchase dialog when nothing is in
 * stock or toggles the mark and reports it to the dialog, which stores it in the level's
 * _startItems. The listener slots in GameData lead the other way: each refreshes one button. Those
 * slots hold a raw this, so they are emptied on close and again in the destructor.
 */
#include "match/scene/OpenLevelDialog.h"

#include <algorithm>
#include <string>

#include "app/GameData.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "match/board/Level.h"
#include "match/scene/BoosterBuyDialog.h"

// ---- ItemButton ----

void ItemButton::init(engine::Node* node, BoosterType type) {
  _type = type;
  _node = node;
  // Drops callbacks set earlier, so an owner has to install its own after init, as the dialog
  // does.
  _buyCallback = nullptr;
  _tapTest = nullptr;
  _selectionCallback = nullptr;
  _button = node ? dynamic_cast<engine::ui::Widget*>(node->child("button")) : nullptr;
  _icon = node ? dynamic_cast<engine::Sprite*>(node->child("icon")) : nullptr;
  _countBg = node ? node->child("num_bg") : nullptr;
  _count = node ? node->child("txt_count") : nullptr;
  _plus = node ? node->child("num_plus") : nullptr;
  _selected = node ? node->child("selected") : nullptr;
  if (_icon) _icon->setFrameName(BoosterManager::getInstance()->getItemImageFilename(type));
  if (_button)
    _button->onClick([this](engine::Ref*) {
      // The handler keeps a raw pointer to this ItemButton, which therefore must not move while
      // the widget can be clicked; the dialog holds its buttons in a fixed array.
      pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
      pro::Util::doButtonClick(_button, [this] { onTap(); });
    });
  // Hidden before refresh, because refresh reads the mark to decide whether the count shows.
  if (_selected) _selected->setVisible(false);
  refresh();
}

// Count and mark exclude each other: with 3 in stock the number shows while the item is unmarked
// and hides once it is marked. With 0 the plus sign takes the place of the number, its background
// and the mark.
void ItemButton::refresh() {
  const int count = GameData::getInstance()->boosterCounts[static_cast<int>(_type)];
  MatchDialog::setNodeText(_count, pro::Util::getString(count));
  const bool stock = count > 0;
  if (_countBg) _countBg->setVisible(stock);
  if (_count) _count->setVisible(stock && !isSelected());
  if (_plus) _plus->setVisible(!stock);
  if (!stock && _selected) _selected->setVisible(false);
}

bool ItemButton::isSelected() const { return _selected && _selected->isVisible(); }

// The state lives in node visibility alone, so an item whose layout has no plus node never counts
// as out of stock.
bool ItemButton::isOutOfStock() const { return _plus && _plus->isVisible(); }

void ItemButton::onTap() {
  // The tap test comes first and can veto the purchase path as well as the toggle.
  if (_tapTest && !_tapTest(this)) return;
  if (isOutOfStock()) {
    if (_buyCallback) _buyCallback();
    return;
  }
  if (!_selected) return;
  const bool selected = !_selected->isVisible();
  _selected->setVisible(selected);
  if (_count) _count->setVisible(!selected);
  if (_selectionCallback) _selectionCallback(selected);
}

// ---- OpenLevelDialog ----

OpenLevelDialog* OpenLevelDialog::createWithLevel(Level* level) {
  auto* dialog = new OpenLevelDialog();
  dialog->initWithLevel(level);
  dialog->autorelease();
  return dialog;
}

OpenLevelDialog::~OpenLevelDialog() { clearListeners(); }

bool OpenLevelDialog::usesStreakLayout(const Level* level) {
  // All conditions must hold: the streak period is running, at least one win is counted, and this
  // is the player's top level. Replaying a lower level gets the plain layout.
  GameData* data = GameData::getInstance();
  return level && data->isWinStreakPeriodNow() && data->curWinStreak > 0 &&
         level->getIndex() == data->topLevel.load();
}

bool OpenLevelDialog::initWithLevel(Level* level) {
  // The level must not be null, since it is used without a test from here on.
  _level = level;
  level->clearItemFlags();
  GameData* data = GameData::getInstance();
  const bool streak = usesStreakLayout(level);
  loadRoot(streak ? "dialog/OpenLevelDlg2.csb" : "dialog/OpenLevelDlg.csb");
  if (streak) {
    // Streaks beyond the last bundle stay on it: a streak of 9 gives step 6. A streak of 2 shows
    // bundle2 and hides the other five.
    const int step = std::min(static_cast<int>(data->curWinStreak), kMaxStreakStep);
    for (int i = 1; i <= kMaxStreakStep; ++i)
      if (engine::Node* bundle = find("bundle" + std::to_string(i))) bundle->setVisible(i == step);
    level->_streakStep = step;
    setText("lbl_streak", formatKey("Streak:", step), false);
  } else {
    // Written explicitly, so a step stored by an earlier opening of the same level does not
    // survive.
    level->_streakStep = 0;
  }
  if (engine::Node* hard = find("lbl_hard")) hard->setVisible(false);
  bindButton("btn_close", [this] { closeWith(0); });
  setText("lbl_level", formatKey("Level", level->getIndex()), false);
  setText("lbl_booster", "Select Boosters:");
  engine::Node* box = find("TargetNodeBox");
  fillTargets(box, "Target", 100, level, false);
  const int n = level->_targetCount;
  if (box && (n == 1 || n == 2))
    for (int i = 1; i <= n; ++i)
      if (engine::Node* icon = box->child("Target" + std::to_string(i))) {
        // One or two targets leave room for larger icons. The factor multiplies the scale from the
        // layout, so an icon at 0.8 becomes 1.2 when it is the only one.
        const float f = n == 1 ? 1.5f : 1.3f;
        icon->setScale(icon->scaleX() * f, icon->scaleY() * f);
      }
  _playButton = bindButton("btn_play", [this] {
    closeWith(0);
    if (_onPlay) _onPlay();
  });
  if (_playButton) setNodeText(_playButton->child("Text_3"), localised("Play"));

  // The hint hand appears only on the top level, after two or more retries and with exactly one
  // energy left.
  const bool hint = data->topLevelRetryCount >= 2 && data->getEnergy() == 1 &&
                    level->getIndex() == data->topLevel.load();
  // -1 matches no slot in the loop below, so no hand is loaded.
  const int hinted = hint ? pro::Math::random(3) : -1;
  BoosterManager* boosters = BoosterManager::getInstance();
  for (int j = 0; j < 3; ++j) {
    engine::Node* node = find("item" + std::to_string(j + 1));
    ItemButton& item = _items[j];
    item.init(node, boosters->getStartItemType(j));
    if (j == hinted && node && _root) {
      engine::Node* hand = pro::Util::loadCsb("dialog/TutorialHand.csb", "click", true);
      if (hand) {
        const engine::Size icon = item._icon ? pro::Util::getRealSize(item._icon) : engine::Size();
        // Offsets the hand from the item by half the icon's size, scaled like the item: a 100 x 80
        // icon at scale 1 moves it by (50, -40).
        hand->setPosition(node->position() + engine::Vec2(icon.width / 2 * node->scaleX(),
                                                          -icon.height / 2 * node->scaleY()));
        hand->setScale(1.25f);
        _root->addChild(hand);
        _hands[j] = hand;
      }
    }
    item._buyCallback = [this, type = item._type] {
      BoosterBuyDialog* dialog = BoosterBuyDialog::create();
      dialog->initWithType(type);
      dialog->show(this, 1);
    };
    item._selectionCallback = [this, j](bool selected) {
      // The pick goes straight into the level, so Play has nothing left to collect. The hand is
      // hidden while its item is picked and returns when the pick is undone.
      _level->_startItems[j] = selected;
      if (_hands[j]) _hands[j]->setVisible(!selected);
    };
    // One slot per booster type: registering a type again replaces the previous listener.
    data->boosterListeners[static_cast<int>(item._type)] = [this, j] { _items[j].refresh(); };
  }
  return true;
}

void OpenLevelDialog::setOnPlayListener(std::function<void()> listener) { _onPlay = std::move(listener); }

void OpenLevelDialog::clearListeners() {
  GameData* data = GameData::peekInstance();
  // peekInstance may give null, in which case there are no slots to empty.
  if (!data) return;
  for (const ItemButton& item : _items) {
    const int t = static_cast<int>(item._type);
    // Keeps the index inside the table and skips type 0.
    if (t > 0 && t < gBoosterTypeCount) data->boosterListeners[t] = nullptr;
  }
}

void OpenLevelDialog::onClose() {
  // The base class closes only after the slots are empty, so no refresh reaches the buttons
  // through them from then on.
  clearListeners();
  MatchDialog::onClose();
}
