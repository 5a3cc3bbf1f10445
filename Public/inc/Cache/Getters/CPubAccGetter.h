#pragma once

#include <memory>
#include <string>

#include "Cache/CachePubAccItem.h"
#include "Cache/Getters/CShareListGetter.h"
#include "plat/Clock.h"

class IPubAccService;

// The listing getter the cache manager owns: a CShareListGetter that also fetches the whole
// list of public accounts for the subscription plug-in's cache (the other caches never
// start that fetch). A fetch asks the service (GetPublicAcc) for the accounts the user has
// subscribed to, then for those not subscribed, each page by page from startRange "-1",
// then the 1-based index of the next entry; each account becomes an item (kind 2, parent
// the root). An account listed twice is kept once, with its last entry's values at its last
// entry's place; an entry without catalogue id is left out. A page that fails (a send refused, a reply failing or not "0") is asked
// again after 300 ms of the clock, four attempts at most; then the fetch ends with the error
// flag and whatever was received before. A page without entries ends its list.
//
// States: idle -> fetching -> ready (results waiting) -> idle once TakeResults took them; a
// fetch starts only from idle.
// Threads: GetList, TakeResults and Ready on the cache thread; later pages are sent from the
// service library's reply threads. One lock guards the fetch's state and is never held
// while the service is called or while sleeping. A reply of an older fetch, or one that
// arrives after the getter went, is dropped (the request keeps the shared state alive, never
// the getter); the service and the clock must outlive every request in flight.
class CPubAccGetter : public CShareListGetter {
 public:
  static constexpr int kMaxTries = 3;  // failed attempts of a page before the last one
  static constexpr plat::DWORD kRetryMs = 300;

  CPubAccGetter();
  ~CPubAccGetter() override;

  // The calls and the clock of the account fetch (the service library's and the system
  // clock unless set); before the first GetList.
  void SetPubAccService(IPubAccService& service, plat::Clock& clock);
  void SetWake(std::shared_ptr<plat::Event> wake) override;

  // Starts a fetch of the account's public accounts: true when started, false (nothing
  // changed) while a fetch runs or its results were not taken yet.
  bool GetList(const std::wstring& account);
  // A finished fetch waits to be taken.
  bool Ready() const;
  // Moves the results, in order, to the end of out, giving each the sort position of its
  // place in out (1 for out's first item); error: the fetch ended failing (the items are
  // then only what arrived before). False, nothing moved, unless Ready().
  bool TakeResults(PubAccList& out, bool& error);

  struct PubAccFetch;

 private:
  std::shared_ptr<PubAccFetch> pubFetch_;
};
