#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Cache/Transfer/IThumbnailTransport.h"
#include "Cache/Transfer/ServiceUrlGate.h"
#include "Cache/Transfer/ThumbnailRecords.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"
#include "plat/WinTypes.h"

// Downloads the thumbnails of the files the icon view shows into the account's thumbnail
// folder, up to four at a time, and reports finished ones to the view window with
// WM_CACHE_THUMB_EVENT.
//
// Threads: the view thread hands requests in, the cache thread takes finished ids and
// deletes thumbnails, the manager's own worker does everything else: it owns the jobs, the
// slots and their transfer records, and learns of a transfer's end from the record's
// finished event, so no transfer-layer thread ever touches the manager. One lock guards
// the request queue, the finished ids and the settings; it is taken alone.
//
// Addresses: a request is refused unless its item id is safe for a file name
// (IsSafeThumbnailId) and the gate allows its address, since the transport adds the
// account's access token. Waits and time-outs run on the clock, which must outlive the
// manager; so must the transport.
class CThumbnailManager {
 public:
  CThumbnailManager(IThumbnailTransport& transport, ServiceUrlGate gate, plat::Clock& clock = plat::SystemClock());
  virtual ~CThumbnailManager();  // Stop()
  CThumbnailManager(const CThumbnailManager&) = delete;
  CThumbnailManager& operator=(const CThumbnailManager&) = delete;

  // Keeps the settings, creates the thumbnail folder and starts the worker, unless one
  // runs, the view is not a window or userKey or account is empty. 1.
  int Start(plat::HWND view, const std::wstring& thumbnailFolder, const std::wstring& userKey,
            const std::wstring& account);
  // The folder of the larger preview pictures; set by the file-manager window before the
  // cache starts. Without it no thumbnail is downloaded or deleted.
  void SetPreviewFolder(const std::wstring& folder);
  // Queues the requests of one paint and wakes the worker; the worker then forgets jobs
  // that did not start. Timed as "ThumbDownload" by the cache's stopwatch (logged when slow).
  void AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests);
  // Appends the ids finished since the last call; true when ids is not empty then.
  bool TakeFinishedIds(std::vector<std::wstring>& ids);
  // Set whenever finished ids are added (the cache's wake-up); before Start.
  void SetFinishedSignal(std::shared_ptr<plat::Event> signal) { finishedSignal_ = std::move(signal); }
  // Deletes the thumbnail and the preview picture of each id (missing files ignored). 1.
  int DeleteCachedThumbnails(const std::vector<std::wstring>& ids);
  // Ends the worker with a bounded join; downloads still running are stopped and their
  // records freed once the transfer layer let go of them, waiting at most kReleaseWaitMs
  // (real time) for that; a record the layer still holds then is left to it.
  void Stop();

  // Transfer records the manager held after the worker's last pass (or the stop): running,
  // waiting for a retry, cancelled.
  std::size_t HeldRecords() const { return heldRecords_.load(); }

  static constexpr int kSlots = 4;
  // Between passes while there is something to do; with no request, job or record the
  // worker waits for the next request without a time-out.
  static constexpr plat::DWORD kPassMs = 20;
  static constexpr std::uint64_t kReportMs = 200;
  static constexpr std::uint64_t kTimeoutCheckMs = 1000;
  static constexpr std::uint64_t kHangMs = 180000;
  static constexpr std::uint64_t kRetryMs = 700;
  static constexpr int kMaxTries = 3;
  static constexpr plat::DWORD kStopWaitMs = 5000;
  static constexpr plat::DWORD kReleaseWaitMs = 2000;

 private:
  struct Settings {
    plat::HWND view = nullptr;
    std::wstring thumbnailFolder;
    std::wstring previewFolder;
  };

  void Run(plat::StopSignal& stop);
  void Pass();
  Settings CurrentSettings();
  void TakeRequests(const Settings& settings);
  bool AcceptRequest(const ThumbRequest& request) const;
  void CollectEnded();
  void EndSlot(ThumbSlot& slot);
  void StartDueRetries();
  void StartOne();
  bool StartInSlot(ThumbSlot& slot);
  ThumbJob* FindJob(const std::wstring& itemId);
  void RemoveJob(const std::wstring& itemId);
  void CancelSlot(ThumbSlot& slot);
  void CheckTimeouts();
  void ReapCancelled();
  void Report(const Settings& settings);
  void DropWaitingJobs();
  void ReleaseRecords();
  bool Due(std::uint64_t& last, std::uint64_t interval);
  void CountHeld();
  // Nothing to look at until the next request: no job, no slot in use, no record held.
  bool Idle() const;

  IThumbnailTransport& transport_;
  const ServiceUrlGate gate_;
  plat::Clock& clock_;
  plat::Event wake_{plat::Event::Mode::Auto};
  std::shared_ptr<plat::Event> finishedSignal_;
  plat::Thread thread_{"ThumbnailManager"};

  std::mutex lock_;  // guards the members down to the worker's own
  std::vector<ThumbRequest> queue_;
  std::wstring folderId_;
  std::vector<std::wstring> finishedIds_;
  Settings settings_;
  std::wstring userKey_, account_;

  // The worker's own (the stopping thread's once the worker has ended).
  std::list<ThumbJob> jobs_;
  std::array<ThumbSlot, kSlots> slots_;
  std::vector<std::unique_ptr<tagTaskInfo>> cancelled_;
  std::uint64_t lastReport_ = 0;
  std::uint64_t lastTimeoutCheck_ = 0;
  std::atomic<std::size_t> heldRecords_{0};
};
