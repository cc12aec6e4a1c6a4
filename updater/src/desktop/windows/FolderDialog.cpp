// The installation-folder dialog on Windows: the shell's own folder browser,
// as the users know it from other installers.
#include <windows.h>

#include <shlobj.h>

#include <QString>
#include <QWidget>
#include <cwchar>
#include <string>

#include "Desktop.h"

namespace {

// Owns a shell item list; the shell allocates them with the COM allocator.
struct ItemList {
  PIDLIST_ABSOLUTE pidl = nullptr;
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { ::CoTaskMemFree(pidl); }
};

// Selects the root when the dialog opens, so that "C:" is the first choice.
int CALLBACK SelectRootAtStart(HWND dialog, UINT message, LPARAM, LPARAM root) {
  if (message == BFFM_INITIALIZED) ::SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, root);
  return 0;
}

std::wstring WideOf(const QString& text) { return text.toStdWString(); }

}  // namespace

std::optional<QString> ChooseInstallFolder(QWidget* parent, const QString& prompt,
                                           const QString& root) {
  // The new-style dialog is an OLE control; Qt has initialised OLE on the
  // GUI thread already, and a second initialisation only counts up.
  const HRESULT ole = ::OleInitialize(nullptr);

  const std::wstring rootPath = WideOf(root);
  const std::wstring title = WideOf(prompt);
  ItemList rootItem;
  ::SHParseDisplayName(rootPath.c_str(), nullptr, &rootItem.pidl, 0, nullptr);

  BROWSEINFOW browse{};
  browse.hwndOwner = parent ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
  browse.pidlRoot = rootItem.pidl;  // the whole shell namespace when C:\ is missing
  browse.lpszTitle = title.c_str();
  // File-system folders only, the resizable new-style dialog, and no button
  // that creates a folder.
  browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON;
  browse.lpfn = SelectRootAtStart;
  browse.lParam = reinterpret_cast<LPARAM>(rootPath.c_str());

  ItemList chosen;
  chosen.pidl = ::SHBrowseForFolderW(&browse);
  std::optional<QString> folder;
  if (chosen.pidl != nullptr) {
    // Long paths need a larger buffer than MAX_PATH; SHGetPathFromIDListEx
    // says when the buffer was too small.
    std::wstring path(32768, L'\0');
    if (::SHGetPathFromIDListEx(chosen.pidl, path.data(), static_cast<DWORD>(path.size()),
                                GPFIDL_DEFAULT)) {
      path.resize(std::wcslen(path.c_str()));
      folder = QString::fromStdWString(path);
    }
  }
  if (SUCCEEDED(ole)) ::OleUninitialize();
  return folder;
}
