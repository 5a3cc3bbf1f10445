#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "Log/LogRecord.h"
#include "plat/Clock.h"

// The device service's log ("ExternDevice.log"): the record layout, level names and byte
// encoding of the other deliverables' logs. A call formats its record on the calling thread
// and appends it to the pending text; the writer thread appends that text to the file about
// once a second, every byte nibble-swapped. Past its size limit the file is renamed to
// "<path>.1" .. "<path>.<count - 1>" (the oldest dropped when all are taken); count and
// limit come from the registry when Init runs.
//
// Any thread may log; nothing is reported to callers and nothing throws. While bLogStop is
// set, records are skipped.
class CLog {
 public:
  enum Level { kTrace = 0, kDebug, kInfo, kWarn, kError, kFatal, kOff };

  // create != 0: a logger of its own, owned by the caller, Init(path, kTrace) run on it; the
  // caller ends it with StopLogInstance. Otherwise the process-wide logger, started when it
  // is not running (after a StopLogInstance it starts again with the path it had); a
  // non-null path replaces its file (rotation settings and level unchanged). Either clears
  // bLogStop.
  static CLog* Instance(const wchar_t* path = nullptr, int create = 0);

  // Sets bLogStop. A logger of its own is destroyed; with null the process-wide one writes
  // what is pending and stops its writer (it stays, and the next Instance starts it again).
  // The writer is waited for at most 5 s.
  static void StopLogInstance(CLog* logger);

  // Shared by every logger of the library: set by a stop, cleared by Instance and by making
  // a logger.
  static std::atomic<int> bLogStop;

  // A logger on clock (tests): level info, no file yet ("VRXSDK.log" in the program folder
  // once Init runs with an empty path), 5 files of 10 MB. The clock must outlive it.
  explicit CLog(plat::Clock& clock);
  ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  // A level of 0 or more becomes the threshold (above 5: nothing is written); a negative
  // one keeps it. path replaces the file, empty meaning the default. Reads "file_count" and
  // "file_size" of the file's name from the registry and writes them back.
  void Init(const std::wstring& path, int level);
  std::wstring GetLogFilePath();

  // One record when level reaches the threshold and bLogStop is clear. format has the
  // Windows printf meaning; a format its arguments do not fit logs the unit's error record.
  template <class... Args>
  void Log(int level, const wchar_t* file, int line, const wchar_t* function, const wchar_t* format,
           const Args&... args) noexcept {
    if (!Accepts(level)) return;
    try {
      Write(level, file, line, function, mgrlog::FormatMessage(format, args...));
    } catch (...) {
      Write(level, file, line, function, std::nullopt);
    }
  }

  // As Log, the message followed by "     ErrorMsg:[<code>]" and the system's text for the
  // errno value code; -1 stands for the calling thread's errno. Through PERIPH_LOG_ERR,
  // save errno first: finding the logger may change it.
  template <class... Args>
  void LogWithError(int level, int code, const wchar_t* file, int line, const wchar_t* function,
                    const wchar_t* format, const Args&... args) noexcept {
    const int error = code == -1 ? errno : code;
    if (!Accepts(level)) return;
    try {
      std::optional<std::wstring> message = mgrlog::FormatMessage(format, args...);
      if (message) *message += ErrorText(error);
      Write(level, file, line, function, message);
    } catch (...) {
      Write(level, file, line, function, std::nullopt);
    }
  }

  // "     ErrorMsg:[2]No such file or directory"
  static std::wstring ErrorText(int code);

 private:
  struct Impl;

  static CLog& ProcessWide();  // made, with its writer running, on first use

  bool Accepts(int level) const;
  void Start();
  void Stop();
  void Write(int level, const wchar_t* file, int line, const wchar_t* function,
             const std::optional<std::wstring>& message) noexcept;

  std::unique_ptr<Impl> impl_;
};

// Points the process-wide logger at "ExternDevice.log" in the per-user log folder (made when
// missing) and reads its rotation settings; the level stays. The components' Init.
void UseExternDeviceLog();

// PERIPH_LOG(CLog::kInfo, L"CUsbDeviceInterface::Init", L"path %s", path);
#define PERIPH_LOG(level, function, ...) \
  CLog::Instance()->Log((level), L"" __FILE__, __LINE__, (function), __VA_ARGS__)
// PERIPH_LOG_ERR(CLog::kError, errno, L"UdevStorage::ListDisks", L"mount table %s", path);
#define PERIPH_LOG_ERR(level, code, function, ...) \
  CLog::Instance()->LogWithError((level), (code), L"" __FILE__, __LINE__, (function), __VA_ARGS__)
