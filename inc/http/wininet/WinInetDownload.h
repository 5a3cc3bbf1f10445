#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "http/wininet/WinInetRequest.h"
#include "plat/WinTypes.h"

struct tagTaskInfo;
class CDownloadInflater;

// Writes the body of a WinInet download into a task's file as it arrives, on the thread of
// the request: plain, or inflated when the reply is gzip-encoded. The download resumes at
// the task's bytes done (the file is cut there first) and appends only a reply that
// continues the file (DecideResume); a 200 carrying the whole file starts it again.
//
// It is finished (state 9) only when a plain reply brought exactly the total size, or when
// a gzip reply's stream reached its end; anything else ends with STATUS_FAILED added. The
// file never grows past the total size the task had before the reply (or, for a plain
// reply, the one its Content-Length gives): a reply that brings more is cut there and
// fails. Each
// write checks, under the task's file lock, that the file is still open: a task stopped by
// its owner (SetState closes the file) gets no further byte. The task's progress lock is
// never held together with its file lock in the other order.
class CWinInetDownload final : public IWinInetSink {
 public:
  // block: the size of a read, and of an inflated piece.
  CWinInetDownload(tagTaskInfo& task, const CWinInetRequest& request, std::size_t block);
  ~CWinInetDownload();
  CWinInetDownload(const CWinInetDownload&) = delete;
  CWinInetDownload& operator=(const CWinInetDownload&) = delete;

  // Before the request: the total from the task's expected-size text when the task has
  // none, and the file cut to the bytes done and positioned there.
  void Prepare();
  bool OnData(const char* data, std::size_t size) override;
  // After the request was sent: looks at a reply that brought no body and decides whether
  // the download finished.
  void Complete();

  // The failed write's code (ERROR_DISK_FULL for a full disk); 0 when none failed.
  plat::DWORD WriteError() const { return writeError_; }

 private:
  enum class Phase { Waiting, Writing, Ended };

  bool Begin();
  bool ErrorStatus() const;  // the reply's status is outside 2xx
  bool TakeLength();
  bool CheckResume();
  void Restart();
  bool WriteInflated(const char* data, std::size_t size);
  // Writes under the task's file lock and counts the bytes; progressFormat logs the
  // progress (path, done, total).
  bool WriteOut(const char* data, std::size_t size, const wchar_t* progressFormat);
  bool WriteToFile(const char* data, std::size_t size, const wchar_t* progressFormat);
  void FinishGzip();
  void FinishPlain();
  plat::UINT64 Done();
  bool StoppedElsewhere();

  tagTaskInfo& task_;
  const CWinInetRequest& request_;
  std::size_t block_;
  Phase phase_ = Phase::Waiting;
  bool gzip_ = false;
  plat::UINT64 total_ = 0;
  plat::UINT64 limit_ = 0;  // the size the file may reach; 0: none known
  std::unique_ptr<CDownloadInflater> inflater_;
  std::vector<unsigned char> out_;
  plat::DWORD writeError_ = 0;
};
