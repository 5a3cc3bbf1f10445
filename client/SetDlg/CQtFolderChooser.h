#pragma once

#include "SetDlg/IFolderChooser.h"

// Qt's folder chooser: folders only, of the local file system.
class CQtFolderChooser final : public IFolderChooser {
 public:
  bool ChooseFolder(plat::HWND owner, const std::wstring& title, std::wstring& folder) override;
};
