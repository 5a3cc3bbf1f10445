#pragma once

#include "RssPage/IRssPageCache.h"

class CPubAccCacheManager;

// The page's cache over the plug-in's CPubAccCacheManager: started with the catalogue
// session and the account, the more flag, subscriptions, flags and states, and the
// synchronous subscribe of its CPubAccUtils. The cache outlives it. GUI thread.
class PubAccPageCache final : public IRssPageCache {
 public:
  explicit PubAccPageCache(CPubAccCacheManager& cache) : cache_(cache) {}

  void Start(plat::HWND view, const std::wstring& account, const std::wstring& session) override;
  void Close() override;
  void Refresh() override;
  void SetMore() override;
  int ChangeSubscription(int subscribe, const std::vector<std::wstring>& accounts) override;
  void SetSubscribeFlag(const std::wstring& account, int flag) override;
  int IsSubscribeState(const std::wstring& account, int expected) override;
  int SubscribeSync(RssSubscribeResult& result, const std::wstring& user,
                    const std::vector<std::wstring>& accounts) override;
  IShareCopyOwner* CopyOwner() override;

 private:
  CPubAccCacheManager& cache_;
};
