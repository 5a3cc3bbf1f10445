#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "Log/LogRecord.h"
#include "plat/Clock.h"

// The log of the web plug-in's deliverables, one per process, apart from the client's log
// unit. Each line is appended to the file at once, every byte with its two halves
// exchanged; the file is moved aside to ".1" .. ".4" once it is larger than 10 MB.
//
// Any thread may log; nothing is reported to callers and nothing throws. Writers and the
// size check take the file lock, waiting at most kLockWaitMs; a line whose writer did not
// get it is dropped, and the file is never touched without it.
class CLog {
 public:
  enum Level { kTrace = 0, kDebug, kInfo, kWarn, kError, kFatal, kUnknown };

  static constexpr int kSizeLimitMb = 10;
  static constexpr int kFileCount = 5;
  static constexpr plat::DWORD kLockWaitMs = 3000;

  // The process's log, made on first use; a path that is not null replaces the file path.
  // Without a path lines go to "VRXSDK.log" in the program folder.
  static CLog* GetInstance(const std::wstring* path = nullptr);

  explicit CLog(plat::Clock& clock);
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  void SetPath(const std::wstring& path);
  void SetThreshold(int level) { threshold_ = level; }

  // One line when level is not below the threshold; file and line are the caller's,
  // function is taken and not written. format has the Windows printf meaning.
  template <class... Args>
  void Log(int level, const wchar_t* file, int line, const wchar_t* function, const wchar_t* format,
           const Args&... args) noexcept {
    (void)function;
    if (level < threshold_) return;
    try {
      const std::optional<std::wstring> message = mgrlog::FormatMessage(format, args...);
      if (!message) return WriteFailure();
      Write(level, file, line, *message);
    } catch (...) {
      WriteFailure();
    }
  }

  // As Log, the message followed by "    ErrorMsg:[code]" and the system's text of the
  // errno value code; -1 stands for the calling thread's errno.
  template <class... Args>
  void LogError(int level, int code, const wchar_t* file, int line, const wchar_t* function,
                const wchar_t* format, const Args&... args) noexcept {
    (void)function;
    if (level < threshold_) return;
    try {
      const int errorCode = code == -1 ? errno : code;
      const std::optional<std::wstring> message = mgrlog::FormatMessage(format, args...);
      if (!message) return WriteFailure();
      Write(level, file, line, *message + ErrorSuffix(errorCode));
    } catch (...) {
      WriteFailure();
    }
  }

  // The stored form of a line: its UTF-8 bytes with their halves exchanged.
  static std::string Stored(std::string_view text);

 private:
  static std::wstring ErrorSuffix(int code);
  std::wstring Path();
  void Write(int level, const wchar_t* file, int line, const std::wstring& message) noexcept;
  void WriteFailure() noexcept;
  void Store(const std::string& line) noexcept;
  void CheckSize(const std::string& path) noexcept;

  plat::Clock& clock_;
  int threshold_ = kInfo;
  std::timed_mutex fileLock_;
  std::mutex pathLock_;  // taken alone
  std::wstring path_;
};

#define WEBPLUG_LOG(level, function, ...) \
  CLog::GetInstance()->Log((level), L"" __FILE__, __LINE__, (function), __VA_ARGS__)
#define WEBPLUG_LOG_ERRNO(level, code, function, ...) \
  CLog::GetInstance()->LogError((level), (code), L"" __FILE__, __LINE__, (function), __VA_ARGS__)
