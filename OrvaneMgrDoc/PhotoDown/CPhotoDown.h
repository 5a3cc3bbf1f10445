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
// renamed to ID.jpg once complete (an older ID.jpg is replaced only then). A request without address
// asks the service for the photo's content record first. An address the gate refuses is
// not fetched (kDownloadNotStarted): the transfer carries the account's token.
//
// Every request ends in one report to the notify window: kPhotoDownResult, posted with an
// owned std::wstring (the content id; the receiver adopts it with plat::AdoptRecord) and a
// PhotoDownResult code. A report for a window that is gone is dropped.
//
// The account and its folder change at each sign-in (SetAccount): a request keeps the
// account and folder it was filed under, so one of an earlier account never ends in the
// folder of the next.
//
// Threads: Download and the Cancel calls on any thread (the preview's GUI thread); replies
// of the service and transfer completions on their own threads; SetAccount on any thread
// (the sign-in's answer thread). One lock (a leaf) guards the account, its folder and the
// pending requests; a task's state is touched only through its own locks. The object
// has no thread; its destructor stops what is pending and waits for the ends (bounded).
class CPhotoDown {
 public:
  struct Seams {
    std::function<int(const tagGetContentInfoParam&, tagGetContentInfoRet::Callback, void*)> getFile;
    std::function<int(tagTaskInfo*)> downloadFile;
    std::function<bool()> networkUp;
    // Whether an address may get the account's token (downloadFile adds it); none: any.
    std::function<bool(const std::wstring& url)> allowUrl;
  };

  // account: the account whose pictures are fetched; folder: where they go (made when
  // missing), ending in '/'; empty: every request is refused.
  CPhotoDown(std::wstring account, std::wstring folder, Seams seams);
  ~CPhotoDown();
  CPhotoDown(const CPhotoDown&) = delete;
  CPhotoDown& operator=(const CPhotoDown&) = delete;

  // The process's downloader over the service library; before the first FollowAccount
  // every request is refused.
  static CPhotoDown& GetInstance();
  // Moves the process's downloader to account and its folder; called at each sign-in.
  static void FollowAccount(const std::wstring& account);
  // The photo folder of an account: the data folder, the account, "/Photo/"; empty when the
  // account names no safe folder.
  static std::wstring FolderOf(const std::wstring& account);

  // Serves account with folder from now on (folder made when missing; empty refuses every
  // request). When either changes, the requests still pending are cancelled (each reports
  // kDownloadFailed); one whose picture arrives anyway lands in its own account's folder.
  void SetAccount(const std::wstring& account, const std::wstring& folder);

  // The current account's folder and the paths of a picture in it.
  std::wstring GetPhotoDir() const;
  std::wstring GetPhotoPath(const std::wstring& contentId) const { return GetPhotoDir() + contentId + L".jpg"; }
  std::wstring GetTempPath(const std::wstring& contentId) const { return GetPhotoDir() + contentId + L".temp.jpg"; }

  // Starts the download or reports at once. A request for an id already pending for the
  // current account (its record being asked for, or its transfer running) is dropped
  // without a report.
  void Download(std::unique_ptr<PhotoDownRequest> request);
  bool IsPending(const std::wstring& contentId) const;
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
  mutable std::mutex lock_;
  std::condition_variable drained_;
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
