/*
 * Lets the cache thread start an account fetch, ask whether it has ended and collect its items,
 * while the fetch itself works on shared state that a request in flight can keep alive after this
 * object. GetList hands that state to PubAccFetch::Start; Ready and TakeResults then look at it
 * under its lock.
 */
#include "Cache/Getters/CPubAccGetter.h"

#include "Cache/Getters/IPubAccService.h"
#include "Cache/Getters/PubAccFetch.h"

CPubAccGetter::CPubAccGetter() : pubFetch_(std::make_shared<PubAccFetch>()) {
  pubFetch_->service = &SdkPubAccService();
  pubFetch_->clock = &plat::SystemClock();
}

CPubAccGetter::~CPubAccGetter() {
  std::lock_guard guard(pubFetch_->lock);
  ++pubFetch_->number;  // replies still due are dropped
}

void CPubAccGetter::SetPubAccService(IPubAccService& service, plat::Clock& clock) {
  std::lock_guard guard(pubFetch_->lock);
  pubFetch_->service = &service;
  pubFetch_->clock = &clock;
}

// Stores the event for the account fetch first and releases that lock before the base stores the
// same event, so the two locks are not nested here.
void CPubAccGetter::SetWake(std::shared_ptr<plat::Event> wake) {
  {
    std::lock_guard guard(pubFetch_->lock);
    pubFetch_->wake = wake;
  }
  CShareListGetter::SetWake(std::move(wake));
}

bool CPubAccGetter::GetList(const std::wstring& account) { return PubAccFetch::Start(pubFetch_, account); }

bool CPubAccGetter::Ready() const {
  std::lock_guard guard(pubFetch_->lock);
  return pubFetch_->ready;
}

bool CPubAccGetter::TakeResults(PubAccList& out, bool& error) {
  std::lock_guard guard(pubFetch_->lock);
  if (!pubFetch_->ready) return false;
  for (std::unique_ptr<CachePubAccItem>& item : pubFetch_->results) {
    out.push_back(std::move(item));
    // The size is read after the push: with two items already in out, the first one moved gets 3.
    out.back()->SortType = static_cast<std::int32_t>(out.size());
  }
  pubFetch_->results.clear();
  pubFetch_->ready = false;
  error = pubFetch_->error;
  return true;
}
