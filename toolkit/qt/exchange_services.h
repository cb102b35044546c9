#pragma once
// The clipboard and the save dialog on Qt.

#include "toolkit/exchange.h"

namespace tk::qt {

class QtClipboard : public ClipboardService {
 public:
  void setText(std::string_view text) override;
};

class QtSaveDialog : public SaveDialogService {
 public:
  std::optional<std::string> chooseSaveFile(const SaveRequest& request) override;
};

}  // namespace tk::qt
