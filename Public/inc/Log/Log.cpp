#include "Log/Log.h"

#include <mutex>

#include "Log/LogFile.h"
#include "Log/LogLimits.h"
#include "Log/LogRecord.h"
#include "Log/LogRoll.h"
#include "Log/LogWriter.h"
#include "QuorelSdk/SdkSetup.h"
#include "Untils/Untils.h"
#include "plat/Text.h"

namespace mgrlog {

// Where the writer puts its blocks; shared with the writer thread, which may outlive the
// unit by its bounded join.
struct TargetBox {
  std::mutex lock;  // never held while the buffer lock is waited for
  mgrlog::FileTarget target;

  mgrlog::FileTarget Get() {
    std::lock_guard<std::mutex> hold(lock);
    return target;
  }
};

}  // namespace mgrlog

namespace {

constexpr std::uint64_t kMegabyte = 1048576;

std::wstring NameOfPath(const std::wstring& path) { return path.substr(path.find_last_of(L"/\\") + 1); }

std::wstring DefaultLogPath() {
  std::wstring dir;
  Untils::GetModuleDir(dir);
  return dir + L"/VRXSDK.log";
}

}  // namespace

struct CLog::Impl {
  explicit Impl(plat::Clock& c) : clock(c) {
    box->target.roll = [](const std::string& path, int fileCount) { mgrlog::RollOver(path, fileCount, &ZipHistoryLog); };
  }

  plat::Clock& clock;
  std::atomic<bool> closed{false};
  std::atomic<int> level{kInfo};
  std::shared_ptr<mgrlog::TargetBox> box = std::make_shared<mgrlog::TargetBox>();
  mgrlog::LogWriter writer{[box = box](std::string& text) { mgrlog::AppendBlock(box->Get(), text); },
                           clock};
};

// Never freed: a thread that still runs while the process ends (the exit's watchdog, a
// worker its owner's bounded join left behind) may log while the static destructors run.
// The unit is closed among them instead.
CLog* CLog::GetInstance() {
  static CLog* const unit = new CLog(plat::SystemClock());
  static const struct Closer {
    CLog* unit;
    ~Closer() { unit->Close(); }
  } closer{unit};
  return unit;
}

void CLog::Flush() { impl_->writer.Flush(); }

void CLog::Close() {
  impl_->closed = true;
  impl_->writer.Stop();
}

CLog::CLog(plat::Clock& clock) : impl_(std::make_unique<Impl>(clock)) {}

CLog::~CLog() = default;

int CLog::Init(const std::wstring& path, int level) {
  int threshold = level >= 0 ? level : impl_->level.load();
  if (threshold < kTrace || threshold > kFatal) threshold = kOff;
  impl_->level = threshold;
  const std::wstring full = path.empty() ? DefaultLogPath() : path;
  const mgrlog::Limits limits = mgrlog::ReadLimits(NameOfPath(full));
  std::lock_guard<std::mutex> hold(impl_->box->lock);
  impl_->box->target.path = plat::ToUtf8(full);
  impl_->box->target.fileCount = limits.fileCount;
  impl_->box->target.maxBytes = static_cast<std::uint64_t>(limits.fileSizeMb) * kMegabyte;
  return 0;
}

bool CLog::Accepts(int level) const {
  const int threshold = impl_->level.load(std::memory_order_relaxed);
  return threshold < kOff && level >= threshold && !impl_->closed.load(std::memory_order_relaxed);
}

void CLog::Append(int level, const wchar_t* file, int line, const wchar_t* function,
                  const std::wstring& message) noexcept {
  try {
    impl_->writer.Append(
        mgrlog::ComposeRecordNow(impl_->clock, level, file, line, function, message, impl_->level.load() <= kDebug));
  } catch (...) {
  }
}

void CLog::AppendFailure(const char* file, int line) noexcept {
  try {
    impl_->writer.Append(mgrlog::ComposeFailureRecordNow(impl_->clock, file, line));
  } catch (...) {
  }
}
