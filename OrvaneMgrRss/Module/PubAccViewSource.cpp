#include "Module/PubAccViewSource.h"

#include "Cache/CachePubAccItem.h"
#include "PubAccCache/CPubAccCacheManager.h"

void PubAccViewSource::SetTab(int tab) { cache_.SetRootTab(tab, tab); }

int PubAccViewSource::DisplayMode() const { return cache_.DisplayMode(); }

// The shown list's items are the cache's copies, whose pending state it keeps current.
bool PubAccViewSource::IsPending(const CacheItem& account) const {
  const auto* item = dynamic_cast<const CachePubAccItem*>(&account);
  return item != nullptr && item->Pending == 1;
}

CacheItemPtr PubAccViewSource::QueryShownAccount() { return cache_.CurrentAccount(); }

bool PubAccViewSource::SetAccountsRead(const std::vector<std::wstring>& catalogIds) {
  return cache_.SetAccountsRead(catalogIds) != 0;
}
