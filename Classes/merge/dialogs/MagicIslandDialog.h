#pragma once
// A fogged magic island (regions 90 to 99) bought with diamonds: its name, its price, and
// "Unlock", which lifts its fog without moving the witch. Short of diamonds, the shop's
// diamond tab opens and the island stays fogged.
#include <string>

#include "merge/dialogs/MergeDialog.h"

namespace engine::ui {
class Text;
}

class MagicIslandDialog : public MergeDialog {
 public:
  static constexpr int kFirstRegion = 90;
  static constexpr int kLastRegion = 99;

  static MagicIslandDialog* create();
  // The board's tap on a locked magic island; null for another region or a broken file.
  static MagicIslandDialog* show(MergeGameScene* scene, int region);
  // The island's price in diamonds; 0 outside the magic regions.
  static int priceOf(int region);
  // The description: the first "%d" of the localised format replaced by the island's number
  // (the text is content, so it is never handed to printf).
  static std::string describe(const std::string& format, int island);

  virtual bool initWithDialog(int region, int price, MergeGameScene* scene);
  void onLanguageChanged() override;
  void unlock();

  int getRegion() const { return _region; }
  int getPrice() const { return _price; }

 private:
  friend class MergeDialog;
  MagicIslandDialog() = default;

  int _region = 0;
  int _price = 0;
  engine::ui::Text* _text = nullptr;
};
