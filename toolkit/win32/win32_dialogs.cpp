#include "toolkit/win32/win32_dialogs.h"

#include <commdlg.h>

#include "toolkit/win32/loaded_later.h"
#include "toolkit/win32/wide_strings.h"

namespace tk::win32 {

namespace {

// Before the first window shows, or after the last went, nothing is active: the box is then
// modal to every window of the thread.
HWND activeOwner() { return GetActiveWindow(); }

// Windows gives the owner back the keyboard when a modal box closes; under Wine without a window
// manager the keyboard's focus is left nowhere until the user clicks a window.
void giveBackFocus(HWND owner) {
  if (owner != nullptr && IsWindow(owner)) SetForegroundWindow(owner);
}

// CHOOSECOLOR has no field for a title: it is set once the dialog is made.
UINT_PTR CALLBACK setTitle(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto& request = *reinterpret_cast<const CHOOSECOLORW*>(lParam);
    SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(request.lCustData));
  }
  return 0;
}

}  // namespace

void Win32MessageBox::show(std::string_view text, std::string_view title) {
  const HWND owner = activeOwner();
  UINT style = MB_OK | MB_SETFOREGROUND;
  if (owner == nullptr) style |= MB_TASKMODAL;
  MessageBoxW(owner, toWide(text).c_str(), toWide(title.empty() ? appTitle_ : title).c_str(),
              style);
  giveBackFocus(owner);
}

std::optional<Colour> Win32ColourDialog::choose(Colour initial, std::string_view title) {
  CHOOSECOLORW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = activeOwner();
  dialog.rgbResult = isSystemColour(initial) ? GetSysColor(static_cast<int>(initial & 0xFF))
                                             : static_cast<COLORREF>(initial & 0x00FFFFFF);
  dialog.lpCustColors = customColours_;
  dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
  const std::wstring wideTitle = toWide(title);
  if (!wideTitle.empty()) {
    dialog.Flags |= CC_ENABLEHOOK;
    dialog.lpfnHook = setTitle;
    dialog.lCustData = reinterpret_cast<LPARAM>(wideTitle.c_str());
  }
  static const auto chooseColour =
      functionOf<decltype(&ChooseColorW)>(L"comdlg32.dll", "ChooseColorW");
  const bool chosen = chooseColour && chooseColour(&dialog);
  giveBackFocus(dialog.hwndOwner);
  if (!chosen) return std::nullopt;  // Cancel, or the dialog could not open
  return static_cast<Colour>(dialog.rgbResult & 0x00FFFFFF);
}

}  // namespace tk::win32
