#pragma once

#include <string>

class IConfigT;

// The download folder: the value of "Cache" in T_CONFIG of the user store. Any thread.
namespace downloadfolder {

// "Tessaly下载" in the user's download folder (plat::DownloadsDir: the XDG download folder,
// ~/Downloads without one, under ORVANEMGR_HOME in tests), which lies in the user's home.
std::wstring DefaultFolder();

// The stored folder when the store has a non-empty one; otherwise the default folder, which
// is then stored. Without a store (null) the default, not stored.
std::wstring GetDownloadPath(IConfigT* store);

// Updates the "Cache" row when there is one, else inserts it; nothing without a store.
void SetDownloadPathConfig(IConfigT* store, const std::wstring& folder);

}  // namespace downloadfolder
