/*
 * Hands the folder choice straight to the platform layer's chooser and returns its result
 * unchanged.
 */
#include "DownloadPath/CQtFolderBrowser.h"

#include "plat/ui/FolderDialog.h"

bool CQtFolderBrowser::BrowseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) {
  return plat::ui::ChooseFolder(owner, title, folder);
}
