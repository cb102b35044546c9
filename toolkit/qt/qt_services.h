/*
 * Qt implementations of the forms' message box, colour dialog, file and process services. Each
 * dialog opens modally over the window that was active when it opened, and that window gets the
 * focus back once the dialog closes.
 */
#pragma once
// The platform services on Qt and the operating system.

#include <string>

#include "toolkit/services.h"

namespace tk::qt {

class QtMessageBox : public MessageBoxService {
 public:
  explicit QtMessageBox(std::string appTitle) : appTitle_(std::move(appTitle)) {}
  void show(std::string_view text, std::string_view title = {}) override;

 private:
  // The title the box shows when show is given an empty one.
  std::string appTitle_;
};

class QtColourDialog : public ColourDialogService {
 public:
  std::optional<Colour> choose(Colour initial, std::string_view title) override;
};

class QtFileSystem : public FileSystemService {
 public:
  bool isPlainFile(const std::string& path) override;
};

class QtProcesses : public ProcessService {
 public:
  bool start(const std::string& path) override;
  [[noreturn]] void endProcess(int status) override;
};

}  // namespace tk::qt
