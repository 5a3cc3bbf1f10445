/*
 * Fetches the user's contacts through a chain of asynchronous service calls and answers name
 * lookups from the resulting map. StartFetch begins the chain, TakeItems ends it by filling the
 * map, and a complete list sets the waiting signals. Until then Lookup refuses to answer.
 */
#include "ShareContacts/CContactInfo.h"

#include "ContactService/CSdkContactService.h"
#include "server/src/adressop/AdressOPRecords.h"

CContactInfo& CContactInfo::Instance() {
  static CContactInfo info(std::make_shared<CSdkContactService>(nullptr));
  return info;
}

bool CContactInfo::StartFetch() {
  {
    std::lock_guard guard(lock_);
    if (started_) return true;
    started_ = true;
  }
  const std::wstring token = service_->AasToken();
  if (token.empty()) return false;
  // The callbacks hold their own reference to the service, keeping it alive through the chain, but
  // they hold this as a plain pointer.
  std::shared_ptr<IContactService> service = service_;
  service->ThirdLogin(token, [this, service](int status) {
    if (status != 0) return;
    service->AuthGetToken([this, service](int) {
      service->ItemGetList([this](int listed, const tagItemGetListRet& items) { TakeItems(listed, items); });
    });
  });
  return true;
}

void CContactInfo::TakeItems(int status, const tagItemGetListRet& items) {
  if (status != 0) return;
  std::lock_guard guard(lock_);
  int count = 0;
  for (const tagItemInfo& item : items.items) {
    ++count;
    for (const std::wstring& phone : item.phones) names_[phone] = item.name;
  }
  // Contacts are counted, not phone numbers: 2 contacts with 5 numbers against a total of 3 leave
  // the map incomplete.
  complete_ = count == items.nTotalCount;
  if (complete_) {
    for (const std::shared_ptr<plat::Event>& signal : onComplete_) signal->Set();
  }
}

void CContactInfo::WakeOnComplete(std::shared_ptr<plat::Event> signal) {
  if (!signal) return;
  std::lock_guard guard(lock_);
  // Checked under the lock TakeItems holds, so a signal is set either here or there and cannot
  // fall between.
  if (complete_) signal->Set();
  onComplete_.push_back(std::move(signal));
}

bool CContactInfo::Lookup(const std::wstring& number, std::wstring& name) const {
  std::lock_guard guard(lock_);
  if (!complete_) return false;
  auto found = names_.find(number);
  if (found == names_.end()) return false;
  name = found->second;
  return true;
}

bool CContactInfo::Complete() const {
  std::lock_guard guard(lock_);
  return complete_;
}
