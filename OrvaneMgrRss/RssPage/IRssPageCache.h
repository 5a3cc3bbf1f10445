#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plat/WinTypes.h"

class IShareCopyOwner;

// The answer of a synchronous subscribe: the service's result code ("0" success) and the
// result per account {public account id, code}.
struct RssSubscribeResult {
  std::wstring resultCode;
  std::vector<std::pair<std::wstring, std::wstring>> entries;
};

// What the page and the module ask of the public-account cache. Calls run on the
// user-interface thread; those that wait for the cache thread wait at most its bound
// (12 s) and answer as a time-out says.
class IRssPageCache {
 public:
  // Starts the cache once for the account and the catalogue session, answering to view.
  virtual void Start(plat::HWND view, const std::wstring& account, const std::wstring& session) = 0;
  // Ends the cache's threads (the module's stop).
  virtual void Close() = 0;
  virtual void Refresh() = 0;
  // The subscription centre shows its full list instead of the recommendations.
  virtual void SetMore() = 0;
  // Queues a subscribe (1) or cancel (0) of the accounts; 0 when none needed it. The
  // result comes back to the view as 4971.
  virtual int ChangeSubscription(int subscribe, const std::vector<std::wstring>& accounts) = 0;
  // A subscribed flag the page learned from a synchronous subscribe.
  virtual void SetSubscribeFlag(const std::wstring& account, int flag) = 0;
  // 1 unless the account's subscribed flag is the opposite of expected; 0 then and on a
  // time-out; 1 for an empty id.
  virtual int IsSubscribeState(const std::wstring& account, int expected) = 0;
  // Subscribes the accounts for user on the calling thread; 0 when the request went through,
  // -1 for an empty user or list, else the service's code.
  virtual int SubscribeSync(RssSubscribeResult& result, const std::wstring& user,
                            const std::vector<std::wstring>& accounts) = 0;
  // The cache that runs a save of its items to the own cloud (host code 2833).
  virtual IShareCopyOwner* CopyOwner() = 0;

 protected:
  ~IRssPageCache() = default;
};
