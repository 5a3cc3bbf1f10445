/*
 * Passes the folder choice straight on to the platform layer's dialog.
 */
#include "SetDlg/CQtFolderChooser.h"

#include "plat/ui/FolderDialog.h"

bool CQtFolderChooser::ChooseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) {
  return plat::ui::ChooseFolder(owner, title, folder);
}
