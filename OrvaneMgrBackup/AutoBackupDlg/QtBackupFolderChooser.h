#pragma once

#include <string>

#include "plat/WinTypes.h"

// Qt's own folder dialog ("选择要备份的本地文件夹"), modal over owner, starting at folder:
// its accept button is off, and a typed path is not taken, while the selection may not be
// backed up (IsBackupFolderAllowed against the user's desktop folder). True with the
// chosen folder in folder; false, folder untouched, when the user cancelled. GUI thread.
bool ChooseBackupFolder(plat::HWND owner, std::wstring& folder);
