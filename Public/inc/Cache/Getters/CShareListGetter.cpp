#include "Cache/Getters/CShareListGetter.h"

namespace {

constexpr wchar_t kSharesName[] = L"收到的共享";

}  // namespace

CShareListGetter::CShareListGetter() {
  shareSet_.Begin({}, kSharesName);
  shareSet_.Reset();
}

void CShareListGetter::BeginShares(const std::wstring& folderId) {
  std::unique_lock guard = Lock();
  shareSet_.Begin(folderId, kSharesName);
}

void CShareListGetter::AddShares(CacheItemList& folders, CacheItemList& files, bool complete, bool error) {
  std::unique_lock guard = Lock();
  for (CacheItemPtr& folder : folders) {
    folder->ParentId = shareSet_.SetId();
    folder->NamePath = shareSet_.NamePath() + L"\\" + folder->Name;
  }
  for (CacheItemPtr& file : files) {
    file->ParentId = shareSet_.SetId();
    file->NamePath = shareSet_.NamePath();
  }
  shareSet_.received += static_cast<std::int32_t>(folders.size() + files.size());
  shareSet_.Add(folders, files);
  folders.clear();
  files.clear();
  shareSet_.complete = shareSet_.complete || complete;
  shareSet_.error = shareSet_.error || error;
  shareSet_.pending = true;
}

bool CShareListGetter::HasShareResultsFor(const std::wstring& folderId) const {
  std::unique_lock guard = Lock();
  return shareSet_.pending && shareSet_.SetId() == folderId;
}

bool CShareListGetter::FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error) {
  std::unique_lock guard = LockForFetch();
  if (!guard.owns_lock()) return false;
  shareSet_.Take(folders, files, done);
  error = shareSet_.error;
  return true;
}
