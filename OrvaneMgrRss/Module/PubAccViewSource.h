#pragma once

#include "RssView/IPubAccViewSource.h"

class CPubAccCacheManager;

// The view's public-account side of the plug-in's cache: tab and display mode, the pending
// state, the shown account and read marks. Accounts come back as copies. GUI thread.
class PubAccViewSource final : public IPubAccViewSource {
 public:
  explicit PubAccViewSource(CPubAccCacheManager& cache) : cache_(cache) {}

  void SetTab(int tab) override;
  int DisplayMode() const override;
  bool IsPending(const CacheItem& account) const override;
  CacheItemPtr QueryShownAccount() override;
  bool SetAccountsRead(const std::vector<std::wstring>& catalogIds) override;

 private:
  CPubAccCacheManager& cache_;
};
