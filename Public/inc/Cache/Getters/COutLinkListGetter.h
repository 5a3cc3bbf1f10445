#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// Fetches the user's share links with the service's GetOutLinkLst, 100 a page, and keeps
// the last complete list as link items for the link view.
//
// Threads: the operations may be called from any thread (the cache thread in practice);
// replies arrive on the service library's threads; one lock guards the flags and the
// lists. A failed page (other than a lost connection, -10) restarts the listing from the
// first page after a back-off of 100, 200, then 400 ms on the clock, at most three times;
// the restarts run on the getter's own retry thread, which the destructor stops and joins
// (bounded). A reply of an abandoned listing, or one after the getter was destroyed, only
// frees its request. Link items are never freed while the getter lives: a replaced list
// and removed links move to a retired list, so pointers handed out stay valid.
class COutLinkListGetter {
 public:
  explicit COutLinkListGetter(plat::Clock& clock = plat::SystemClock());
  virtual ~COutLinkListGetter();
  COutLinkListGetter(const COutLinkListGetter&) = delete;
  COutLinkListGetter& operator=(const COutLinkListGetter&) = delete;

  // The signed-in account, sent with every page.
  void SetAccount(const std::wstring& account);
  // Set, on the service's threads, whenever a listing ends (ready or restart set).
  void SetWake(std::shared_ptr<plat::Event> wake);
  // Abandons any running listing and asks for the first page; true when the service took
  // the request.
  bool StartListing();
  // Moves the first current link with each id to the retired list; whether the last id
  // was found.
  bool RemoveLinks(const std::vector<std::wstring>& ids);

  // restart: the link view should list again; ready: a new complete list waits; empty:
  // the last listing found no links at all. 1 at construction: restart.
  bool Restart() const;
  bool Ready() const;
  bool Empty() const;
  // Clears restart, ready and empty before a listing is started.
  void ClearForStart();
  void ClearReady();
  // Sets ready, as a finished listing does, so that the link view shows the current list
  // again (after links were removed from it).
  void MarkReady();
  // The current list; the items stay the getter's and live as long as it does.
  std::vector<CacheItem*> CurrentList() const;

 private:
  friend struct LinkListing;
  struct Shared;
  std::shared_ptr<Shared> shared_;
  plat::Thread retries_;
};
