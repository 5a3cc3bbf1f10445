/*
 * Formats log records on the calling thread and leaves the file work to a background writer. Write
 * composes a record and appends it to the LogWriter, whose callback takes a copy of the current
 * target and appends the text there. Path and rotation limits live in a shared box, so Init and
 * Instance can redirect a running writer. Start and Stop create and release that writer; between
 * them Write finds none and drops the record.
 */
#include "DeviceLog/Log.h"

#include <cstring>
#include <mutex>

#include "Log/LogFile.h"
#include "Log/LogRoll.h"
#include "Log/LogWriter.h"
#include "Log/LogLimits.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace {

constexpr plat::DWORD kWritePeriodMs = 1000;
constexpr std::uint64_t kMegabyte = 1048576;
constexpr std::int64_t kMaxFileSizeMb = 524288000;

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is the
// name.
std::wstring NameOfPath(const std::wstring& path) { return path.substr(path.find_last_of(L"/\\") + 1); }

}  // namespace

std::atomic<int> CLog::bLogStop{0};

// Where the writer puts its text; shared with the writer thread, which may outlive the
// logger by its bounded join.
struct PeriphLogTarget {
  std::mutex lock;  // never held while the writer's buffer lock is waited for
  mgrlog::FileTarget target{{}, 5, 10 * kMegabyte, &mgrlog::RollOverByRename};

  // Returns a copy, so the lock is free again before any file is written.
  mgrlog::FileTarget Get() {
    std::lock_guard<std::mutex> hold(lock);
    return target;
  }
};

struct CLog::Impl {
  explicit Impl(plat::Clock& c) : clock(c) {}

  plat::Clock& clock;
  std::atomic<int> level{kInfo};
  std::shared_ptr<PeriphLogTarget> box = std::make_shared<PeriphLogTarget>();
  std::mutex writerLock;  // guards writer only
  std::shared_ptr<mgrlog::LogWriter> writer;

  // The caller gets its own share, so a Stop on another thread cannot destroy the writer in the
  // middle of an Append.
  std::shared_ptr<mgrlog::LogWriter> Writer() {
    std::lock_guard<std::mutex> hold(writerLock);
    return writer;
  }
};

CLog* CLog::Instance(const wchar_t* path, int create) {
  if (create != 0) {
    auto* logger = new CLog(plat::SystemClock());
    logger->Init(path != nullptr ? path : L"", kTrace);
    return logger;
  }
  CLog& processWide = ProcessWide();
  // Does nothing while a writer runs. PERIPH_LOG also comes through here, so logging after a stop
  // starts the writer again.
  processWide.Start();
  bLogStop = 0;
  if (path != nullptr) {
    std::lock_guard<std::mutex> hold(processWide.impl_->box->lock);
    processWide.impl_->box->target.path = plat::ToUtf8(path);
  }
  return &processWide;
}

CLog& CLog::ProcessWide() {
  static CLog unit(plat::SystemClock());
  return unit;
}

void CLog::StopLogInstance(CLog* logger) {
  if (logger != nullptr) {
    delete logger;
  } else {
    ProcessWide().Stop();
  }
  bLogStop = 1;
}

CLog::CLog(plat::Clock& clock) : impl_(std::make_unique<Impl>(clock)) {
  Start();
  bLogStop = 0;
}

CLog::~CLog() { Stop(); }

void CLog::Start() {
  std::lock_guard<std::mutex> hold(impl_->writerLock);
  if (impl_->writer) return;
  // The callback captures the box and not this, so it still has a valid target if the thread
  // outlives the logger.
  impl_->writer = std::make_shared<mgrlog::LogWriter>(
      [box = impl_->box](std::string& text) { mgrlog::AppendBlock(box->Get(), text); }, impl_->clock,
      kWritePeriodMs);
}

void CLog::Stop() {
  // Declared outside the inner block so that it is released after writerLock; otherwise threads in
  // Writer() would wait for the join as well.
  std::shared_ptr<mgrlog::LogWriter> writer;
  {
    std::lock_guard<std::mutex> hold(impl_->writerLock);
    writer.swap(impl_->writer);
  }
  // The last owner's release writes what is pending and joins the thread (bounded).
}

void CLog::Init(const std::wstring& path, int level) {
  int threshold = level >= 0 ? level : impl_->level.load();
  // Threshold 7 becomes kOff; a kept kOff stays kOff.
  if (threshold < kTrace || threshold > kFatal) threshold = kOff;
  impl_->level = threshold;
  const std::wstring full = path.empty() ? plat::FromUtf8(plat::JoinPath(plat::ProgramDir(), "VRXSDK.log")) : path;
  // Read before the box is locked, so the writer thread is not held up by the registry.
  const mgrlog::Limits limits = mgrlog::ReadLimits(NameOfPath(full), kMaxFileSizeMb);
  std::lock_guard<std::mutex> hold(impl_->box->lock);
  impl_->box->target.path = plat::ToUtf8(full);
  impl_->box->target.fileCount = limits.fileCount;
  // A limit of 10 gives 10485760 bytes.
  impl_->box->target.maxBytes = static_cast<std::uint64_t>(limits.fileSizeMb) * kMegabyte;
}

std::wstring CLog::GetLogFilePath() {
  std::lock_guard<std::mutex> hold(impl_->box->lock);
  std::string& path = impl_->box->target.path;
  // Stores the default as well as returning it, so later records go to that file.
  if (path.empty()) path = plat::JoinPath(plat::ProgramDir(), "VRXSDK.log");
  return plat::FromUtf8(path);
}

std::wstring CLog::ErrorText(int code) {
  char buffer[256] = {};
  // The GNU strerror_r may return a static text and leave buffer untouched, so only the returned
  // pointer counts.
  const char* text = strerror_r(code, buffer, sizeof buffer);
  return L"     ErrorMsg:[" + std::to_wstring(code) + L"]" + plat::FromUtf8(text);
}

bool CLog::Accepts(int level) const {
  const int threshold = impl_->level.load(std::memory_order_relaxed);
  // Without the kOff test, a record of level 6 would pass a threshold of 6.
  return !bLogStop.load(std::memory_order_relaxed) && threshold < kOff && level >= threshold;
}

void CLog::Write(int level, const wchar_t* file, int line, const wchar_t* function,
                 const std::optional<std::wstring>& message) noexcept {
  try {
    const std::shared_ptr<mgrlog::LogWriter> writer = impl_->Writer();
    if (!writer) return;
    // An empty message means that formatting failed; a failure record naming this place is logged
    // instead.
    writer->Append(message ? mgrlog::ComposeRecordNow(impl_->clock, level, file, line, function, *message,
                                                      impl_->level.load() <= kDebug)
                           : mgrlog::ComposeFailureRecordNow(impl_->clock, __FILE__, __LINE__));
  } catch (...) {
  }
}

void UseExternDeviceLog() {
  CLog::Instance()->Init(plat::FromUtf8(plat::JoinPath(plat::LogDir(), "ExternDevice.log")), -1);
}
