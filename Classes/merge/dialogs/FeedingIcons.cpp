/*
 * Binds the named children of a scene node to an animal or a food. A head icon reads its animal's
 * state whenever refresh is called, while a stock icon has new counts pushed to it through the
 * store's foodListeners. initWithRoot must come first, as it finds the nodes the other methods
 * draw on.
 */
#include "merge/dialogs/FeedingIcons.h"

#include "app/MergeGameData.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/dialogs/DialogParts.h"
#include "merge/items/AnimalMergeItem.h"

using engine::Node;

namespace {

void show(Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

bool isFood(int food) { return food >= 1 && food <= gFoodKindCount; }

}  // namespace

// ---- AnimalHeadIcon ----

void AnimalHeadIcon::initWithRoot(Node* root, AnimalMergeItem* animal) {
  _animal = animal;
  _button = dynamic_cast<engine::ui::Widget*>(pro::Util::getChildByName(root, "btn"));
  _hungry = pro::Util::getChildByName(root, "state_tip");
  _clock = pro::Util::getChildByName(root, "clock");
  _done = pro::Util::getChildByName(root, "img_done");
  Node* head = pro::Util::getChildByName(root, "img_animal");
  show(pro::Util::getChildByName(root, "img_lock"), !animal);
  show(head, animal != nullptr);
  if (!animal) {
    show(_hungry, false);
    show(_clock, false);
    show(_done, false);
    return;
  }
  dialogs::setPicture(head, getAnimalHeadSpriteFrameName(animal->kind.index));
  refresh();
}

void AnimalHeadIcon::refresh() {
  if (!_animal) return;
  const AnimalMergeItem::State s = _animal->getState();
  // A full animal is still in the Hungry state but shows no badge at all.
  show(_hungry, s == AnimalMergeItem::State::Hungry && !_animal->isFull());
  show(_clock, s == AnimalMergeItem::State::Eating);
  show(_done, s == AnimalMergeItem::State::Ready);
}

void AnimalHeadIcon::setOnClickHandler(std::function<void()> handler) {
  if (!_button) return;
  _button->onClick([handler](engine::Ref*) {
    if (handler) handler();
  });
}

// ---- AnimalFoodIcon ----

AnimalFoodIcon::~AnimalFoodIcon() {
  // An icon that never followed a food, such as one used for "stock/needed", must leave the
  // listeners alone.
  if (_food < 1) return;
  if (MergeGameData* data = MergeGameData::peekInstance()) data->foodListeners[_food - 1] = nullptr;
}

void AnimalFoodIcon::initWithRoot(Node* root) {
  _food = 0;
  _picture = pro::Util::getChildByName(root, "img_animal");
  _label = dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(root, "label"));
}

void AnimalFoodIcon::showPicture(int food) {
  dialogs::setPicture(_picture,
                      getItemAtlasUISpriteFrameName(MergeKind(MergeItemType::Food, food, 0)));
}

void AnimalFoodIcon::setAnimal(int food) {
  if (!isFood(food)) return;
  MergeGameData* data = MergeGameData::getInstance();
  _food = food;
  showPicture(food);
  if (_label) _label->setString(pro::Util::getString(data->getFoodCount(food - 1)));
  // The listener holds the label and not the icon, so it has to be emptied before the label goes.
  engine::ui::Text* label = _label;
  // Foods count from 1 and slots from 0. Each slot holds one function, so this replaces an earlier
  // icon's.
  data->foodListeners[food - 1] = [label](int count) {
    if (label) label->setString(pro::Util::getString(count));
  };
}

// With 5 in stock and 3 needed the label reads "5/3". The icon's followed food is left as it was.
void AnimalFoodIcon::setImageAndCount(int food, int needed) {
  if (!isFood(food)) return;
  showPicture(food);
  if (_label)
    _label->setString(pro::Util::getString(MergeGameData::getInstance()->getFoodCount(food - 1)) +
                      "/" + pro::Util::getString(needed));
}

void AnimalFoodIcon::setVisible(bool visible) {
  if (_picture && _picture->parent()) _picture->parent()->setVisible(visible);
}
