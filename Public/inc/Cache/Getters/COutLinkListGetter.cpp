/*
 * Fetches the account's outgoing links in pages of 100 and publishes them as one list once the
 * last page is in. StartListing sends the first page, each reply asks for the next, and a failed
 * page makes the retry thread start over from the first one after a growing pause. Getter,
 * requests and retry thread share one state under one lock, and the number of the running listing
 * tells current replies from outdated ones. Callers clear the flags with ClearForStart, start, and
 * then read Restart, Ready and Empty to learn how the listing ended.
 */
#include "Cache/Getters/COutLinkListGetter.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <mutex>
#include <utility>

#include "Cache/Getters/MakeLinkItem.h"
#include "QuorelSdk/SdkShare.h"
#include "plat/Event.h"

// Held by the getter, by each request on its way and by the retry thread, so a late reply still
// finds a valid lock after the getter is gone.
struct COutLinkListGetter::Shared {
  explicit Shared(plat::Clock& c) : clock(c) {}

  // Only a reference: the clock has to outlive every holder of this state.
  plat::Clock& clock;
  plat::Event wake;  // a restart after a back-off is due
  std::shared_ptr<plat::Event> ended;  // the owner's: a listing ended
  mutable std::mutex lock;  // guards everything below
  std::wstring account;
  // True before the first listing and again whenever one ends, well or badly.
  bool restart = true;
  bool ready = false;
  bool empty = false;
  bool closed = false;        // the getter is gone
  std::uint32_t listing = 0;  // number of the running listing; older replies are dropped
  // Range of the next page to ask for, both ends included: 1 to 100, then 101 to 200.
  int beginNumber = 1;
  int endNumber = 100;
  std::uint32_t failures = 0;  // failed pages in a row
  bool retryDue = false;
  plat::DWORD retryDelay = 0;
  // The last complete list, the one CurrentList hands out.
  CacheItemList current;
  // Replaced and removed links. They are kept until the getter is destroyed because callers may
  // still hold pointers from CurrentList.
  CacheItemList retired;
  // Pages of the running listing, not visible to callers until the last one has arrived.
  CacheItemList filling;
};

namespace {

constexpr int kPageSize = 100;
constexpr std::uint32_t kMaxRestarts = 3;
constexpr plat::DWORD kFirstBackOffMs = 100;
constexpr int kConnectionFailed = -10;

// One record serves all pages of a listing and stays on the heap while a call is out, since the
// service is given references to param and reply.
struct LinkRequest {
  std::shared_ptr<void> keepAlive;
  std::uint32_t listing = 0;
  tagGetOutLinkLstReq param;
  tagGetOutLinkLstRes reply;
};

}  // namespace

// The listing's steps over the shared state; the reply and the retry thread run them.
struct LinkListing {
  using State = COutLinkListGetter::Shared;
  // The reference is valid only as long as the request exists, because the request's keepAlive may
  // be the last owner.
  static State& Of(const LinkRequest& request) { return *std::static_pointer_cast<State>(request.keepAlive); }
  static void NextPage(State& s, LinkRequest& request);
  static bool Send(std::unique_ptr<LinkRequest> request);
  static bool Start(const std::shared_ptr<State>& s, bool restarted);
  static bool TakePage(State& s, const tagGetOutLinkLstRes& page);
  static void Failed(State& s, int status);
  static void OnReply(int status, const tagGetOutLinkLstRes& page, void* userData);
  static void RetryLoop(const std::shared_ptr<State>& s, plat::StopSignal& stop);
};

void LinkListing::NextPage(State& s, LinkRequest& request) {
  request.param.account = s.account;
  request.param.bNum = s.beginNumber;
  request.param.eNum = s.endNumber;
  s.beginNumber += kPageSize;
  s.endNumber += kPageSize;
}

bool LinkListing::Send(std::unique_ptr<LinkRequest> request) {
  // A refused call leaves the record with the unique_ptr, which frees it. After an accepted one,
  // release only forgets the pointer, so it does no harm if the reply has already freed the
  // record.
  if (GetOutLinkLst(request->param, request->reply, &LinkListing::OnReply, request.get()) != 0) return false;
  request.release();  // the reply owns it now
  return true;
}

bool LinkListing::Start(const std::shared_ptr<State>& s, bool restarted) {
  auto request = std::make_unique<LinkRequest>();
  request->keepAlive = s;
  {
    std::lock_guard guard(s->lock);
    if (s->closed) return false;
    // The new number makes OnReply drop whatever still comes in for earlier listings.
    request->listing = ++s->listing;
    s->beginNumber = 1;
    s->endNumber = kPageSize;
    s->filling.clear();
    // A restart after a failure keeps the failure count, or the limit would never be reached. A
    // start by the caller begins at zero and cancels a retry that is still waiting.
    if (!restarted) {
      s->failures = 0;
      s->retryDue = false;
    }
    NextPage(*s, *request);
  }
  return Send(std::move(request));
}

// Files the page; true when the next page is to be asked for.
bool LinkListing::TakePage(State& s, const tagGetOutLinkLstRes& page) {
  s.failures = 0;
  // Text that does not begin with a number also gives 0 and is treated as an empty list.
  const long count = std::wcstol(page.count.c_str(), nullptr, 10);
  if (count == 0) {
    s.empty = s.ready = s.restart = true;
    if (s.ended) s.ended->Set();
    return false;
  }
  for (const tagOutLink& link : page.outLinks) s.filling.push_back(MakeLinkItem(link));
  const auto records = static_cast<long>(page.outLinks.size());
  // A full page goes on unless the count says that it was everything: 100 records with count 250
  // ask for more, 100 with count 100 end the listing, and so do 50 with any count.
  if (records >= kPageSize && count != records) return true;
  s.ready = s.restart = true;
  // The old links move to retired instead of being freed, as the view may still show them.
  std::move(s.current.begin(), s.current.end(), std::back_inserter(s.retired));
  s.current = std::move(s.filling);
  s.filling.clear();
  if (s.ended) s.ended->Set();
  return false;
}

void LinkListing::Failed(State& s, int status) {
  // Called with the lock held. A failed connection ends the listing at once; other errors are
  // tried again until three restarts are used up.
  if (status == kConnectionFailed || s.failures >= kMaxRestarts) {
    s.ready = false;
    s.restart = true;
    if (s.ended) s.ended->Set();
    return;
  }
  // Doubles with each failure in a row: 100, 200, then 400 ms; the fourth failure ends the
  // listing.
  s.retryDelay = kFirstBackOffMs << s.failures;
  ++s.failures;
  s.retryDue = true;
  s.wake.Set();
}

void LinkListing::OnReply(int status, const tagGetOutLinkLstRes& page, void* userData) {
  // Takes the record back from Send, so every return below frees it. It is declared before the
  // lock guard, so the lock is released before the record, and perhaps the state with it, goes
  // away.
  std::unique_ptr<LinkRequest> request(static_cast<LinkRequest*>(userData));
  if (!request) return;
  State& s = Of(*request);
  {
    std::lock_guard guard(s.lock);
    if (s.closed || request->listing != s.listing) return;
    if (status != 0) return Failed(s, status);
    if (!TakePage(s, page)) return;
    NextPage(s, *request);
  }
  // Sent after the lock is released, because the next reply takes the same lock.
  Send(std::move(request));  // a refused page leaves the listing unfinished
}

void LinkListing::RetryLoop(const std::shared_ptr<State>& s, plat::StopSignal& stop) {
  while (!stop.Requested()) {
    plat::DWORD delay = 0;
    bool due = false;
    {
      std::lock_guard guard(s->lock);
      due = s->retryDue;
      delay = s->retryDelay;
    }
    if (!due) {
      s->clock.WaitAny({&stop.StopEvent(), &s->wake}, plat::INFINITE);
      continue;
    }
    // The pause is spent without the lock, and a stop request cuts it short.
    if (stop.WaitFor(delay, s->clock)) return;
    {
      std::lock_guard guard(s->lock);
      // Checked again because StartListing may have cancelled the retry during the pause;
      // restarting now would abandon the caller's new listing.
      if (!s->retryDue) continue;
      s->retryDue = false;
    }
    Start(s, true);
  }
}

COutLinkListGetter::COutLinkListGetter(plat::Clock& clock)
    : shared_(std::make_shared<Shared>(clock)), retries_("LinkRetry") {
  // The thread captures the shared state and not the getter, so it does not depend on the getter's
  // lifetime.
  std::shared_ptr<Shared> s = shared_;
  retries_.Start([s](plat::StopSignal& stop) { LinkListing::RetryLoop(s, stop); });
}

COutLinkListGetter::~COutLinkListGetter() {
  {
    std::lock_guard guard(shared_->lock);
    // From here on replies and restarts turn back at once. The links are freed here and not with
    // the state, which a pending request can keep alive for longer.
    shared_->closed = true;
    shared_->current.clear();
    shared_->retired.clear();
    shared_->filling.clear();
  }
  retries_.RequestStop();
  retries_.Join(plat::Thread::kDestroyWaitMs);
}

void COutLinkListGetter::SetAccount(const std::wstring& account) {
  std::lock_guard guard(shared_->lock);
  shared_->account = account;
}

void COutLinkListGetter::SetWake(std::shared_ptr<plat::Event> wake) {
  std::lock_guard guard(shared_->lock);
  shared_->ended = std::move(wake);
}

// Does not look at Restart; a listing still running is abandoned.
bool COutLinkListGetter::StartListing() { return LinkListing::Start(shared_, false); }

bool COutLinkListGetter::RemoveLinks(const std::vector<std::wstring>& ids) {
  std::lock_guard guard(shared_->lock);
  bool found = false;
  for (const std::wstring& id : ids) {
    auto& current = shared_->current;
    const auto it = std::find_if(current.begin(), current.end(), [&id](const CacheItemPtr& l) { return l->Id == id; });
    found = it != current.end();
    if (!found) continue;
    // The link leaves the list but stays alive, so pointers handed out earlier remain valid.
    shared_->retired.push_back(std::move(*it));
    current.erase(it);
  }
  return found;
}

bool COutLinkListGetter::Restart() const {
  std::lock_guard guard(shared_->lock);
  return shared_->restart;
}

bool COutLinkListGetter::Ready() const {
  std::lock_guard guard(shared_->lock);
  return shared_->ready;
}

bool COutLinkListGetter::Empty() const {
  std::lock_guard guard(shared_->lock);
  return shared_->empty;
}

// Belongs before StartListing: a quick reply may set these flags at once, and clearing them
// afterwards would lose the end of the listing.
void COutLinkListGetter::ClearForStart() {
  std::lock_guard guard(shared_->lock);
  shared_->restart = shared_->ready = shared_->empty = false;
}

void COutLinkListGetter::ClearReady() {
  std::lock_guard guard(shared_->lock);
  shared_->ready = false;
}

void COutLinkListGetter::MarkReady() {
  std::lock_guard guard(shared_->lock);
  shared_->ready = true;
}

// A snapshot of pointers. The links remain the getter's and live until it is destroyed, even when
// a later listing replaces them.
std::vector<CacheItem*> COutLinkListGetter::CurrentList() const {
  std::lock_guard guard(shared_->lock);
  std::vector<CacheItem*> list;
  for (const CacheItemPtr& link : shared_->current) list.push_back(link.get());
  return list;
}
