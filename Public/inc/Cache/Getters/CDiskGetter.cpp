/*
 * Lists a folder from the disk service page by page and gathers the items for a caller that polls.
 * StartListing numbers a request, begins a new result set and asks for the first page; replies
 * arrive in OnPage, where Take decides under the lock whether to drop the page, end, or ask again
 * through Send. The getter and each request share ownership of the state, so a reply may come
 * after the getter is gone. FetchItems hands over what has gathered, and the status queries read
 * the same set under the same lock.
 */
#include "Cache/Getters/CDiskGetter.h"

#include <chrono>
#include <cwchar>
#include <thread>
#include <utility>

#include "Cache/CacheItemConvert.h"
#include "Cache/Db/LoadConfiger.h"
#include "QuorelSdk/SdkCatalog.h"

struct CDiskGetter::Shared {
  mutable std::mutex lock;  // guards everything below
  std::wstring userKey;
  std::wstring account;
  FileStyle style;
  std::uint32_t request = 0;  // number of the latest listing
  bool closed = false;        // the getter is gone
  ListingResultSet set;
  std::shared_ptr<plat::Event> wake;
};

namespace {

constexpr std::uint32_t kMaxPageRetries = 5;
constexpr auto kFetchWait = std::chrono::milliseconds(5);

// One listing's request, handed to the service as user data and freed when the listing
// ends or turns out stale.
struct DiskRequest {
  // Keeps the Shared state, its mutex included, alive for as long as the request exists.
  std::shared_ptr<void> keepAlive;
  CDiskGetter::FileStyle style;
  std::wstring setId;
  std::wstring namePath;
  // The value of Shared::request when the listing started; once the two differ, a newer listing
  // has replaced this one.
  std::uint32_t number = 0;
  // Failures in a row for the current page; a good page sets it back to 0.
  std::uint32_t retries = 0;
  tagGetDiskParam param;
};

short SideBarStyle(const std::wstring& name) {
  return static_cast<short>(LoadConfiger::GetInstance().GetFileStyle(name));
}

void ConvertPage(const tagGetDiskRet& page, const DiskRequest& request, CacheItemList& folders,
                 CacheItemList& files) {
  for (const tagCatalogInfo& info : page.catalogList) {
    CacheItemPtr folder = FolderFromCatalogInfo(info);
    folder->ParentId = request.setId;
    // A folder's path includes its own name, a file's does not: in a listing with name path
    // "Root", the folder "Photos" gets "Root\Photos" and a file gets "Root".
    folder->NamePath = request.namePath + L"\\" + folder->Name;
    folders.push_back(std::move(folder));
  }
  for (const tagContentInfo& info : page.contentList) {
    CacheItemPtr file = FileFromContentInfo(info, request.style(info.contentName));
    file->ParentId = request.setId;
    file->NamePath = request.namePath;
    files.push_back(std::move(file));
  }
}

void SetRange(tagGetDiskParam& param, std::int32_t first, std::int32_t last) {
  param.startNumber = std::to_wstring(first);
  param.endNumber = std::to_wstring(last);
}

}  // namespace

// What a reply does next, decided under the lock.
enum class PageStep { kDrop, kEnd, kSend };

// Carries a request through its replies: OnPage owns it and converts the page, Take runs with the
// lock held, and Send runs without it.
struct DiskReply {
  static void OnPage(int status, const tagGetDiskRet& page);
  static PageStep Take(CDiskGetter::Shared& s, int status, const tagGetDiskRet& page, DiskRequest& request,
                       CacheItemList& folders, CacheItemList& files);
  static void Send(std::unique_ptr<DiskRequest> request);
};

PageStep DiskReply::Take(CDiskGetter::Shared& s, int status, const tagGetDiskRet& page, DiskRequest& request,
                         CacheItemList& folders, CacheItemList& files) {
  // Tested before anything is changed, so a late reply of an older listing cannot add its items to
  // the set of the newer one.
  if (s.closed || request.number != s.request) return PageStep::kDrop;
  s.set.pending = true;
  if (status != 0) {
    // The range in param is left alone, so a retry asks for the same page. With a limit of 5, the
    // sixth failure in a row ends the listing with its status.
    if (request.retries >= kMaxPageRetries) {
      s.set.error = s.set.complete = true;
      s.set.failure = status;
      return PageStep::kEnd;
    }
    ++request.retries;
    return PageStep::kSend;
  }
  // Folders and files count together, both towards the total and for the next start number.
  const auto records = static_cast<std::int32_t>(page.catalogList.size() + page.contentList.size());
  s.set.Add(folders, files);
  s.set.received += records;
  // An empty page ends the listing even short of the total; otherwise the same range would be
  // asked for again and again. A total that is not a number reads as 0, which received can no
  // longer equal here, so such a listing runs on until an empty page.
  if (records == 0 || s.set.received == std::wcstol(page.nodeCount.c_str(), nullptr, 10)) {
    s.set.complete = true;
    return PageStep::kEnd;
  }
  request.retries = 0;
  // After a first page of 50 records the next range is 51 to 251.
  SetRange(request.param, s.set.received + 1, s.set.received + 201);
  return PageStep::kSend;
}

void DiskReply::Send(std::unique_ptr<DiskRequest> request) {
  const int sent = GetDisk(request->param, &DiskReply::OnPage, request.get());
  if (sent == 0) {
    // This gives up the pointer without touching the object, which a quick reply may already have
    // freed.
    request.release();  // the reply owns it now
    return;
  }
  // The cast pointer is a temporary; what keeps s valid is request->keepAlive, and the request
  // outlives the guard below.
  auto& s = *std::static_pointer_cast<CDiskGetter::Shared>(request->keepAlive);
  std::lock_guard guard(s.lock);
  if (s.closed || request->number != s.request) return;
  // No reply will report a refused call, so the failure is put into the set here, where the
  // polling caller finds it.
  s.set.error = s.set.complete = s.set.pending = true;
  s.set.failure = sent;
  if (s.wake) s.wake->Set();
}

void DiskReply::OnPage(int status, const tagGetDiskRet& page) {
  // Takes back the ownership released when the page was asked for. Unless the request is passed on
  // to Send, it is freed when this function returns.
  std::unique_ptr<DiskRequest> request(static_cast<DiskRequest*>(page.pUserData));
  if (!request) return;
  CacheItemList folders;
  CacheItemList files;
  // Done before the lock is taken, because FetchItems gives up after a few milliseconds of waiting
  // for it.
  if (status == 0) ConvertPage(page, *request, folders, files);
  auto& s = *std::static_pointer_cast<CDiskGetter::Shared>(request->keepAlive);
  PageStep step;
  {
    std::lock_guard guard(s.lock);
    step = Take(s, status, page, *request, folders, files);
    // Under the lock: a reply taken after the getter closed touches nothing of the cache.
    if (step != PageStep::kDrop && s.wake) s.wake->Set();
  }
  // Sent only after the lock is released: Send takes the same non-recursive mutex when the call is
  // refused.
  if (step == PageStep::kSend) Send(std::move(request));
}

CDiskGetter::CDiskGetter() : shared_(std::make_shared<Shared>()) {}

CDiskGetter::~CDiskGetter() {
  std::lock_guard guard(shared_->lock);
  // Requests still out are not cancelled; their replies see this flag and are dropped.
  shared_->closed = true;
  shared_->set.Begin({}, {});
}

bool CDiskGetter::SetAccount(const std::wstring& userKey, const std::wstring& account) {
  std::lock_guard guard(shared_->lock);
  shared_->userKey = userKey;
  shared_->account = account;
  return true;
}

std::wstring CDiskGetter::Account() const {
  std::lock_guard guard(shared_->lock);
  return shared_->account;
}

void CDiskGetter::SetFileStyle(FileStyle style) {
  std::lock_guard guard(shared_->lock);
  shared_->style = std::move(style);
}

void CDiskGetter::SetWake(std::shared_ptr<plat::Event> wake) {
  std::lock_guard guard(shared_->lock);
  shared_->wake = std::move(wake);
}

bool CDiskGetter::StartListing(const std::wstring& folderId, const std::wstring& serverPath,
                               const std::wstring& namePath) {
  auto request = std::make_unique<DiskRequest>();
  request->keepAlive = shared_;
  request->setId = folderId;
  request->namePath = namePath;
  tagGetDiskParam& param = request->param;
  param.catalogID = folderId;
  param.filterType = L"0";
  param.contentSortType = L"1";
  param.catalogType = L"-1";
  param.path = serverPath;
  SetRange(param, 1, 50);
  {
    std::lock_guard guard(shared_->lock);
    // The new number and the new set are made under one lock, so no reply can see one without the
    // other. Requests of the previous listing become stale at this point.
    request->number = ++shared_->request;
    // The request keeps its own copy, so a style set during a listing applies from the next one
    // on.
    request->style = shared_->style ? shared_->style : &SideBarStyle;
    param.MSISDN = shared_->account;
    shared_->set.Begin(folderId, namePath);
  }
  // A refused first page is reported by the false result, and the request is freed on return.
  if (GetDisk(param, &DiskReply::OnPage, request.get()) != 0) return false;
  request.release();  // the reply owns it now
  return true;
}

// Tries the lock until kFetchWait has passed. A plain mutex tried in a loop rather than a
// timed one, whose timed lock some thread checkers do not see.
std::unique_lock<std::mutex> CDiskGetter::LockForFetch() const {
  // The first try comes before the deadline is worked out, so a free lock costs no wait. The guard
  // may come back without the lock, and the caller has to test it.
  std::unique_lock guard(shared_->lock, std::try_to_lock);
  const auto deadline = std::chrono::steady_clock::now() + kFetchWait;
  while (!guard.owns_lock() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    guard.try_lock();
  }
  return guard;
}

std::unique_lock<std::mutex> CDiskGetter::Lock() const { return std::unique_lock(shared_->lock); }

bool CDiskGetter::FetchItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error) {
  std::unique_lock guard = LockForFetch();
  // False means only that the lock was busy; the outputs are untouched and the caller can try
  // again.
  if (!guard.owns_lock()) return false;
  shared_->set.Take(folders, files, done);
  error = shared_->set.error;
  return true;
}

bool CDiskGetter::HasPendingFor(const std::wstring& folderId) const {
  std::lock_guard guard(shared_->lock);
  return shared_->set.pending && shared_->set.SetId() == folderId;
}

std::int32_t CDiskGetter::ListingFailure(const std::wstring& folderId) const {
  std::lock_guard guard(shared_->lock);
  const ListingResultSet& set = shared_->set;
  // Gives 0 for another folder, an unfinished listing or one that ended without error; an error
  // with no code of its own becomes -1, so that it cannot pass for success.
  return set.SetId() == folderId && set.complete && set.error ? (set.failure != 0 ? set.failure : -1) : 0;
}

bool CDiskGetter::ListingUnderWay(const std::wstring& folderId) const {
  std::lock_guard guard(shared_->lock);
  // A complete listing still counts as under way while its pending flag is set.
  return shared_->set.SetId() == folderId && (shared_->set.pending || !shared_->set.complete);
}
