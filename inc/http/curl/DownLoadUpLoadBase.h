#pragma once

#include <atomic>
#include <string>

#include "http/curl/RequestHttpClient.h"
#include "plat/File.h"
#include "server/src/task/TaskInfo.h"

// One file transfer in flight: the task it serves and the task's file, neither owned. Made by
// the engine when it starts the transfer and deleted by the transfer's completion; once the
// completion has finished the task (tagTaskInfo::Finish) nothing here reads the task again,
// since its owner may already have freed it.
//
// Data functions, progress and completion of one transfer run on the library's threads one
// after another, never at once; the owner's thread may stop the task at any time, which
// closes the file under the task's file lock: every read and write takes that lock and
// checks the stop flag and the file first.
struct tagDownLoadUpLoadBase : CRequestHttpClient {
  // owner: the engine's client; kind KIND_DOWNLOAD or KIND_UPLOAD. Stopped from the start
  // when the task has already finished.
  tagDownLoadUpLoadBase(plat::File* file, tagTaskInfo* task, void* owner, int kind);
  ~tagDownLoadUpLoadBase() override = default;

  // A progress report: the reported position and rate, and the total while the task has
  // none; nothing once stopped or for a compressed upload.
  void UpCurrentPositionInfo(plat::UINT64 value, plat::UINT64 total, double rate);

  // End the transfer once: what was taken is written, the stop flag is set, the task gets
  // its final state (8 when the status is accepted, everything taken was written and every
  // byte moved, 64 when a write found the disk full, 0x8000 otherwise), its finished event
  // and its callback.
  void CompleteSuccess(const std::string& responseHeader, plat::INT64 id);
  void CompleteFailure(int code, const std::string& responseHeader, plat::INT64 id);

  plat::File* m_hFile;
  tagTaskInfo* m_pTask;
  std::wstring m_strLocalPath;  // the task's, copied for log lines
  std::atomic<int> m_bStop{0};

 protected:
  // Writes what the data functions took but did not write yet; false when that failed.
  virtual bool Drain(plat::INT64) { return true; }
  // Adds to the task's bytes done unless stopped.
  void AddDone(plat::UINT64 count);
  // Under the task's file lock, with the stop flag and the file checked first: fn(file)'s
  // Windows code, or ERROR_INVALID_HANDLE when stopped or closed.
  template <class Fn>
  plat::DWORD WithOpenFile(Fn&& fn);

  std::atomic<bool> m_bDiskFull{false};

 private:
  plat::DWORD SuccessState(const std::string& responseHeader, plat::INT64 id);
  plat::DWORD FailedState() const;
};

template <class Fn>
plat::DWORD tagDownLoadUpLoadBase::WithOpenFile(Fn&& fn) {
  plat::CritGuard hold(m_pTask->m_csFile);
  if (m_bStop || !m_hFile->IsOpen()) return plat::ERROR_INVALID_HANDLE;
  return fn(*m_hFile);
}
