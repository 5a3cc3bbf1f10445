/*
 * Looks up the download folder in the user store and falls back to a default one, which it writes
 * back so that the next lookup finds it.
 */
#include "Settings/DownloadFolder.h"

#include "Database/ConfigValue.h"
#include "Database/IConfigT.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr wchar_t kCacheKey[] = L"Cache";

}  // namespace

namespace downloadfolder {

std::wstring DefaultFolder() { return plat::FromUtf8(plat::DownloadsDir()) + L"/Tessaly下载"; }

std::wstring GetDownloadPath(IConfigT* store) {
  tagConfigItem item{kCacheKey, {}};
  // A missing row and an empty value are treated alike, so storing an empty folder brings the
  // default back.
  if (store != nullptr && store->Select(item) && !item.value.empty()) return item.value;
  std::wstring folder = DefaultFolder();
  SetDownloadPathConfig(store, folder);
  return folder;
}

void SetDownloadPathConfig(IConfigT* store, const std::wstring& folder) {
  if (store != nullptr) configvalue::Write(*store, kCacheKey, folder);
}

}  // namespace downloadfolder
