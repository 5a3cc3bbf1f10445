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

// Fetches the large preview pictures of cloud photos into the account's photo folder for
// the photo preview: one download per content id, written to ID.temp.jpg and renamed to
// ID.jpg once complete (an older ID.jpg is replaced only then). A request without address
// asks the service for the photo's content record first. An address the gate refuses is
// not fetched (kDownloadNotStarted): the transfer carries the account's token.
//
// Every request ends in one report to the notify window: kPhotoDownResult, posted with an
// owned std::wstring (the content id; the receiver adopts it with plat::AdoptRecord) and a
// PhotoDownResult code. A report for a window that is gone is dropped.
//
// Threads: Download and the Cancel calls on any thread (the preview's GUI thread); replies
// of the service and transfer completions on their own threads. One lock (a leaf) guards
// the pending requests; a task's state is touched only through its own locks. The object
// has no thread; its destructor stops what is pending and waits for the ends (bounded).
class CPhotoDown {
 public:
  struct Seams {
    std::function<int(const tagGetContentInfoParam&, tagGetContentInfoRet::Callback, void*)> getFile;
    std::function<int(tagTaskInfo*)> downloadFile;
    std::function<bool()> networkUp;
    // Whether an address may get the account's token (downloadFile adds it); none: any.
    std::function<bool(const std::wstring& url)> allowUrl;
    std::wstring account;
  };

  // folder: where the pictures go (made when missing), ending in '/'.
  CPhotoDown(std::wstring folder, Seams seams);
  ~CPhotoDown();
  CPhotoDown(const CPhotoDown&) = delete;
  CPhotoDown& operator=(const CPhotoDown&) = delete;

  // The process's downloader over the service library, for the account signed in at the
  // first call: the data folder, the account, "/Photo/".
  static CPhotoDown& GetInstance();

  std::wstring GetPhotoDir() const { return folder_; }
  std::wstring GetPhotoPath(const std::wstring& contentId) const { return folder_ + contentId + L".jpg"; }
  std::wstring GetTempPath(const std::wstring& contentId) const { return folder_ + contentId + L".temp.jpg"; }

  // Starts the download or reports at once. A request for an id already pending (its
  // record being asked for, or its transfer running) is dropped without a report.
  void Download(std::unique_ptr<PhotoDownRequest> request);
  bool IsPending(const std::wstring& contentId) const;
  // Stops every pending request (or those of other ids); each reports kDownloadFailed.
  void CancelAll();
  void CancelOthers(const std::wstring& contentId);

  void SetNotifyWindow(plat::HWND window);

  // An id that may name a file: letters, digits, '_' and '-', at most 128 characters.
  static bool IsSafeId(const std::wstring& id);

 private:
  // A pending request with its way back; the address is the service's and the task's user
  // data, valid while the entry stays in pending_.
  struct Entry {
    CPhotoDown* owner;
    std::unique_ptr<PhotoDownRequest> request;
  };

  static void OnRecord(int status, tagGetContentInfoRet* ret, void* user);
  static void OnTransferEnd(void* user);

  void Fetch(Entry* entry);
  void Start(Entry* entry);
  // Drops the entry (the request and its task) and reports the outcome; nothing when the
  // entry has ended already.
  void End(const std::wstring& id, const Entry* entry, int code);
  void Report(const std::wstring& contentId, int code);
  void Cancel(const std::wstring* keep);

  const std::wstring folder_;
  const Seams seams_;
  mutable std::mutex lock_;
  std::condition_variable drained_;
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
