#pragma once

#include "DownloadPath/IFolderBrowser.h"

// The folder chooser of Qt: folders only, of the local file system.
class CQtFolderBrowser final : public IFolderBrowser {
 public:
  bool BrowseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) override;
};
