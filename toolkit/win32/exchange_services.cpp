/*
 * Puts text on the system clipboard and asks the user where to save a file, through the common
 * save dialog. setText turns the text into UTF-16 with CR LF line ends and hands the system a
 * movable memory block. chooseSaveFile builds the dialog's filter from the request and looks up
 * the dialog function in comdlg32.dll on first use. It returns the chosen path, or nothing when
 * the user cancels or the function can't be found.
 */
#include "toolkit/win32/exchange_services.h"

// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

#include <cstring>
#include <vector>

#include "toolkit/win32/loaded_later.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {

// Lines end in CR LF on Windows' clipboard.
std::wstring withWindowsLineEnds(std::string_view text) {
  std::wstring wide;
  for (wchar_t c : toWide(text)) {
    // Each LF gets a CR before it, so "a\nb" becomes "a\r\nb".
    if (c == L'\n') wide += L'\r';
    wide += c;
  }
  return wide;
}

}  // namespace

void Win32Clipboard::setText(std::string_view text) {
  const std::wstring wide = withWindowsLineEnds(text);
  // The count includes the terminating null from c_str, so readers find the text's end: three
  // characters take (3 + 1) × 2 = 8 bytes.
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return;
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(GetActiveWindow())) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  // Once SetClipboardData succeeds, the system owns the block; it is freed here only when the call
  // fails.
  if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

std::optional<std::string> Win32SaveDialog::chooseSaveFile(const SaveRequest& request) {
  std::vector<wchar_t> path(32768, L'\0');
  const std::wstring suggested = toWide(request.suggestedName);
  // The copy stops one short of the buffer, so its zero fill always ends the suggested name.
  suggested.copy(path.data(), path.size() - 1);
  // "CSV files (*.csv)\0*.csv\0\0"
  const std::wstring pattern = L"*." + toWide(request.extension);
  std::wstring filter = toWide(request.typeName) + L" (" + pattern + L")";
  // Description and pattern each end in a null, and c_str's own null closes the list with the
  // double null the dialog expects.
  filter += L'\0';
  filter += pattern;
  filter += L'\0';
  const std::wstring title = toWide(request.title);
  const std::wstring extension = toWide(request.extension);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
  static const auto getSaveFileName =
      functionOf<decltype(&GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  const bool chosen = getSaveFileName && getSaveFileName(&dialog);
  // The owner is brought back to the front whether or not a file was chosen.
  if (dialog.hwndOwner != nullptr && IsWindow(dialog.hwndOwner)) {
    SetForegroundWindow(dialog.hwndOwner);
  }
  if (!chosen) return std::nullopt;
  return fromWide(path.data());
}

}  // namespace tk::win32
