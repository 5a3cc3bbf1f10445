#include "Cache/Getters/CShareListGetter.h"

CShareListGetter::CShareListGetter() {
  shareSet_.Begin({}, L"收到的共享");
  shareSet_.Reset();
}

bool CShareListGetter::FetchShareItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error) {
  std::unique_lock guard = LockForFetch();
  if (!guard.owns_lock()) return false;
  shareSet_.Take(folders, files, done);
  error = shareSet_.error;
  return true;
}
