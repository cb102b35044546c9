#pragma once
// What only some users ever need (a screen reader, the colour dialog) comes from DLLs loaded when
// one of their functions is first asked for: imported, Windows would load them, and the DLLs they
// bring, at every start-up.

#include <windows.h>

namespace tk::win32 {

// The function `name` of `library`, which is loaded now if it is not yet; null when either is
// missing.
template <typename Function>
Function functionOf(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(library), name)));
}

}  // namespace tk::win32
