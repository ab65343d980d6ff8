/*
 * Takes an animal through its meal: onFeed acts on a Hungry one, onFree or onDiamond ends the wait
 * of an Eating one, and onClaim collects from a Ready one. initWithDialog finds the animals and
 * nodes once, onChangeAnimal draws what depends on the chosen animal's option, and refresh, run by
 * update, shows the panel and buttons that fit the state. Feeding has two halves: onFeed checks
 * the stock and starts the flight, finishFeeding takes the food and starts the meal, and
 * feedingInProgress blocks a second feed in between.
 */
#include "merge/dialogs/FeedingDialog.h"

#include <string>

#include "app/MergeGameData.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/IntVec2.h"
#include "framework/MoveActions.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/BuyFoodDialog.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/MergeItemParams.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;
using engine::ui::Text;
using engine::ui::Widget;

namespace {

bool tutorialOver() { return MergeGameData::getInstance()->tutorialStep > TutorialStep::CleanHelp; }
// Animal numbers start at 1 and the arrays at 0, so this test must come before any use of index -
// 1.
bool isAnimal(int index) { return index >= 1 && index <= gMergeChainCount; }
std::string nameOf(int i) { return pro::Util::getString(i); }
void setShown(Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

FeedingDialog* FeedingDialog::create() { return createDialog<FeedingDialog>(); }

FeedingDialog* FeedingDialog::show(MergeGameScene* scene, int animalIndex) {
  FeedingDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(animalIndex, scene)) return nullptr;
  return static_cast<FeedingDialog*>(present(dialog, false));
}

// Null both for a number out of range and for an animal that is not on the board, so callers need
// just one test.
AnimalMergeItem* FeedingDialog::getAnimal(int animalIndex) const {
  return isAnimal(animalIndex) ? _animals[animalIndex - 1].get() : nullptr;
}

bool FeedingDialog::initWithDialog(int animalIndex, MergeGameScene* scene) {
  MergeBoard* board = scene ? scene->getBoard() : nullptr;
  if (board) {
    MergeItem* active[gMergeChainCount] = {};
    // Slot i stands for animal i + 1, and an empty slot stays null. The dialog's RefPtrs keep the
    // animals alive while it is open, even if one leaves the board.
    board->getActiveAnimals(active);
    for (int i = 0; i < gMergeChainCount; ++i)
      _animals[i] = dynamic_cast<AnimalMergeItem*>(active[i]);
  }
  // Tested before the scene file is loaded. With no scene or board the array is still empty, so
  // that case ends here too.
  if (!getAnimal(animalIndex)) {
    engine::log::error("feeding: animal %d is not on the board; not opened", animalIndex);
    return false;
  }
  Frame frame;
  // The back key's setting is fixed when the dialog opens, while the close button asks about the
  // tutorial again at each click.
  frame.backKey = tutorialOver();
  frame.openSound = -1;
  if (!beginDialog(scene, "merge/scene/FeedingDlg.csb", frame)) return false;
  _current = animalIndex;

  Widget* closeButton = _parts.need<Widget>("btn_close");
  if (closeButton)
    closeButton->onClick([this, closeButton](engine::Ref*) {
      if (!tutorialOver()) return;  // the tutorial keeps the dialog open, silently
      pro::SoundManager::playEffectSound(pro::SoundId::Click);
      pro::Util::doButtonClick(closeButton, [this] { close(); });
    });

  Node* heads = _parts.need("animal_state");
  Node* fruit = _parts.need("fruit");
  MergeGameData* data = MergeGameData::getInstance();
  for (int i = 1; i <= gMergeChainCount; ++i) {
    const std::string name = nameOf(i);
    _heads[i - 1].initWithRoot(_parts.need(name.c_str(), heads), getAnimal(i));
    // The head of an animal that is not on the board gets no handler, so clicking it does nothing.
    if (getAnimal(i)) _heads[i - 1].setOnClickHandler([this, i] { onChangeAnimal(i); });
    AnimalFoodIcon& stock = _stock[i - 1];
    stock.initWithRoot(_parts.need(name.c_str(), fruit));
    // The stock row depends on the food being unlocked, not on the animal being present. A locked
    // food's icon is hidden and never registers for the store's counts.
    if (data->isItemUnlocked(MergeKind(MergeItemType::Food, i, 0)))
      stock.setAnimal(i);
    else
      stock.setVisible(false);
  }
  _head = _parts.need("img_animal");
  _needPanel = _parts.need("getted_fruit");
  // These three icons are drawn with setImageAndCount only, so they follow no food and leave the
  // store's listeners to the stock row.
  for (int k = 0; k < 3; ++k) _needs[k].initWithRoot(_parts.need(nameOf(k + 1).c_str(), _needPanel));
  _clock = _parts.need("clock");
  _clockLabel = _parts.need<Text>("label", _clock);
  _full = _parts.need("full");
  _parts.label(dynamic_cast<Text*>(_full), "I am full");
  Node* reward = _parts.need("reward");
  _parts.label(_parts.need<Text>("title", reward), "Reward:");
  for (int j = 0; j < 2; ++j) {
    _resultPics[j] = _parts.need(("img" + nameOf(j + 1)).c_str(), reward);
    _resultCounts[j] = _parts.need<Text>(("lbl_cnt" + nameOf(j + 1)).c_str(), reward);
  }
  _feed = _parts.need<Widget>("btn_feed", reward);
  _free = _parts.need<Widget>("btn_free", reward);
  _claim = _parts.need<Widget>("btn_claim", reward);
  _diamond = _parts.need<Widget>("btn_diamond", reward);
  _parts.label(_parts.need<Text>("label", _feed), "Feed");
  _parts.label(_parts.need<Text>("label", _free), "Free");
  _parts.label(_parts.need<Text>("label", _claim), "Claim");
  _price = _parts.need<Text>("label", _diamond);
  dialogs::bindButton(_feed, [this] { onFeed(); });
  dialogs::bindButton(_free, [this] { onFree(); });
  dialogs::bindButton(_diamond, [this] { onDiamond(); });
  dialogs::bindButton(_claim, [this] { onClaim(); });
  _parts.label(_parts.need<Text>("title"), "Feeding");

  // The arrow waits for the show callback because it is placed by the feed button's world
  // position, which depends on where the dialog stands in the scene.
  if (data->tutorialStep == TutorialStep::FeedTask)
    _onShowCallback = [this] {
      if (_scene && _feed)
        _scene->showTutorialArrow(pro::Util::getWorldPosition(_feed), pro::Direction::Up, 0);
    };
  // Food still flying when the dialog goes is not eaten: the animal can be fed again.
  addCloseListener([this](int) {
    // Every animal is cleared, not just the chosen one, because the player can switch heads while
    // an earlier animal's food is still in the air.
    for (auto& animal : _animals)
      if (animal) animal->feedingInProgress = false;
  });
  if (!endDialog()) return false;
  // Fills the dialog before its first update; from then on refresh keeps the state and the clock
  // current, but not the option's foods and rewards.
  onChangeAnimal(animalIndex);
  scheduleUpdate();
  return true;
}

// Read anew at each call, because the animal's feed index picks the option. Null when there is no
// animal or the index lies outside its options, so the result must be tested before use.
const AnimalFeedParam* FeedingDialog::currentOption() const {
  AnimalMergeItem* animal = current();
  if (!animal) return nullptr;
  const AnimalParam& param = animal->getParam();
  const int f = animal->getFeedIndex();
  if (f < 0 || f >= param.optionCount) return nullptr;
  return &param.options[f];
}

void FeedingDialog::onChangeAnimal(int animalIndex) {
  if (!getAnimal(animalIndex)) return;
  _current = animalIndex;
  dialogs::setPicture(_head, getAnimalHeadSpriteFrameName(animalIndex));
  const AnimalFeedParam* option = currentOption();
  if (!option) return;
  // The three slots fill from the left: with foodCount 2, slots 0 and 1 are shown and slot 2 is
  // hidden, without reading foods[2].
  for (int k = 0; k < 3; ++k) {
    const bool shown = option->foodCount > k;
    _needs[k].setVisible(shown);
    if (shown) _needs[k].setImageAndCount(option->foods[k].index, option->foods[k].count);
  }
  for (int j = 0; j < 2; ++j) {
    dialogs::setPicture(_resultPics[j], getItemAtlasUISpriteFrameName(option->results[j]));
    _parts.value(_resultCounts[j], "x" + pro::Util::getString(option->resultCounts[j]));
  }
  _parts.value(_price, pro::Util::getString(option->diamondPrice));
  refresh();
}

// Works only from the animal's present state, so it can be called at any time and as often as
// needed. A hungry animal shows its needs and the feed button, a full one the full text, an eating
// one the clock with one of two buttons, and a ready one the claim button.
void FeedingDialog::refresh() {
  for (AnimalHeadIcon& head : _heads) head.refresh();
  AnimalMergeItem* animal = current();
  if (!animal) return;
  using State = AnimalMergeItem::State;
  const State s = animal->getState();
  const bool full = animal->isFull();
  // The time counts only while eating. It is 0 in the other states, which is why the free button
  // below must test the state as well as the time.
  const int left = s == State::Eating ? animal->getRemainTime() : 0;
  const bool hungry = s == State::Hungry && !full;
  setShown(_needPanel, hungry);
  // The feed button stays away while the food flies.
  setShown(_feed, hungry && !animal->feedingInProgress);
  setShown(_full, s == State::Hungry && full);
  setShown(_clock, s == State::Eating);
  if (s == State::Eating) _parts.value(_clockLabel, pro::Util::getTimeString(left, true));
  // Exactly one of these two shows during a meal: at 31 seconds left it is the diamond button, at
  // 30 the free one takes over.
  setShown(_free, s == State::Eating && left <= kFreeSeconds);
  setShown(_diamond, s == State::Eating && left > kFreeSeconds);
  setShown(_claim, s == State::Ready);
}

// The state is polled, so a meal that ends while the dialog is open turns the clock into the claim
// button without a call from the animal.
void FeedingDialog::update(float dt) {
  MergeDialog::update(dt);
  refresh();
}

void FeedingDialog::onFeed() {
  AnimalMergeItem* animal = current();
  const AnimalFeedParam* option = currentOption();
  if (!animal || !option || animal->feedingInProgress ||
      animal->getState() != AnimalMergeItem::State::Hungry)
    return;
  MergeGameData* data = MergeGameData::getInstance();
  // Shortages are packed at the front. If the foods need 3 and 2 and the store holds 1 and 5, then
  // n = 1 and missing[0] = 2.
  int foods[3] = {}, missing[3] = {}, n = 0;
  for (int k = 0; k < option->foodCount && k < 3; ++k) {
    const AnimalFood& need = option->foods[k];
    const int held = data->getFoodCount(need.index - 1);
    if (held < need.count) {
      foods[n] = need.index;
      missing[n] = need.count - held;
      ++n;
    }
  }
  // Short of even one food, nothing is taken and nothing flies; the purchase is opened for the
  // missing amounts alone.
  if (n > 0) {
    BuyFoodDialog* buy = BuyFoodDialog::create();
    if (!buy || !buy->initWithDialog(_scene, n, foods, missing)) return;
    const int index = _current;
    buy->_closeListeners.clear();
    // The purchase may outlive this dialog (both close on a scene change).
    engine::WeakPtr<FeedingDialog> self(this);
    // The "stock/needed" texts are drawn once and do not follow the store, so the animal is chosen
    // again to redraw them after the purchase.
    buy->addCloseListener([self, index](int) {
      if (FeedingDialog* feeding = self.get()) feeding->onChangeAnimal(index);
    });
    if (_scene) buy->show(_scene, localZOrder());
    return;
  }
  // Set before the flight starts: refresh runs during it and would otherwise bring the feed button
  // back.
  animal->feedingInProgress = true;
  setShown(_feed, false);
  flyFoods(*option);
  // Both numbers are copied now, because the player may choose another animal during the flight
  // and the meal must still go to this one.
  const int index = _current;
  const int f = animal->getFeedIndex();
  runAction(engine::Sequence::create(engine::Delay::create(kFlightTime),
                                     engine::Call::create([this, index, f] { finishFeeding(index, f); })));
}

void FeedingDialog::flyFoods(const AnimalFeedParam& option) {
  Node* root = _parts.root();
  if (!root || !_head) return;
  // The flying sprites are children of the root, while the icons and the head sit under other
  // parents, so both ends are converted to the root's coordinates.
  const engine::Vec2 end = pro::Util::getLocalPosition(root, pro::Util::getWorldPosition(_head));
  for (int k = 0; k < option.foodCount && k < 3; ++k) {
    Node* picture = _needs[k].picture();
    if (!picture) continue;
    // The icon's picture hides while its copy flies; finishFeeding shows it again.
    picture->setVisible(false);
    engine::Sprite* food = engine::Sprite::createWithFrameName(getItemAtlasUISpriteFrameName(
        MergeKind(MergeItemType::Food, option.foods[k].index, 0)));
    if (!food) continue;
    const engine::Vec2 start =
        pro::Util::getLocalPosition(root, pro::Util::getWorldPosition(picture));
    food->setPosition(start);
    root->addChild(food, 1);
    // Matches the copy to the icon's size on screen, and comes after addChild because the parent's
    // scale counts in that size.
    pro::Util::setScaleForWorldSize(food, pro::Util::getRealWorldSize(picture));
    // The peak lies kFlightRise above the higher end: from y 100 to y 300 the food rises to 400.
    const float top = (start.y > end.y ? start.y : end.y) + kFlightRise;
    food->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineOut,
                             pro::ParabolicSpline1To::create(kFlightTime, start, end, top)),
        engine::RemoveSelf::create()));
  }
}

void FeedingDialog::finishFeeding(int animalIndex, int option) {
  // A dialog on its way out eats nothing; its close listener frees the animal again.
  if (isClosing()) return;
  AnimalMergeItem* animal = getAnimal(animalIndex);
  if (!animal) return;
  const AnimalParam& param = animal->getParam();
  if (option < 0 || option >= param.optionCount) return;
  const AnimalFeedParam& o = param.options[option];
  MergeGameData* data = MergeGameData::getInstance();
  for (int k = 0; k < o.foodCount && k < 3; ++k) {
    if (Node* picture = _needs[k].picture()) picture->setVisible(true);
    // The stock goes down here and not at the click, so a flight cut short costs nothing. Three of
    // food 4 become addFoodCount(3, -3).
    data->addFoodCount(o.foods[k].index - 1, -o.foods[k].count);
  }
  animal->startFeeding(option);
  refresh();
}

void FeedingDialog::onFree() {
  AnimalMergeItem* animal = current();
  if (!animal || animal->getState() != AnimalMergeItem::State::Eating) return;
  animal->forceResult();
  refresh();
}

void FeedingDialog::onDiamond() {
  AnimalMergeItem* animal = current();
  const AnimalFeedParam* option = currentOption();
  if (!animal || !option || animal->getState() != AnimalMergeItem::State::Eating) return;
  // Paying is the last test, so no diamonds go for an animal that has stopped eating.
  if (!payDiamonds(option->diamondPrice)) return;  // the shop opened over the dialog
  animal->forceResult();
  refresh();
}

void FeedingDialog::onClaim() {
  AnimalMergeItem* animal = current();
  if (!animal || animal->getState() != AnimalMergeItem::State::Ready) return;
  animal->forceEmit();
  // Claiming ends the visit, whereas the free and diamond buttons leave the dialog open with the
  // claim still to be made.
  close();
}
