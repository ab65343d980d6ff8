#pragma once
// The offer of a glass case's item for a video or diamonds. This form holds the one open
// offer and its countdown; taking it runs the glass's callback. Its window comes with the
// extra-reward dialogs.
#include <functional>

class GlassMergeItem;

class ExtraOfferDialog {
 public:
  using TakenCallback = std::function<void()>;

  // Closes any open offer first; the new one is _instance until it closes.
  static ExtraOfferDialog* open(GlassMergeItem* glass, TakenCallback onTaken);
  ~ExtraOfferDialog();
  ExtraOfferDialog(const ExtraOfferDialog&) = delete;
  ExtraOfferDialog& operator=(const ExtraOfferDialog&) = delete;

  // Seconds left; at 0 or less the offer forgets its glass, which is leaving.
  void setTime(int seconds);
  int getTime() const { return _time; }
  GlassMergeItem* getGlass() const { return _glass; }
  // Paid for: the glass hands over its item, then the offer closes.
  void take();
  // Tells the glass (if it is still there) and frees the offer.
  void close();
  // The glass leaves the board while its offer is open.
  void forgetGlass();

  static ExtraOfferDialog* _instance;

 private:
  ExtraOfferDialog(GlassMergeItem* glass, TakenCallback onTaken);
  GlassMergeItem* _glass;
  TakenCallback _onTaken;
  int _time = 0;
};
