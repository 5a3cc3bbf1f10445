#pragma once

#include <memory>
#include <string>

#include "Cache/CacheFile.h"

class ICacheCatalog;

// The service's present record of cloud file id (name, size, digest, etag, version) in
// folder folderId of a catalogue cache, from a listing of that folder; null when the cache
// does not know the folder or the listing holds no such file. Any thread but the cache's.
std::unique_ptr<CacheFile> QueryCloudFileRecord(ICacheCatalog& cache, const std::wstring& folderId,
                                                const std::wstring& id);

// The etag and version of such a file in this module's catalogue cache, listed for account.
bool QueryOwnCloudFile(const std::wstring& account, const std::wstring& folderId, const std::wstring& id,
                       std::wstring& etag, std::wstring& version);
