#pragma once
// The two small rows of the feeding dialog: an animal's head with its hungry, eating and done
// badges, and a food picture with its count. A food icon of the stock row follows the store's
// count of its food while it lives (one listener per food: the last icon to ask holds it).
#include <functional>

namespace engine {
class Node;
namespace ui {
class Text;
class Widget;
}  // namespace ui
}  // namespace engine
class AnimalMergeItem;

class AnimalHeadIcon {
 public:
  // animal null: the animal is not on the board; the lock shows and no badge does.
  void initWithRoot(engine::Node* root, AnimalMergeItem* animal);
  void refresh();
  // The head button calls the handler as it is, with no sound or bounce of its own.
  void setOnClickHandler(std::function<void()> handler);

 private:
  AnimalMergeItem* _animal = nullptr;
  engine::ui::Widget* _button = nullptr;
  engine::Node* _hungry = nullptr;
  engine::Node* _clock = nullptr;
  engine::Node* _done = nullptr;
};

class AnimalFoodIcon {
 public:
  AnimalFoodIcon() = default;
  AnimalFoodIcon(const AnimalFoodIcon&) = delete;
  AnimalFoodIcon& operator=(const AnimalFoodIcon&) = delete;
  // Empties the store's listener of the food this icon followed.
  ~AnimalFoodIcon();

  void initWithRoot(engine::Node* root);
  // The food (1 to 11) and its stock, kept up to date.
  void setAnimal(int food);
  // The food and "stock/needed", drawn once.
  void setImageAndCount(int food, int needed);
  // The icon's frame: the picture's parent.
  void setVisible(bool visible);
  engine::Node* picture() const { return _picture; }
  int food() const { return _food; }

 private:
  void showPicture(int food);

  int _food = 0;  // the food setAnimal follows; 0 until then
  engine::Node* _picture = nullptr;
  engine::ui::Text* _label = nullptr;
};
