#pragma once
// Where the player feeds the rescued animals: a row of the eleven heads with their state, the
// food stock, and for the chosen animal the food its feed option wants, the two results and
// the buttons to feed, to finish digesting for free (30 s or less left) or for diamonds, and
// to claim the results onto the board. Short of food it opens the food purchase. During the
// tutorial it cannot be closed by its close button or the back key.
#include "engine/base/Ref.h"
#include "merge/board/MergeKind.h"
#include "merge/dialogs/FeedingIcons.h"
#include "merge/dialogs/MergeDialog.h"

class AnimalMergeItem;
struct AnimalFeedParam;

class FeedingDialog : public MergeDialog {
 public:
  // The food flies this long before it is taken and the meal starts.
  static constexpr float kFlightTime = 0.4f;
  static constexpr float kFlightRise = 100.0f;
  // At most this many seconds left, the rest of the meal is free.
  static constexpr int kFreeSeconds = 30;

  static FeedingDialog* create();
  // Null for an animal not on the board or a broken scene file.
  static FeedingDialog* show(MergeGameScene* scene, int animalIndex);

  // False when animal animalIndex (1 to 11) is not on the scene's board.
  virtual bool initWithDialog(int animalIndex, MergeGameScene* scene);
  void update(float dt) override;
  void onChangeAnimal(int animalIndex);
  void refresh();

  int getAnimalIndex() const { return _current; }
  AnimalMergeItem* getAnimal(int animalIndex) const;

 private:
  friend class MergeDialog;
  FeedingDialog() = default;

  AnimalMergeItem* current() const { return getAnimal(_current); }
  const AnimalFeedParam* currentOption() const;
  void onFeed();
  void onFree();
  void onDiamond();
  void onClaim();
  // The option's foods fly from their icons to the big head.
  void flyFoods(const AnimalFeedParam& option);
  void finishFeeding(int animalIndex, int option);

  engine::RefPtr<AnimalMergeItem> _animals[gMergeChainCount];
  int _current = 1;
  AnimalHeadIcon _heads[gMergeChainCount];
  AnimalFoodIcon _stock[gMergeChainCount];
  engine::Node* _head = nullptr;  // "img_animal", the big one
  engine::Node* _needPanel = nullptr;
  AnimalFoodIcon _needs[3];
  engine::Node* _clock = nullptr;
  engine::ui::Text* _clockLabel = nullptr;
  engine::Node* _full = nullptr;
  engine::Node* _resultPics[2] = {};
  engine::ui::Text* _resultCounts[2] = {};
  engine::ui::Widget* _feed = nullptr;
  engine::ui::Widget* _free = nullptr;
  engine::ui::Widget* _claim = nullptr;
  engine::ui::Widget* _diamond = nullptr;
  engine::ui::Text* _price = nullptr;
};
