/*
 * Forwards the page's requests to the shared cache manager and keeps no state of its own beyond
 * the reference.
 */
#include "Module/PubAccPageCache.h"

#include "PubAccCache/CPubAccCacheManager.h"

void PubAccPageCache::Start(plat::HWND view, const std::wstring& account, const std::wstring& session) {
  // A running cache keeps the session and account it began with. InitCache takes the session
  // first, the reverse of Start, and since both are strings a swap would still compile.
  if (!cache_.IsRunning()) cache_.InitCache(view, session, account);
}

void PubAccPageCache::Close() { cache_.CloseCache(); }

void PubAccPageCache::Refresh() { cache_.SetRefresh(); }

void PubAccPageCache::SetMore() { cache_.SetMoreFlag(true); }

int PubAccPageCache::ChangeSubscription(int subscribe, const std::vector<std::wstring>& accounts) {
  return cache_.ChangeSubscription(subscribe, accounts);
}

void PubAccPageCache::SetSubscribeFlag(const std::wstring& account, int flag) { cache_.SetSubscribeFlag(account, flag); }

int PubAccPageCache::IsSubscribeState(const std::wstring& account, int expected) {
  return cache_.IsSubscribeState(account, expected);
}

int PubAccPageCache::SubscribeSync(RssSubscribeResult& result, const std::wstring& user,
                                   const std::vector<std::wstring>& accounts) {
  tagCrtPubAccRsp reply;
  const int status = cache_.Utils().SubscribeSync(reply, user, accounts);
  // On a non-zero status result stays untouched; on 0 the entries are added after those it already
  // holds.
  if (status != 0) return status;
  result.resultCode = reply.resultCode;
  for (const tagPubAccResult& entry : reply.results) result.entries.emplace_back(entry.pubaccount, entry.retCode);
  return 0;
}

IShareCopyOwner* PubAccPageCache::CopyOwner() { return &cache_; }
