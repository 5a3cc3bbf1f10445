#include "Settings/DownloadFolder.h"

#include <utility>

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

void SetDownloadPathConfig(IConfigT* store, std::wstring folder) {
  if (store == nullptr) return;
  tagConfigItem stored{kCacheKey, {}};
  const tagConfigItem item{kCacheKey, std::move(folder)};
  // A row with an empty value is updated too: inserting its name again would fail.
  if (store->Select(stored)) {
    store->Update(item);
  } else {
    store->Insert(item);
  }
}

}  // namespace downloadfolder
