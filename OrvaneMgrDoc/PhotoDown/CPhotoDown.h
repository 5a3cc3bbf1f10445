#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "PhotoDown/PhotoDownRequest.h"
#include "plat/WinTypes.h"
#include "server/src/disk/ContentInfo.h"
#include "server/src/disk/ContentQueryRecords.h"

// Fetches the large preview pictures of cloud photos into the signed-in account's photo
// folder for the photo preview: one download per content id, written to ID.temp.jpg and
// renamed to ID.jpg once complete (an older ID.jpg is replaced only then). A request without
// address asks the service for the photo's content record first. An address the gate
// refuses is not fetched (kDownloadNotStarted): the transfer carries the account's token.
//
// Every request ends in one report to the notify window: kPhotoDownResult, posted with an
// owned std::wstring (the content id; the receiver adopts it with plat::AdoptRecord) and a
// PhotoDownResult code. A report for a window that is gone is dropped.
//
// The downloader follows the signed-in account lazily: Download, IsPending and the folder
// getters ask the account source first and, when the account changed, move to its folder.
// Requests still pending for the earlier folder are then cancelled (each reports
// kDownloadFailed); one whose picture arrives anyway lands in the folder it was filed
// under, never the new one. Nothing runs in the sign-in itself.
//
// Threads: every call on any thread (the preview's GUI thread); replies of the service and
// transfer completions on their own threads. Locks, in this order: moveLock_ (a move to
// another account; the account source, the folder listener and the folder's making run
// under it and nothing else), then lock_ (a leaf: the account, its folder and the pending
// requests). A task's state is touched only through its own locks. The object has no
// thread; its destructor stops what is pending and waits for the ends (bounded).
class CPhotoDown {
 public:
  struct Seams {
    std::function<int(const tagGetContentInfoParam&, tagGetContentInfoRet::Callback, void*)> getFile;
    std::function<int(tagTaskInfo*)> downloadFile;
    std::function<bool()> networkUp;
    // Whether an address may get the account's token (downloadFile adds it); none: any.
    std::function<bool(const std::wstring& url)> allowUrl;
    // The signed-in account, asked before each call's work; none or empty: no account, every
    // request is refused. Must not call back into the downloader.
    std::function<std::wstring()> account;
    // The photo folder of an account, ending in '/'; empty: none, every request is refused.
    std::function<std::wstring(const std::wstring& account)> folderOf;
  };

  explicit CPhotoDown(Seams seams);
  ~CPhotoDown();
  CPhotoDown(const CPhotoDown&) = delete;
  CPhotoDown& operator=(const CPhotoDown&) = delete;

  // The process's downloader over the service library; its account is the source's
  // (SetAccountSource), its folders FolderOf's.
  static CPhotoDown& GetInstance();
  // Where the process's downloader learns the signed-in account (the module sets it at its
  // start); none: no account. The source is called on the downloader's callers' threads.
  static void SetAccountSource(std::function<std::wstring()> source);
  // The photo folder of an account: the data folder, the account, "/Photo/"; empty when the
  // account names no safe folder.
  static std::wstring FolderOf(const std::wstring& account);

  // Told the new folder each time the downloader moves to another account, on the thread
  // that noticed the change, under moveLock_ (so in the order of the moves); none: nobody.
  void SetFolderListener(std::function<void(const std::wstring& folder)> listener);

  // The signed-in account's folder (made when missing) and the paths of a picture in it.
  std::wstring GetPhotoDir();
  std::wstring GetPhotoPath(const std::wstring& contentId) { return GetPhotoDir() + contentId + L".jpg"; }
  std::wstring GetTempPath(const std::wstring& contentId) { return GetPhotoDir() + contentId + L".temp.jpg"; }

  // Starts the download or reports at once. A request for an id already pending for the
  // signed-in account (its record being asked for, or its transfer running) is dropped
  // without a report.
  void Download(std::unique_ptr<PhotoDownRequest> request);
  bool IsPending(const std::wstring& contentId);
  // Stops every pending request (or those of other ids); each reports kDownloadFailed.
  void CancelAll();
  void CancelOthers(const std::wstring& contentId);

  void SetNotifyWindow(plat::HWND window);

  // An id that may name a file: letters, digits, '_' and '-', at most 128 characters.
  static bool IsSafeId(const std::wstring& id);

 private:
  // A pending request with its way back and the account and folder it was filed under; the
  // address is the service's and the task's user data, valid while the entry stays in
  // pending_ (keyed by folder and id).
  struct Entry {
    CPhotoDown* owner;
    std::unique_ptr<PhotoDownRequest> request;
    std::wstring account;
    std::wstring folder;

    std::wstring Key() const { return folder + request->contentId; }
    std::wstring PhotoPath() const { return Key() + L".jpg"; }
    std::wstring TempPath() const { return Key() + L".temp.jpg"; }
  };

  static void OnRecord(int status, tagGetContentInfoRet* ret, void* user);
  static void OnTransferEnd(void* user);

  // Moves to the source's account when it is not the one served; answers the folder served.
  std::wstring Follow();
  void Fetch(Entry* entry);
  void Start(Entry* entry);
  // Drops the entry (the request and its task) and reports the outcome; nothing when the
  // entry has ended already (key, the entry's, is taken while it surely lives).
  void End(const std::wstring& key, const Entry* entry, int code);
  void Report(const std::wstring& contentId, int code);
  void Cancel(const std::wstring* keep);
  // Marks the request cancelled and stops its transfer; under lock_.
  static void StopLocked(PhotoDownRequest& request);

  const Seams seams_;
  std::mutex moveLock_;
  std::function<void(const std::wstring& folder)> listener_;  // under moveLock_
  mutable std::mutex lock_;
  std::condition_variable drained_;
  bool followed_ = false;                                   // under lock_: account_ was asked
  std::wstring account_;                                    // under lock_
  std::wstring folder_;                                     // under lock_
  std::map<std::wstring, std::unique_ptr<Entry>> pending_;  // under lock_
  int ending_ = 0;                                          // under lock_: ends reporting
  plat::HWND notify_ = nullptr;                             // under lock_
};

// The message and its result codes.
inline constexpr plat::UINT kPhotoDownResult = 1082;
enum PhotoDownResult : int {
  kPhotoReady = 0,
  kNoNetwork = 1,
  kDownloadNotStarted = 2,
  kNoAddress = 3,
  kRenameFailed = 4,
  kDownloadFailed = 5,
};
