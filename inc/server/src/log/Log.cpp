/*
 * Turns log calls into composed records and hands them to the unit's writer. A call passes
 * Accepts, has its message converted to bytes, and WriteUtf8 adds time, process and thread before
 * appending the record to the LogWriter, whose callback WriteBlock later puts the block into the
 * file. The threshold is atomic, while path, size and count lie behind the settings lock. The stop
 * flag belongs to the whole process: stopping one unit silences the others too, until another unit
 * is made.
 */
#include "server/src/log/Log.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <system_error>

#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "server/src/config/IConfig.h"
#include "server/src/log/LogFile.h"
#include "server/src/log/LogLimits.h"
#include "server/src/log/LogRecord.h"
#include "server/src/log/LogWriter.h"
#include "text/CodePage.h"

std::atomic<int> CLog::m_bStop{0};

namespace {

constexpr char kDefaultLogName[] = "VRXSDK.log";
constexpr std::uint64_t kMegabyte = 1048576;

// Lets StopLogInstance recognise the process-wide unit, which is a function-local static and must
// not be deleted.
std::atomic<CLog*> g_processWide{nullptr};

// What the writer thread reads for each block; shared with it so that a writer outliving its
// unit still reads live settings.
struct LogSettings {
  std::mutex lock;
  std::wstring path;  // full path; empty until one is set
  int maxSizeMb = 10;
  int fileCount = 5;

  // Call with lock held, since it may store the default path.
  std::wstring PathOrDefault() {
    if (path.empty()) path = plat::FromUtf8(plat::JoinPath(plat::LogDir(), kDefaultLogName));
    return path;
  }
};

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so a bare name comes back
// whole.
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"/\\") + 1); }

// Every log lies in the per-user log folder, under the file name the caller gave.
std::wstring FullLogPath(const std::wstring& path) {
  const std::wstring name = FileNameOf(path);
  // "." and ".." would name a folder rather than a file, so they take the default name, as an
  // empty name does.
  const bool usable = !name.empty() && name != L"." && name != L"..";
  return plat::FromUtf8(plat::JoinPath(plat::LogDir(), usable ? plat::ToUtf8(name) : kDefaultLogName));
}

bool LogEncodeOn() {
  // Asked for each block, so a changed setting applies from the next block on.
  return std::atomic_ref<int>(CIConfig::GetConfigParam()->IsLogEncode).load() != 0;
}

void WriteBlock(LogSettings& settings, std::string& block) {
  LogTarget target;
  {
    // The settings are copied under the lock and the file is written after its release, so slow
    // disk work does not hold up the setters.
    std::lock_guard<std::mutex> hold(settings.lock);
    target.path = plat::ToUtf8(settings.PathOrDefault());
    target.fileCount = settings.fileCount;
    // A negative size becomes 0 before the cast, which would otherwise turn it into a huge limit.
    target.maxBytes = static_cast<std::uint64_t>(std::max(settings.maxSizeMb, 0)) * kMegabyte;
  }
  AppendLogBlock(target, block, LogEncodeOn());
}

}  // namespace

struct CLog::Impl {
  std::atomic<int> threshold{LOG_INFO};
  std::shared_ptr<LogSettings> settings = std::make_shared<LogSettings>();
  // The callback holds its own shared_ptr and not the Impl, which may be gone while the writer
  // still runs. settings must stay declared before writer, whose initialiser copies it.
  LogWriter writer{[settings = settings](std::string& block) { WriteBlock(*settings, block); },
                   CLog::m_bStop};
};

CLog::CLog() : impl_(std::make_unique<Impl>()) { m_bStop = 0; }

CLog::~CLog() {
  // The flag goes up before the writer is destroyed, so Accepts already turns new records away.
  m_bStop = 1;
  impl_.reset();
}

CLog* CLog::Instance(const wchar_t* path, int create) {
  if (create != 0) {
    CLog* unit = new (std::nothrow) CLog;
    // Init refuses a null path before it touches the threshold, so such a unit keeps LOG_INFO and
    // the default path.
    if (unit != nullptr) unit->Init(path, LOG_TRACE);
    return unit;
  }
  static CLog processWide;
  g_processWide = &processWide;
  if (path != nullptr) {
    std::lock_guard<std::mutex> hold(processWide.impl_->settings->lock);
    processWide.impl_->settings->path = FullLogPath(path);
  }
  return &processWide;
}

void CLog::StopLogInstance(CLog* unit) {
  if (unit == nullptr || unit == g_processWide.load()) {
    CLog* processWide = Instance();  // made first when needed: making a unit clears the flag
    m_bStop = 1;
    processWide->impl_->writer.WritePending();
    return;
  }
  m_bStop = 1;
  delete unit;
}

std::wstring CLog::GetLastErrorString(plat::DWORD code) {
  const int error = code == static_cast<plat::DWORD>(-1) ? errno : static_cast<int>(code);
  try {
    return L" ErrorMsg:[" + std::to_wstring(error) + L"]" +
           AnsiToWide(std::system_category().message(error));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

int CLog::Init(const wchar_t* path, int level, int, int) {
  if (path == nullptr) return -1;
  // LOG_FATAL (5) is kept as it is, 6 and above become LOG_OFF.
  if (level >= 0) impl_->threshold = level > LOG_FATAL ? LOG_OFF : level;
  const std::wstring full = FullLogPath(path);
  // The registry is read before the lock is taken. The limits go by file name alone, so units with
  // the same file name share them.
  const LogLimits limits = ReadLogLimits(FileNameOf(full));
  std::lock_guard<std::mutex> hold(impl_->settings->lock);
  impl_->settings->path = full;
  impl_->settings->fileCount = limits.fileCount;
  impl_->settings->maxSizeMb = limits.fileSizeMb;
  return 0;
}

// A negative level turns logging off here, whereas Init takes it as "keep the threshold".
void CLog::SetLevel(int level) { impl_->threshold = level < 0 || level > LOG_OFF ? LOG_OFF : level; }

void CLog::SetMaxLogFileSize(int megabytes) {
  std::lock_guard<std::mutex> hold(impl_->settings->lock);
  impl_->settings->maxSizeMb = megabytes;
}

void CLog::SetFileCount(int count) {
  std::lock_guard<std::mutex> hold(impl_->settings->lock);
  // Two files are the live one and a single archive.
  impl_->settings->fileCount = count < 2 ? 2 : count;
}

void CLog::SetMode(int) {}

std::wstring CLog::GetLogFilePath() {
  std::lock_guard<std::mutex> hold(impl_->settings->lock);
  return impl_->settings->PathOrDefault();
}

bool CLog::Accepts(int level) const {
  // Relaxed loads are enough because neither value guards other data; a record racing with a
  // change may go either way. LOG_OFF lies above LOG_FATAL, so it stops every level up to that
  // one.
  return m_bStop.load(std::memory_order_relaxed) == 0 && level >= impl_->threshold.load(std::memory_order_relaxed);
}

void CLog::LogText(int level, const char* file, int line, const char* function, std::string_view message) noexcept {
  if (!Accepts(level)) return;
  // Pure ASCII is already valid UTF-8 and skips the two conversions below, whose round trip
  // replaces invalid sequences.
  const bool ascii = std::all_of(message.begin(), message.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return WriteUtf8(level, file, line, function, message);
  try {
    WriteUtf8(level, file, line, function, plat::ToUtf8(plat::FromUtf8(message)));
  } catch (...) {
  }
}

void CLog::Write(int level, const char* file, int line, const char* function,
                 const std::wstring& message) noexcept {
  try {
    WriteUtf8(level, file, line, function, WideToAnsi(message));
  } catch (...) {
  }
}

void CLog::WriteUtf8(int level, const char* file, int line, const char* function, std::string_view message) noexcept {
  // Composing and appending can throw, for instance when memory runs out; an exception leaving a
  // noexcept function would end the process, so the record is dropped instead.
  try {
    LogRecordFields fields;
    fields.time = plat::ProcessClock().LocalTime();
    fields.level = level;
    fields.processId = plat::GetCurrentProcessId();
    fields.threadId = plat::GetCurrentThreadId();
    fields.file = file;
    fields.line = line;
    fields.function = function;
    fields.message = message;
    // The function name depends on the unit's threshold, not on the record's level: an error
    // logged under LOG_INFO goes without it.
    impl_->writer.Append(ComposeLogRecord(fields, impl_->threshold.load() <= LOG_DEBUG));
  } catch (...) {
  }
}

// Does not ask Accepts, since both Log templates have done so. The file and line recorded are
// those of this call, not of the faulty log statement.
void CLog::WriteFormatFailure() noexcept {
  try {
    impl_->writer.Append(ComposeFormatFailureRecord(plat::ProcessClock().LocalTime(), plat::GetCurrentThreadId(),
                                                    __FILE__, __LINE__));
  } catch (...) {
  }
}
