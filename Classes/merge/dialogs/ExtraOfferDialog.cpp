#include "merge/dialogs/ExtraOfferDialog.h"

#include "merge/items/GlassMergeItem.h"

ExtraOfferDialog* ExtraOfferDialog::_instance = nullptr;

ExtraOfferDialog::ExtraOfferDialog(GlassMergeItem* glass, TakenCallback onTaken)
    : _glass(glass), _onTaken(std::move(onTaken)) {}

ExtraOfferDialog::~ExtraOfferDialog() {
  if (_instance == this) _instance = nullptr;
}

ExtraOfferDialog* ExtraOfferDialog::open(GlassMergeItem* glass, TakenCallback onTaken) {
  if (_instance) _instance->close();
  _instance = new ExtraOfferDialog(glass, std::move(onTaken));
  return _instance;
}

void ExtraOfferDialog::setTime(int seconds) {
  _time = seconds;
  if (seconds <= 0) forgetGlass();
}

void ExtraOfferDialog::forgetGlass() {
  _glass = nullptr;
  _onTaken = nullptr;
}

void ExtraOfferDialog::take() {
  // The callback takes the glass off the board; it must not run twice.
  TakenCallback fn = std::move(_onTaken);
  _onTaken = nullptr;
  if (_glass && fn) fn();
  close();
}

void ExtraOfferDialog::close() {
  if (_glass) _glass->notifyOfferDlgClose();
  _glass = nullptr;
  delete this;
}
