#pragma once
// The clipboard and the save dialog on Windows.

#include "toolkit/exchange.h"

namespace tk::win32 {

class Win32Clipboard : public ClipboardService {
 public:
  void setText(std::string_view text) override;
};

class Win32SaveDialog : public SaveDialogService {
 public:
  std::optional<std::string> chooseSaveFile(const SaveRequest& request) override;
};

}  // namespace tk::win32
