#include "Settings/DownloadFolder.h"

#include "Database/ConfigValue.h"
#include "Database/IConfigT.h"
#include "Settings/LargestDrive.h"

namespace {

constexpr wchar_t kCacheKey[] = L"Cache";

}  // namespace

namespace downloadfolder {

std::wstring DefaultFolder(IDriveProbe& drives) { return GetLargestFixedDrive(drives) + L"Tessaly下载"; }

std::wstring GetDownloadPath(IConfigT* store, IDriveProbe& drives) {
  tagConfigItem item{kCacheKey, {}};
  if (store != nullptr && store->Select(item) && !item.value.empty()) return item.value;
  std::wstring folder = DefaultFolder(drives);
  SetDownloadPathConfig(store, folder);
  return folder;
}

void SetDownloadPathConfig(IConfigT* store, const std::wstring& folder) {
  if (store != nullptr) configvalue::Write(*store, kCacheKey, folder);
}

}  // namespace downloadfolder
