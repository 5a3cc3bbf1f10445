#pragma once

#include <string>

class IConfigT;
class IDriveProbe;

// The download folder: the value of "Cache" in T_CONFIG of the user store. Any thread.
namespace downloadfolder {

// The largest drive's folder followed by "Tessaly下载".
std::wstring DefaultFolder(IDriveProbe& drives);

// The stored folder when the store has a non-empty one; otherwise the default folder, which
// is then stored. Without a store (null) the default, not stored.
std::wstring GetDownloadPath(IConfigT* store, IDriveProbe& drives);

// Updates the "Cache" row when there is one, else inserts it; nothing without a store.
void SetDownloadPathConfig(IConfigT* store, const std::wstring& folder);

}  // namespace downloadfolder
