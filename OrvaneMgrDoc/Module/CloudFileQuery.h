#pragma once

#include <string>

// The service's present etag and version of cloud file id in folder folderId of this
// module's catalogue cache, from a listing of that folder made for account. false when the
// cache does not know the folder or the listing holds no such file. Any thread but the
// cache's.
bool QueryOwnCloudFile(const std::wstring& account, const std::wstring& folderId, const std::wstring& id,
                       std::wstring& etag, std::wstring& version);
