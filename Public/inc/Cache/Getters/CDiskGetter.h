#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Cache/CacheItem.h"
#include "Cache/Getters/CCacheError.h"
#include "Cache/Getters/ListingResultSet.h"
#include "plat/Event.h"

// Pages through one cloud folder with the service's GetDisk (50 entries, then 201 at a
// time) and turns each page into items that the cache thread collects in batches.
//
// Threads: StartListing and FetchItems run on the cache thread; the replies arrive on the
// service library's threads. One lock guards the result set, the flags and the request
// number; it is never held while the service is called. A reply belongs to the request
// whose number it carries: a reply of an older request, or one that arrives after the
// getter was destroyed, only frees its request record (the record keeps the getter's
// shared state alive, never the getter). A page that fails is sent again at once, at most
// five times; a page that brings nothing ends the listing.
class CDiskGetter : public CCacheError {
 public:
  // The file style of a file name (the side bar's category); by default the categories of
  // icons.ini (LoadConfiger).
  using FileStyle = std::function<short(const std::wstring& name)>;

  CDiskGetter();
  ~CDiskGetter() override;
  CDiskGetter(const CDiskGetter&) = delete;
  CDiskGetter& operator=(const CDiskGetter&) = delete;

  // The signed-in account (sent as MSISDN) and its user key (kept, not sent). Always true.
  bool SetAccount(const std::wstring& userKey, const std::wstring& account);
  // Any thread: the account SetAccount was given.
  std::wstring Account() const;
  // Before the first listing; a listing keeps the style it started with.
  void SetFileStyle(FileStyle style);
  // Set, on the service's threads, whenever items or the end of a listing (or, in the
  // subclasses, of a share list or an account list) arrive for the cache thread to fetch.
  // Before the first listing.
  virtual void SetWake(std::shared_ptr<plat::Event> wake);

  // Abandons the running listing (its items are released, its replies dropped) and asks
  // for the first page of the folder; serverPath is sent when not empty. Converted items
  // get ParentId = folderId; folders get NamePath = namePath + "\" + Name, files namePath.
  // True when the service took the request.
  bool StartListing(const std::wstring& folderId, const std::wstring& serverPath, const std::wstring& namePath);

  // Waits at most 5 ms for the lock (false, nothing done, when it is busy); then moves up
  // to 501 folders and 501 files into the caller's lists, which own them from then on.
  // done: the listing has ended and everything was taken; error: it ended failing.
  bool FetchItems(CacheItemList& folders, CacheItemList& files, bool& done, bool& error);
  // Whether items or the end of the listing of that folder wait to be fetched.
  bool HasPendingFor(const std::wstring& folderId) const;
  // Any thread: a listing of that folder was started and its end has not been fetched yet.
  bool ListingUnderWay(const std::wstring& folderId) const;
  // Any thread: the result code with which the latest listing, when it is of that folder,
  // ended failing (-1 without one); 0 when it did not fail or is of another folder.
  std::int32_t ListingFailure(const std::wstring& folderId) const;

 protected:
  friend struct DiskReply;
  struct Shared;
  // Takes the lock of the result sets, waiting at most 5 ms.
  std::unique_lock<std::mutex> LockForFetch() const;
  // Takes the same lock, waiting as long as it takes.
  std::unique_lock<std::mutex> Lock() const;

 private:
  std::shared_ptr<Shared> shared_;
};
