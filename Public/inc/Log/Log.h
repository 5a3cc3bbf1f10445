#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Log/LogRecord.h"
#include "plat/Clock.h"

// The log unit of a user-interface deliverable (not the service library's: each
// deliverable compiles its own copy, hidden, so the two never meet).
//
// A call formats its record on the calling thread and appends it to the one pending text.
// The writer thread (lowest priority) appends that text to the live file every five seconds
// of the unit's clock, every byte nibble-swapped, and rolls the file over into gzip archives
// (path.1, path.2, ...) once it is larger than the size limit. File count and size limit
// come from the registry when Init runs. Text still pending when the unit is closed or
// destroyed is written then.
//
// Any thread may log; nothing is reported to callers and nothing throws. The pending text is
// only touched under the unit's buffer lock, each wait for it bounded by 3 s; a record that
// cannot have the lock in time is dropped.
class CLog {
 public:
  enum Level { kTrace = 0, kDebug, kInfo, kWarn, kError, kFatal, kOff };

  // The deliverable's unit, made with its writer thread on the first call (made during the
  // deliverable's start, before other threads run). It is never freed: at exit, among the
  // static destructors, it is closed (Close), so that a thread still running then may log
  // without harm.
  static CLog* GetInstance();

  // A unit of its own with its writer thread on clock (tests; a deliverable uses
  // GetInstance). The clock must outlive the unit. Level info, no path yet (records are
  // dropped by the writer until Init gives one), 5 files of 10 MB.
  explicit CLog(plat::Clock& clock);
  ~CLog();  // the pending text is written; the writer is waited for at most 5 s
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // A level of 0 or more becomes the threshold (above 5: nothing is logged); a negative one
  // keeps it. path is the live file's full path; empty means "VRXSDK.log" in the program
  // folder. Reads the file count and size limit from the registry (mgrlog::ReadLimits).
  // The folder must exist. Returns 0.
  int Init(const std::wstring& path, int level);
  // Writes the pending text now (LogWriter::Flush); the unit goes on. Any thread.
  void Flush();
  // Writes the pending text and stops the writer (LogWriter::Stop); later records are
  // dropped. Any thread; again: nothing more happens.
  void Close();

  // One record when level reaches the threshold. file, line and function are the caller's
  // own; format has the Windows printf meaning (plat::Format). A format that its arguments
  // do not fit logs an error record of the unit's own instead.
  template <class... Args>
  void Log(int level, const wchar_t* file, int line, const wchar_t* function, const wchar_t* format,
           const Args&... args) noexcept;

 private:
  struct Impl;

  bool Accepts(int level) const;
  void Append(int level, const wchar_t* file, int line, const wchar_t* function,
              const std::wstring& message) noexcept;
  void AppendFailure(const char* file, int line) noexcept;

  std::unique_ptr<Impl> impl_;
};

// Logs through the deliverable's unit:
// MGR_LOG(CLog::kError, L"CMainWnd::OnCreate", L"skin %s missing", name);
#define MGR_LOG(level, function, ...) \
  CLog::GetInstance()->Log((level), L"" __FILE__, __LINE__, (function), __VA_ARGS__)

template <class... Args>
void CLog::Log(int level, const wchar_t* file, int line, const wchar_t* function, const wchar_t* format,
               const Args&... args) noexcept {
  if (!Accepts(level)) return;
  try {
    const std::optional<std::wstring> message = mgrlog::FormatMessage(format, args...);
    if (!message) return AppendFailure(__FILE__, __LINE__);
    Append(level, file, line, function, *message);
  } catch (...) {
    AppendFailure(__FILE__, __LINE__);
  }
}
