#pragma once

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/Format.h"
#include "plat/WinTypes.h"

// Levels of a record; as a threshold, LOG_OFF turns logging off.
enum LogLevel { LOG_TRACE = 0, LOG_DEBUG, LOG_INFO, LOG_WARN, LOG_ERROR, LOG_FATAL, LOG_OFF };

// The service library's log unit.
//
// A call composes its record on the calling thread and appends it to the unit's one pending
// block. The unit's writer thread (lowest priority, polling every 50 ms) appends the block to
// the log file about five seconds after its first record, and at once when logging stops or
// the unit is destroyed. Once the file passes its size limit it is compressed into a gzip
// archive: path.1 to path.<count - 1>, slot 1 the oldest. Count and size come from the
// registry (HKEY_CURRENT_USER, "Software\Veltrane\OrvaneLogConfig\" + the file's name,
// values "file_count" and "file_size" in megabytes) when Init runs. While IsLogEncode is set
// in sdkconfig.ini every written byte has its two halves swapped.
//
// The values of credential header lines ("Authorization", "x-SKey", "Cookie", "X-WSSE") and
// of secret query parameters of URLs in a message are written as asterisks (MaskCredentials).
//
// Any thread may log. No call fails towards its caller and none throws. The unit's locks are
// held only to append to the pending block or to read its settings, and nothing else is
// taken under them.
class ORVANE_EXPORT CLog {
 public:
  // create == 0: the process-wide unit, made once on first use and destroyed at exit; a
  // non-null path replaces its log path (the registry is not read again). create != 0: a
  // new unit with its own writer, initialised with path and LOG_TRACE; the caller owns it
  // and ends it with StopLogInstance.
  static CLog* Instance(const wchar_t* path = nullptr, int create = 0);

  // Sets m_bStop. A non-null unit (made with create != 0) is then destroyed: its pending
  // block is written and its writer waited for, at most 5 s. With null the process-wide
  // unit stays (it is made first when needed); its pending block is written at once, on the
  // calling thread.
  static void StopLogInstance(CLog* unit);

  // " ErrorMsg:[<code>]" followed by the system's text for the errno value code;
  // (DWORD)-1 stands for the calling thread's errno.
  static std::wstring GetLastErrorString(plat::DWORD code);

  // Set while logging is stopped, for every unit of the process: making a unit clears it,
  // stopping or destroying one sets it. Callers skip building records while it is set.
  static std::atomic<int> m_bStop;

  // -1 for a null path, nothing changed. Otherwise a level >= 0 becomes the threshold (one
  // above 5 turns logging off; a negative level keeps the threshold), the path is stored
  // and the limits are read from the registry and written back. size and count are unused.
  // Every log lies in the per-user log folder: only the file name of path counts, and an
  // empty one is "VRXSDK.log".
  int Init(const wchar_t* path, int level, int size = 10, int count = 5);

  // One record when level reaches the threshold and logging is not stopped. file and
  // function are the caller's __FILE__ and "Class::Method"; format has the Windows printf
  // meaning (plat::Format). A format its arguments do not fit logs an error record instead.
  template <class... Args>
  void Log(int level, const char* file, int line, const char* function, const wchar_t* format,
           const Args&... args) noexcept;

  // As above, with four blanks and GetLastErrorString(error) after the message. The composed
  // text is written as it is, never read as a format again.
  template <class... Args>
  void Log(int level, plat::DWORD error, const char* file, int line, const char* function,
           const wchar_t* format, const Args&... args) noexcept;

  // As Log, for a message already composed: UTF-8 text written as it is, never read as a
  // format (invalid sequences become U+FFFD, as a wide message's conversion gives them).
  void LogText(int level, const char* file, int line, const char* function, std::string_view message) noexcept;

  void SetLevel(int level);  // outside 0..6: off
  void SetMaxLogFileSize(int megabytes);
  void SetFileCount(int count);  // below 2: 2
  void SetMode(int mode);        // kept; changes nothing
  // The full path of the live file; the default path is stored first when none is.
  std::wstring GetLogFilePath();

 private:
  struct Impl;

  CLog();
  ~CLog();
  CLog(const CLog&) = delete;
  CLog& operator=(const CLog&) = delete;

  template <class... Args>
  static std::optional<std::wstring> FormatMessage(const wchar_t* format, const Args&... args);

  bool Accepts(int level) const;
  void Write(int level, const char* file, int line, const char* function,
             const std::wstring& message) noexcept;
  void WriteUtf8(int level, const char* file, int line, const char* function, std::string_view message) noexcept;
  void WriteFormatFailure() noexcept;

  std::unique_ptr<Impl> impl_;
};

// Logs through the process-wide unit unless logging is stopped:
// QS_LOG(LOG_ERROR, "CHttpX::SyncClientHTTPServer", L"status %d", status);
#define QS_LOG(level, function, ...)                                                      \
  do {                                                                                    \
    if (!CLog::m_bStop) CLog::Instance()->Log((level), __FILE__, __LINE__, (function), __VA_ARGS__); \
  } while (0)

template <class... Args>
std::optional<std::wstring> CLog::FormatMessage(const wchar_t* format, const Args&... args) {
  if (format == nullptr) return std::nullopt;
  // plat::Format gives empty text for a bad format; the record needs to tell the two apart.
  return plat::format_detail::Run(
      format, fmt::make_wprintf_args(plat::format_detail::Arg<wchar_t>(args)...));
}

template <class... Args>
void CLog::Log(int level, const char* file, int line, const char* function, const wchar_t* format,
               const Args&... args) noexcept {
  if (!Accepts(level)) return;
  try {
    std::optional<std::wstring> message = FormatMessage(format, args...);
    if (!message) return WriteFormatFailure();
    Write(level, file, line, function, *message);
  } catch (...) {
    WriteFormatFailure();
  }
}

template <class... Args>
void CLog::Log(int level, plat::DWORD error, const char* file, int line, const char* function,
               const wchar_t* format, const Args&... args) noexcept {
  const plat::DWORD code = error == static_cast<plat::DWORD>(-1) ? static_cast<plat::DWORD>(errno) : error;
  if (!Accepts(level)) return;
  try {
    std::optional<std::wstring> message = FormatMessage(format, args...);
    if (!message) return WriteFormatFailure();
    Write(level, file, line, function, *message + L"    " + GetLastErrorString(code));
  } catch (...) {
    WriteFormatFailure();
  }
}
