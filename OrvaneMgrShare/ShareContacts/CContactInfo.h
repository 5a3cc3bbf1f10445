#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ContactService/IContactService.h"
#include "plat/Event.h"

struct tagItemGetListRet;

// The signed-in user's contacts by phone number, loaded once per module from the contacts
// service (AAS token, "brztoken" log-in, access token, contact list) so that the share
// caches can show a sharer's contact name instead of the number.
//
// The map is complete when the list reply held as many contacts as its totalCount; until
// then Lookup finds nothing, so a partial list never names a sharer. A failed step ends the
// chain without retry. Threads: StartFetch on any thread (a cache thread), the replies on
// the service library's threads; one lock guards the map and the flags.
class CContactInfo {
 public:
  // The module's one instance over the service library.
  static CContactInfo& Instance();

  // The instance must outlive a chain it started.
  explicit CContactInfo(std::shared_ptr<IContactService> service) : service_(std::move(service)) {}
  virtual ~CContactInfo() = default;

  // Starts the chain once per instance (later calls do nothing); false when the AAS token
  // could not be had.
  bool StartFetch();
  // The contact name of number once the map is complete.
  bool Lookup(const std::wstring& number, std::wstring& name) const;
  bool Complete() const;
  // Sets signal once the map is complete (at once when it is already).
  void WakeOnComplete(std::shared_ptr<plat::Event> signal);

  // The contact list reply: each phone number of each contact names it, a later contact
  // replacing an earlier one's name.
  void TakeItems(int status, const tagItemGetListRet& items);

 private:
  std::shared_ptr<IContactService> service_;
  mutable std::mutex lock_;
  bool started_ = false;
  bool complete_ = false;
  std::map<std::wstring, std::wstring> names_;
  std::vector<std::shared_ptr<plat::Event>> onComplete_;
};
