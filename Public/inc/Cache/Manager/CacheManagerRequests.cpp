// The requesting side of the request slots: claims, waits and the entry points.
#include <functional>

#include "Cache/Getters/CPubAccGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCacheScanner.h"
#include "Cache/Manager/CacheMessages.h"
#include "plat/msg/MessageLoop.h"
#include "plat/msg/Messaging.h"

namespace {

// Each limit applies to one wait, not to the whole call. An entry point that waits for its answer
// can wait three times: for the claim, for a request left behind, and for its own. At 12000 ms
// that comes to about 36 seconds.
constexpr plat::DWORD kChildNameMs = 12000;
constexpr plat::DWORD kNamePathMs = 15000;
constexpr plat::DWORD kFullPathMs = 12000;
constexpr plat::DWORD kQueryItemMs = 20000;
constexpr plat::DWORD kSetItemsMs = 12000;
constexpr plat::DWORD kFolderChangedMs = 12000;
constexpr plat::DWORD kBigThumbMs = 20000;

// Holds a claimed slot and gives it back when the entry point returns, waking a requester
// that waits for it.
class SlotClaim {
 public:
  // The constructor claims nothing. Build it only after ClaimSlot has returned true, or the
  // destructor would give back a slot that another requester holds.
  SlotClaim(CacheRequestSlot& slot, WaiterList& waiters) : slot_(slot), waiters_(waiters) {}
  ~SlotClaim() {
    // Cleared before the wake-up, so a woken requester finds the slot free.
    slot_.claimed.store(0, std::memory_order_release);
    waiters_.Notify();
  }
  SlotClaim(const SlotClaim&) = delete;
  SlotClaim& operator=(const SlotClaim&) = delete;

 private:
  CacheRequestSlot& slot_;
  WaiterList& waiters_;
};


// The last component of an id path ("/" first, else "\").
std::wstring LastComponent(const std::wstring& idPath) {
  // "a/b/c" gives "c" and "a\b" gives "b". The backslash counts only when there is no slash, a
  // text without either comes back whole, and a trailing slash gives an empty string.
  std::size_t cut = idPath.rfind(L'/');
  if (cut == std::wstring::npos) cut = idPath.rfind(L'\\');
  return cut == std::wstring::npos ? idPath : idPath.substr(cut + 1);
}

}  // namespace

// Returns true as soon as done() holds, even with a timeout of 0, and false once the time is over.
// done() runs repeatedly and may have side effects, as the claim in ClaimSlot does.
bool CCacheManager::WaitUntil(const std::function<bool()>& done, plat::DWORD timeoutMs) {
  plat::Event served;
  const WaiterList::Entry waiting(servedWaiters, served);  // before the first look at done()
  const plat::DWORD start = clock.TickCount();
  while (!done()) {
    // Unsigned subtraction stays right when the tick counter wraps around between the two
    // readings.
    const plat::DWORD spent = clock.TickCount() - start;
    if (spent > timeoutMs) return false;
    // Keeps the view answering when this is its thread; sent messages are served here too.
    plat::MSG msg{};
    if (viewWnd != nullptr && plat::PeekMessage(&msg, viewWnd, 0, 0, plat::PM_REMOVE)) {
      // The window's handlers run inside this wait, so view state may differ when it returns. The
      // loop then checks done() and the time again before it takes another message.
      plat::DispatchMessage(&msg);
      continue;
    }
    plat::Event* const signals[] = {&served};
    // The check above ensures spent is not beyond timeoutMs, so the subtraction cannot wrap. The
    // extra millisecond keeps the wait above zero when the two are equal.
    plat::MsgWaitForMultiple(signals, timeoutMs - spent + 1, viewWnd, clock);
  }
  return true;
}

// A flag of 0 means served. The acquire load pairs with the release store in LowerSlot, so results
// written before the flag fell are visible to the requester.
bool CCacheManager::WaitRequest(const std::atomic<std::int32_t>& flag, plat::DWORD timeoutMs) {
  return WaitUntil([&flag] { return flag.load(std::memory_order_acquire) == 0; }, timeoutMs);
}

// Results must be in the slot before this call, and the flag has to fall before the waiters are
// woken, or they would look too early and sleep again.
void CCacheManager::LowerSlot(CacheRequestSlot& slot) {
  slot.flag.store(0, std::memory_order_release);
  NotifyServed();
}

// The request fields must be filled in first; the release store publishes them to the cache
// thread.
void CCacheManager::RaiseSlot(CacheRequestSlot& slot) {
  slot.flag.store(1, std::memory_order_release);
  Wake();
}

// "claimed" keeps other requesters out, while "flag" says a request is still to be served. After
// true the caller holds the slot and must give it back, which the entry points leave to SlotClaim.
bool CCacheManager::ClaimSlot(CacheRequestSlot& slot, plat::DWORD timeoutMs) {
  const bool claimed = WaitUntil(
      [&slot] {
        // Set anew for each try, because a failed exchange overwrites it with the value it found.
        std::int32_t idle = 0;
        return slot.claimed.compare_exchange_strong(idle, 1, std::memory_order_acq_rel);
      },
      timeoutMs);
  if (!claimed) return false;
  // A request a timed-out caller left behind is served before this one is written.
  if (WaitRequest(slot.flag, timeoutMs)) return true;
  // No SlotClaim exists yet, so the claim has to be given back by hand.
  slot.claimed.store(0, std::memory_order_release);
  return false;
}

// Appends to children. A result of 0 can also mean that no path exists yet or that a wait timed
// out.
int CCacheManager::GetChildName(const std::wstring& folderId, std::vector<CacheChildEntry>& children) {
  if (pathCount.load(std::memory_order_acquire) == 0) return 0;
  if (!ClaimSlot(childNameSlot, kChildNameMs)) return 0;
  SlotClaim claim(childNameSlot, servedWaiters);
  childNameSlot.folderId = folderId;
  RaiseSlot(childNameSlot);
  if (!WaitRequest(childNameSlot.flag, kChildNameMs)) return 0;
  children.insert(children.end(), childNameSlot.children.begin(), childNameSlot.children.end());
  childNameSlot.children.clear();
  return childNameSlot.result;
}

// True says only that the request was served; parentId may then be empty. On false it is left
// unchanged.
bool CCacheManager::GetParentId(std::wstring& parentId, const std::wstring& itemId, plat::DWORD timeoutMs) {
  if (itemId.empty() || !ClaimSlot(parentIdSlot, timeoutMs)) return false;
  SlotClaim claim(parentIdSlot, servedWaiters);
  parentIdSlot.itemId = itemId;
  parentIdSlot.parentId.clear();
  RaiseSlot(parentIdSlot);
  if (!WaitRequest(parentIdSlot.flag, timeoutMs)) return false;
  parentId = parentIdSlot.parentId;
  return true;
}

void CCacheManager::GetPathItems(const std::wstring& folderId, std::vector<CachePathPair>& pairs) {
  if (folderId.empty() || !ClaimSlot(fullPathSlot, kFullPathMs)) return;
  SlotClaim claim(fullPathSlot, servedWaiters);
  fullPathSlot.folderId = folderId;
  RaiseSlot(fullPathSlot);
  if (!WaitRequest(fullPathSlot.flag, kFullPathMs)) return;
  pairs.insert(pairs.end(), fullPathSlot.pairs.begin(), fullPathSlot.pairs.end());
  fullPathSlot.pairs.clear();
}

std::wstring CCacheManager::GetAccount() { return account; }

bool CCacheManager::GetNamePathSync(const std::wstring& itemId, std::wstring& pathOut) {
  if (itemId.empty() || !ClaimSlot(namePathSlot, kNamePathMs)) return false;
  SlotClaim claim(namePathSlot, servedWaiters);
  namePathSlot.itemId = itemId;
  namePathSlot.path.clear();
  RaiseSlot(namePathSlot);
  if (!WaitRequest(namePathSlot.flag, kNamePathMs)) return false;
  pathOut = namePathSlot.path;
  return true;
}

bool CCacheManager::QueryItemSync(const std::wstring& folderId, std::unique_ptr<CacheFolder>& row) {
  if (folderId.empty() || !ClaimSlot(queryItemSlot, kQueryItemMs)) return false;
  SlotClaim claim(queryItemSlot, servedWaiters);
  queryItemSlot.folderId = folderId;
  RaiseSlot(queryItemSlot);
  // Being served is not enough here: without a row the call fails. The row is moved out, so the
  // caller becomes its owner.
  if (!WaitRequest(queryItemSlot.flag, kQueryItemMs) || !queryItemSlot.row) return false;
  row = std::move(queryItemSlot.row);
  return true;
}

bool CCacheManager::SetItemsRequest(const std::vector<const CacheItem*>& items, int shared) {
  if (!ClaimSlot(setItemsSlot, kSetItemsMs)) return false;
  SlotClaim claim(setItemsSlot, servedWaiters);
  setItemsSlot.items.clear();
  // Ids and kinds are copied, so the slot does not depend on the caller's items if the request is
  // served after this call has timed out.
  for (const CacheItem* item : items) setItemsSlot.items.push_back({item->Id, item->IsFile});
  setItemsSlot.shared = shared;
  RaiseSlot(setItemsSlot);
  return WaitRequest(setItemsSlot.flag, kSetItemsMs);
}

void CCacheManager::UpdateBigThumbState(const std::vector<std::wstring>& fileIds) {
  if (fileIds.empty() || !ClaimSlot(bigThumbSlot, kBigThumbMs)) return;
  SlotClaim claim(bigThumbSlot, servedWaiters);
  bigThumbSlot.fileIds.insert(bigThumbSlot.fileIds.end(), fileIds.begin(), fileIds.end());
  // Does not wait for the answer. The claim is given back while the flag may still be up, and the
  // next ClaimSlot waits for it to fall.
  RaiseSlot(bigThumbSlot);
}

// An id that contains the root id anywhere becomes exactly the root id; others come back
// unchanged.
std::wstring CCacheManager::RootIdOf(const std::wstring& id) {
  return id.find(kRootId) != std::wstring::npos ? std::wstring(kRootId) : id;
}

// True means the request was raised, not that it has been served.
bool CCacheManager::FileFolderChanged(const std::wstring& folderId, int children) {
  if (!ClaimSlot(folderChangedSlot, kFolderChangedMs)) return false;
  SlotClaim claim(folderChangedSlot, servedWaiters);
  folderChangedSlot.folderId = RootIdOf(folderId);
  folderChangedSlot.children = children;
  RaiseSlot(folderChangedSlot);
  return true;
}

bool CCacheManager::ListingUnderWay(const std::wstring& folderId) const {
  return listGetter->ListingUnderWay(folderId);
}

std::int32_t CCacheManager::ListingFailure(const std::wstring& folderId) const {
  return listGetter->ListingFailure(folderId);
}

bool CCacheManager::NotifyFolderChanged(const std::wstring& folderId) {
  return folderId.empty() || FileFolderChanged(folderId, 0);
}

bool CCacheManager::RefreshFolder(const std::wstring& idPath) {
  // The refresh is set even when the path is empty and the call returns false.
  if (scanner) scanner->SetRefresh();
  if (idPath.empty()) return false;
  plat::PostMessage(viewWnd, WM_CACHE_FOLDER_CHANGED, 0, 0);
  return FileFolderChanged(LastComponent(idPath), 1);
}
