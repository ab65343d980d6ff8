#pragma once
// The frame of every merge dialog: a modal popup over the merge scene whose content is an
// editor scene file, re-labelled on a language change, with the video and shortage toasts,
// a reward bubble that reaches the board however the dialog closes, currency fly-ins and
// the diamond price with its way to the shop. A dialog adds its own initWithDialog.
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "framework/Localization.h"
#include "framework/Popup.h"
#include "merge/board/MergeKind.h"
#include "merge/dialogs/DialogParts.h"

class BubbleMergeItem;
class MergeBoard;
class MergeGameScene;
struct RewardPayout;

class MergeDialog : public pro::Popup, public pro::ILocalized {
 public:
  static constexpr int kDialogZ = 100;
  static constexpr int kDiamondTab = 4;  // SHOP_BUTTON_ITEM::DIAMOND

  ~MergeDialog() override;
  // The engine layer only: the mask is made by initWithDialog's first step.
  bool init() override;
  void onLanguageChanged() override;

  // The dialog's bubble, made on first need at "bubble_pos"; null without a board.
  BubbleMergeItem* prepareBubble();
  BubbleMergeItem* getBubble() const { return _bubble; }
  MergeGameScene* getScene() const { return _scene; }

  // Shows an initialised dialog over its scene at z 100, or queues it on the scene's popup
  // queue when queued and the scene has one; a dialog that failed to initialise (null) is
  // dropped. Returns the dialog shown or queued.
  static MergeDialog* present(MergeDialog* dialog, bool queued);

 protected:
  struct Frame {
    bool mask = true;      // the black 180 mask shows
    bool backKey = true;   // the back key closes
    int openSound = 19;    // -1: none
  };

  MergeDialog() = default;

  // Allocation without throwing, language registration, layer initialisation.
  template <class T>
  static T* createDialog() {
    T* dialog = new (std::nothrow) T();
    if (!dialog) return nullptr;
    pro::Localization::getInstance()->registerLocalized(dialog);
    if (!dialog->init()) {
      delete dialog;
      return nullptr;
    }
    dialog->autorelease();
    return dialog;
  }

  // Steps 1 to 6 of every dialog: mask, back key, opening sound, the scene, the root file
  // (animation as DialogParts::loadRoot), "bubble_pos" and the two toasts when present.
  bool beginDialog(MergeGameScene* scene, const std::string& file, const Frame& frame,
                   const char* animation = nullptr);
  // The last step: labels everything and tells whether the file had all it needs.
  bool endDialog();

  // The close button pattern on btn: click sound, bounce, close.
  void bindClose(engine::ui::Widget* btn);
  // Asks the host for the video of code; with none ready plays the "label_ads" toast.
  void requestVideo(int code);
  // The "not_enough" toast with text.
  void showNotEnough(const std::string& text);
  // Takes the price when the player has it; short, opens the shop's diamond tab with its
  // hint and returns false.
  bool payDiamonds(int price);
  bool payGold(int price);
  // The amount flies from the widget to its counter over the scene's upper layer; without a
  // scene it is added at once.
  void flyBonus(MergeBonusType type, int amount, const engine::Node* from);
  // A reward table's row: currency flies from the widget, an item goes into the bubble.
  void payReward(const RewardPayout& pay, const engine::Node* from);
  // Registers the dialog as the receiver of code's video reward until it closes (one dialog
  // may take several codes); rewards arriving once it has begun to close are dropped.
  void receiveVideo(int code);
  // The reward of a watched video of a code given to receiveVideo.
  virtual void onVideoRewarded(int code) {}
  // For a class with a static _instance: set now, cleared when the dialog leaves the scene.
  template <class T>
  void holdInstance(T*& instance) {
    instance = static_cast<T*>(this);
    clearInstanceOnLeave(instance);
    dropInstance_ = [slot = &instance, self = static_cast<T*>(this)] {
      if (*slot == self) *slot = nullptr;
    };
  }

  MergeGameScene* _scene = nullptr;
  BubbleMergeItem* _bubble = nullptr;  // ours until the board adopts it at close
  engine::Vec2 _bubblePos;
  DialogParts _parts;
  engine::Node* _adsToast = nullptr;
  engine::Node* _hintToast = nullptr;
  engine::ui::Text* _hintLabel = nullptr;

 private:
  MergeBoard* board() const;
  void handBubbleToBoard();

  std::vector<int> videoCodes_;
  std::function<void()> dropInstance_;
};

// A reward row of the celebration dialogs: what it pays and the picture it flies from.
struct BonusRow {
  MergeBonusType type = MergeBonusType::Gold;
  int amount = 0;
  engine::Node* from = nullptr;
};
