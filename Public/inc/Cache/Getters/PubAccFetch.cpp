// The public-account fetch: the two lists, their pages, their retries and their entries.
#include "Cache/Getters/PubAccFetch.h"

#include <algorithm>
#include <cwchar>

#include "Cache/Getters/IPubAccService.h"
#include "StaticTable/StaticTable.h"

namespace {

using Fetch = CPubAccGetter::PubAccFetch;

// One fetch's request in flight, owned by whoever holds it: the sender until the service
// took it, then the reply callback.
struct PubAccRequest {
  std::shared_ptr<Fetch> fetch;
  std::int32_t number = 0;
  int tries = 0;          // failed attempts of the current page
  bool subscribed = true;  // the list of subscribed accounts, then the other
  std::int32_t received = 0;  // entries of the current list so far
  tagGetPublicAccReq req;
};

void SendPage(std::unique_ptr<PubAccRequest> request);

short ShortNumber(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long value = std::wcstol(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : static_cast<short>(value);
}

// Under the lock: the fetch ends, its results ready; the cache is woken to take them.
void Finish(Fetch& fetch, bool error) {
  fetch.error = error;
  fetch.done = true;
  fetch.ready = true;
  if (fetch.wake) fetch.wake->Set();
}

// A failed attempt: true when the page is to be sent again (after the retry wait).
bool AttemptFailed(PubAccRequest& request) {
  Fetch& fetch = *request.fetch;
  {
    std::lock_guard guard(fetch.lock);
    if (request.number != fetch.number) return false;
    fetch.error = true;
    ++request.tries;
  }
  fetch.clock->Sleep(CPubAccGetter::kRetryMs);
  return true;
}

// Under the lock: the page's accounts join the results, an account already there leaving
// its earlier place. An entry without a catalogue id names no account folder and is left out.
void TakeEntries(Fetch& fetch, const tagGetPubAccRspList& page) {
  for (const tagGetPubAccRsp& entry : page.pubAccList) {
    if (entry.catalogID.empty()) continue;
    std::unique_ptr<CachePubAccItem> item = PubAccItemFromEntry(entry);
    std::erase_if(fetch.results, [&](const std::unique_ptr<CachePubAccItem>& known) { return known->Id == item->Id; });
    fetch.results.push_back(std::move(item));
  }
}

// Under the lock: the request moves on to its next page; false when the fetch has ended.
bool NextPage(Fetch& fetch, PubAccRequest& request, const tagGetPubAccRspList& page) {
  request.tries = 0;
  const auto count = static_cast<std::int32_t>(page.pubAccList.size());
  request.received += count;
  if (count != 0 && request.received < page.totalNum) {
    request.req.startRange = std::to_wstring(request.received + 1);
    return true;
  }
  if (!request.subscribed) {
    Finish(fetch, false);
    return false;
  }
  request.subscribed = false;
  request.received = 0;
  request.req.startRange = L"-1";
  return true;
}

void OnReply(int status, tagGetPubAccRspList* page, void* userData) {
  std::unique_ptr<PubAccRequest> request(static_cast<PubAccRequest*>(userData));
  if (status != 0 || page == nullptr || page->resultCode != L"0") {
    if (AttemptFailed(*request)) SendPage(std::move(request));
    return;
  }
  Fetch& fetch = *request->fetch;
  {
    std::lock_guard guard(fetch.lock);
    if (request->number != fetch.number) return;
    TakeEntries(fetch, *page);
    if (!NextPage(fetch, *request, *page)) return;
  }
  SendPage(std::move(request));
}

void SendPage(std::unique_ptr<PubAccRequest> request) {
  Fetch& fetch = *request->fetch;
  for (;;) {
    {
      std::lock_guard guard(fetch.lock);
      if (request->number != fetch.number) return;
      if (request->tries > CPubAccGetter::kMaxTries) return Finish(fetch, true);
      fetch.error = false;
    }
    request->req.subflag = request->subscribed ? L"1" : L"0";
    request->req.orderField = request->subscribed ? L"0" : L"5";
    const int rc = fetch.service->GetPublicAcc(request->req, &OnReply, request.get());
    if (rc == 0) {
      request.release();  // the callback's now
      return;
    }
    if (!AttemptFailed(*request)) return;
  }
}

}  // namespace

std::unique_ptr<CachePubAccItem> PubAccItemFromEntry(const tagGetPubAccRsp& entry) {
  auto item = std::make_unique<CachePubAccItem>();
  item->PubAccount = entry.pubaccount;
  item->Name = entry.name;
  item->Desc = entry.desc;
  item->Id = entry.catalogID;
  item->ParentId = MY_FILE_ID;
  item->Path = entry.path;
  item->ThumbURL = entry.logo_s;
  item->BigThumbURL = entry.logo_b;
  item->TwoDimCode = entry.twoDimCode;
  item->SuffixUrl = entry.suffix_url;
  item->Status = ShortNumber(entry.status);
  item->ShareLev = ShortNumber(entry.sharelevel);
  item->RecommFlag = ShortNumber(entry.recommflag);
  item->SubFlag = ShortNumber(entry.subflag);
  item->ReadStatus = ShortNumber(entry.readStatus);
  return item;
}

bool Fetch::Start(const std::shared_ptr<Fetch>& self, const std::wstring& account) {
  auto request = std::make_unique<PubAccRequest>();
  {
    std::lock_guard guard(self->lock);
    if (!self->done || self->ready) return false;
    self->done = false;
    self->error = false;
    self->results.clear();
    request->number = ++self->number;
  }
  request->fetch = self;
  tagGetPublicAccReq& req = request->req;
  req.account = account;
  req.status = L"1";
  req.recommflag = L"2";
  req.agreeflag = L"1";
  req.hide = L"0";
  req.order = L"0";
  req.startRange = L"-1";
  req.endRange = L"-1";
  SendPage(std::move(request));
  return true;
}
