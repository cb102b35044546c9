#pragma once
// Handing data to other programs: the clipboard, and the system's own dialog that asks where to
// save a file. Behind interfaces, like the other services, with test versions in toolkit/testing.

#include <optional>
#include <string>
#include <string_view>

namespace tk {

class ClipboardService {
 public:
  virtual ~ClipboardService() = default;
  // Puts plain text on the clipboard; lines end in "\n" and each platform writes its own ends.
  virtual void setText(std::string_view text) = 0;
};

struct SaveRequest {
  std::string title;          // "Export Laps"
  std::string suggestedName;  // "laps.csv"
  std::string typeName;       // "CSV files"
  std::string extension;      // "csv", added when the user types a name without one
};

class SaveDialogService {
 public:
  virtual ~SaveDialogService() = default;
  // The platform's own modal save dialog; the chosen file's full path (UTF-8), or nothing after
  // Cancel. It asks before a file is replaced.
  virtual std::optional<std::string> chooseSaveFile(const SaveRequest& request) = 0;
};

}  // namespace tk
