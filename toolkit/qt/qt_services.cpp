#include "toolkit/qt/qt_services.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "toolkit/qt/accessibility.h"
#include "toolkit/qt/colour_well_accessible.h"
#include "toolkit/qt/colours.h"
#include "toolkit/qt/strings.h"

namespace tk::qt {

namespace {

// A modal dialog's owner: the window active when it opens, which gets the focus back when it
// closes. Left to the window manager, the focus can go to another of the program's windows (the
// main window, where the About window opened the box).
class DialogOwner {
 public:
  DialogOwner() : window_(QApplication::activeWindow()) {}
  DialogOwner(const DialogOwner&) = delete;
  DialogOwner& operator=(const DialogOwner&) = delete;
  ~DialogOwner() {
    if (window_ && window_->isVisible()) window_->activateWindow();
  }
  QWidget* window() const { return window_; }

 private:
  QPointer<QWidget> window_;
};

}  // namespace

void QtMessageBox::show(std::string_view text, std::string_view title) {
  const DialogOwner owner;
  QMessageBox box(QMessageBox::NoIcon, toQString(title.empty() ? appTitle_ : title),
                  toQString(text), QMessageBox::Ok, owner.window());
  box.exec();
}

std::optional<Colour> QtColourDialog::choose(Colour initial, std::string_view title) {
  const DialogOwner owner;
  QColorDialog dialog(toQColor(initial), owner.window());
  if (!title.empty()) dialog.setWindowTitle(toQString(title));
  // Before it shows: a reader hears of the swatch grid's cursor and of no field's selection
  // from the first focus on.
  followSwatchCursors(dialog);
  quietFocusSelectionsWithin(dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;  // Cancel
  return fromQColor(dialog.selectedColor());
}

bool QtFileSystem::isPlainFile(const std::string& path) {
  const QFileInfo info(toQString(path));
  return info.exists() && info.isFile() && !info.isHidden();
}

bool QtProcesses::start(const std::string& path) {
  if (path.empty()) return false;
  return QProcess::startDetached(toQString(path), {});
}

void QtProcesses::endProcess(int status) {
  // At once: no further event, timer or destructor runs.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace tk::qt
