/*
 * Puts text on the system clipboard and asks the user, through a modal Qt file dialog, for a file
 * to save to. The chosen path comes back with the platform's native separators, or nothing when
 * the user cancels.
 */
#include "toolkit/qt/exchange_services.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include "toolkit/qt/strings.h"

namespace tk::qt {

void QtClipboard::setText(std::string_view text) {
  QGuiApplication::clipboard()->setText(toQString(text));
}

std::optional<std::string> QtSaveDialog::chooseSaveFile(const SaveRequest& request) {
  QWidget* owner = QApplication::activeWindow();
  // For typeName "Text" and extension "txt", the filter reads "Text (*.txt)".
  QFileDialog dialog(owner, toQString(request.title), QDir::currentPath(),
                     toQString(request.typeName) + QStringLiteral(" (*.") +
                         toQString(request.extension) + QStringLiteral(")"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(toQString(request.extension));
  dialog.selectFile(toQString(request.suggestedName));
  const QPointer<QWidget> returnTo(owner);
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  // The QPointer turns null if the owner is destroyed while the dialog runs, so focus goes back
  // only to an owner that still exists and is shown.
  if (returnTo && returnTo->isVisible()) returnTo->activateWindow();
  if (!accepted) return std::nullopt;
  return fromQString(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

}  // namespace tk::qt
