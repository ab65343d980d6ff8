#include "merge/dialogs/HelpDialog.h"

HelpDialog* HelpDialog::_instance = nullptr;
