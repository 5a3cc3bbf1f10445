#pragma once

#include <string>
#include <vector>

#include "Cache/CacheItem.h"

// What the subscription view needs of the public-account cache beyond its view data (the
// catalogue cache's shown list, read through CDataManager). The page adapts the plug-in's
// CPubAccCacheManager to it; tests give a fake. Called on the user-interface thread only;
// the implementation must outlive the view.
class IPubAccViewSource {
 public:
  virtual ~IPubAccViewSource() = default;

  // Sets the cache's tab and display mode both to tab (0 subscription centre, 1 my
  // subscriptions); the view then asks the cache for its folder.
  virtual void SetTab(int tab) = 0;
  // The root list's display mode: 0 accounts, 1 my subscriptions, 2 recommendations (the
  // centre then shows its header above them).
  virtual int DisplayMode() const = 0;
  // Whether a subscribe or cancel request for the account (an item of the shown list) is in
  // flight.
  virtual bool IsPending(const CacheItem& account) const = 0;
  // A copy of the account whose published folders are shown, owned by the caller; null when
  // the cache finds none or does not answer within its 12 s (it keeps serving the view's
  // messages meanwhile).
  virtual CacheItemPtr QueryShownAccount() = 0;
  // Sends read marks for the accounts (catalogue ids); false when nothing was queued.
  virtual bool SetAccountsRead(const std::vector<std::wstring>& catalogIds) = 0;
};
