#pragma once
// The offer of a glass case's item while the glass's countdown runs: houses and keys of
// levels 5 to 7 for diamonds, anything else for a video. Taking it runs the glass's
// callback (the item takes the glass's cell); the glass is told when the offer closes.
// Once the glass has gone, every button only closes the dialog.
#include <functional>

#include "merge/board/MergeKind.h"
#include "merge/dialogs/MergeDialog.h"

class GlassMergeItem;
namespace engine::ui {
class Text;
class Widget;
}  // namespace engine::ui

class ExtraOfferDialog : public MergeDialog {
 public:
  using TakenCallback = std::function<void()>;

  static ExtraOfferDialog* create();
  // Closes any open offer first; the new one is _instance until it leaves the scene. Null
  // for a broken scene file.
  static ExtraOfferDialog* show(MergeGameScene* scene, GlassMergeItem* glass,
                                TakenCallback onTaken);
  // Diamonds for the content; 0 means a video offer.
  static int priceOf(const MergeKind& content);

  ~ExtraOfferDialog() override;
  virtual bool initWithDialog(GlassMergeItem* glass, MergeGameScene* scene,
                              TakenCallback onTaken);

  // Seconds left, pushed by the glass; at 0 or less the glass is forgotten (it is leaving).
  void setTime(int seconds);
  int getTime() const { return _time; }
  GlassMergeItem* getGlass() const { return _glass; }
  int getPrice() const { return _price; }

  void buyWithDiamonds();
  void watchVideo();
  // The offer's video was watched: counted, the dialog closes, and the glass hands over its
  // item when it is still there.
  void complete();
  // Closes, then the glass hands over its item (once, and only while it is known).
  void take();
  // The glass leaves the board, or the dialog the glass: each lets go of the other, and the
  // offer can no longer be taken.
  void forgetGlass();

  static ExtraOfferDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  ExtraOfferDialog() = default;
  void finish(TakenCallback fn);

  TakenCallback _completion;  // filled by the video button
  GlassMergeItem* _glass = nullptr;
  int _price = 0;
  TakenCallback _onTaken;
  int _time = 0;
  engine::ui::Text* _timeText = nullptr;
};
