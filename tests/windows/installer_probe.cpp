// What an installed program leaves where Windows looks, for the installer's test: prints, in
// UTF-8, one "name=value" line each for the user's folders, the Start-menu shortcut named by the
// first argument (its target and working folder, read through the shell's IShellLink), the
// Apps & features entry named by the second argument (the user's, and whether the machine has
// one too) and the version resource of the program the shortcut starts.
//
// usage: installer_probe.exe <shortcut name, without .lnk> <uninstall key name>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After the Windows header.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

#include "toolkit/win32/wide_strings.h"

namespace {

using tk::win32::fromWide;

void print(const char* name, const std::wstring& value) {
  std::printf("%s=%s\n", name, fromWide(value).c_str());
}

std::wstring knownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Prints the shortcut's target and working folder, both empty when it cannot be read, and
// returns the target.
std::wstring printShortcut(const std::wstring& file) {
  std::wstring target, folder;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      if (SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        wchar_t text[MAX_PATH] = {};
        if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH))) target = text;
        wchar_t workingFolder[MAX_PATH] = {};
        if (SUCCEEDED(link->GetWorkingDirectory(workingFolder, MAX_PATH))) folder = workingFolder;
      }
      persist->Release();
    }
    link->Release();
  }
  print("shortcut_target", target);
  print("shortcut_folder", folder);
  return target;
}

bool keyExists(HKEY root, const std::wstring& key, REGSAM view) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

void printUninstallEntry(const std::wstring& name) {
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
  print("user_entry", keyExists(HKEY_CURRENT_USER, key, 0) ? L"present" : L"absent");
  const bool machine = keyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_64KEY) ||
                       keyExists(HKEY_LOCAL_MACHINE, key, KEY_WOW64_32KEY);
  print("machine_entry", machine ? L"present" : L"absent");
  for (const wchar_t* value : {L"DisplayName", L"DisplayVersion", L"Publisher", L"DisplayIcon",
                               L"InstallLocation", L"UninstallString", L"QuietUninstallString"}) {
    wchar_t data[1024] = {};
    DWORD size = sizeof data;
    const LONG read =
        RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size);
    print(("entry_" + fromWide(value)).c_str(), read == ERROR_SUCCESS ? data : L"");
  }
}

// ProductName, ProductVersion and CompanyName of the file's version resource, in the language
// and code page its translation table names first.
void printVersionResource(const std::wstring& file) {
  const char* names[] = {"ProductName", "ProductVersion", "CompanyName"};
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  std::string block(size, '\0');
  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  UINT length = 0;
  const bool read = size > 0 && GetFileVersionInfoW(file.c_str(), 0, size, block.data()) &&
                    VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                                   reinterpret_cast<void**>(&translation), &length) &&
                    length >= sizeof(Translation);
  for (const char* name : names) {
    std::wstring value;
    if (read) {
      wchar_t path[128];
      swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%hs", translation->language,
               translation->codePage, name);
      wchar_t* text = nullptr;
      UINT chars = 0;
      if (VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&text), &chars) && chars)
        value.assign(text, chars - 1);
    }
    print(("program_" + std::string(name)).c_str(), value);
  }
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: installer_probe <shortcut name> <uninstall key name>\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  print("local_app_data", knownFolder(FOLDERID_LocalAppData));
  print("app_data", knownFolder(FOLDERID_RoamingAppData));
  const std::wstring shortcut = knownFolder(FOLDERID_Programs) + L"\\" + argv[1] + L".lnk";
  print("shortcut", shortcut);
  const bool present = GetFileAttributesW(shortcut.c_str()) != INVALID_FILE_ATTRIBUTES;
  print("shortcut_exists", present ? L"yes" : L"no");
  const std::wstring target = present ? printShortcut(shortcut) : L"";
  printUninstallEntry(argv[2]);
  if (!target.empty()) printVersionResource(target);
  CoUninitialize();
  return 0;
}
