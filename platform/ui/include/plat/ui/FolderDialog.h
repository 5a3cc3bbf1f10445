#pragma once

#include <string>

#include "plat/Export.h"
#include "plat/msg/Messages.h"

namespace plat::ui {

// Where a chooser for folder opens: folder, or the nearest folder above it that exists, or
// the user's home folder when there is none (nothing chosen yet).
ORVANE_EXPORT std::wstring ChooserStart(const std::wstring& folder);

// Qt's modal folder chooser over owner (no owner for a handle that is not a window of this
// layer): folders of the local file system only, opened at ChooserStart(folder). True with
// the chosen folder in folder; false, folder untouched, when the user cancels. GUI thread.
ORVANE_EXPORT bool ChooseFolder(HWND owner, const std::wstring& title, std::wstring& folder);

}  // namespace plat::ui
