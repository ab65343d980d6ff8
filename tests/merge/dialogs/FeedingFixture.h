#pragma once
// The feeding dialogs over the packaged island with animals put on free awake cells and
// registered as the board's active animals, their feed option pinned.
#include <string>

#include "DialogFixture.h"
#include "merge/dialogs/BuyFoodDialog.h"
#include "merge/dialogs/FeedingDialog.h"
#include "merge/items/AnimalMergeItem.h"

namespace dialogtest {

// Animal chain on the first free awake cell, hungry, registered as the board's animal of its
// chain, with its feed option pinned.
inline AnimalMergeItem* putAnimal(MergeBoard* b, int chain, int option = 0) {
  for (int r = 0; b && r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      const MergeCell* cell = b->getCell(r, c);
      if (!cell || !cell->land || !cell->activated || cell->fogged || b->getItem(r, c)) continue;
      auto* a = dynamic_cast<AnimalMergeItem*>(
          b->addNewItem(r, c, MergeKind(MergeItemType::Animal, chain, 0)));
      if (!a) return nullptr;
      a->feedChoice = option;
      a->kind.timer = AnimalMergeItem::kRestTime;  // rested: hungry
      b->activeAnimals[chain - 1] = a;
      return a;
    }
  return nullptr;
}

class FeedingFixture : public DialogTest {
 protected:
  FeedingFixture() {
    if (MergeBoard* b = scene->getBoard())
      for (auto& a : b->activeAnimals) a = nullptr;  // only the animals a test puts
  }
  AnimalMergeItem* put(int chain, int option = 0) {
    return putAnimal(scene->getBoard(), chain, option);
  }
  template <class T>
  T* openOf() const {
    for (const auto& child : scene->children())
      if (auto* d = dynamic_cast<T*>(child.get()))
        if (!d->isClosing()) return d;
    return nullptr;
  }
  FeedingDialog* open(int chain) {
    scene->showAnimalFeedDlg(chain);
    settle();
    return openOf<FeedingDialog>();
  }
  bool shown(engine::Node* in, const char* name) const {
    engine::Node* n = find(in, name);
    return n && pro::Util::getWorldVisible(n);
  }
  // Presses a button of the dialog and lets its bounce end.
  void press(engine::Node* in, const char* name) {
    tap(in, name);
    h.advance(0.15);
  }
  void setStock(const AnimalFeedParam& o, int times, int short0 = 0) {
    for (int k = 0; k < o.foodCount; ++k) {
      const int i = o.foods[k].index - 1;
      data->addFoodCount(i, -data->getFoodCount(i));
      data->addFoodCount(i, o.foods[k].count * times - (k == 0 ? short0 : 0));
    }
  }
};

}  // namespace dialogtest
