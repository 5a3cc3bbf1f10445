/*
 * Sends function entry and exit records through one process-wide trace writer. InitTrace opens the
 * writer and raises the open flag last; WriteTrace and the XTrace destructor check that flag
 * first, so until then nothing is sent. An XTrace notes the tick, the thread's processor time and
 * a sequence number when built, and its destructor turns the first two into elapsed time and
 * processor share.
 */
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "XLogger/CMemWriter.h"
#include "XLogger/Connection.h"
#include "XLogger/RecordFormat.h"
#include "XLogger/XLogUtil.h"
#include "XLogger/XLogger.h"
#include "XLogger/XTrace.h"
#include "plat/Clock.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace XLOGGER {

namespace {
constexpr std::size_t kTraceMax = 1008;

struct TraceState {
  XLogger logger;  // holds the trace writer once open
  std::atomic<int> openCount{0};
  std::atomic<bool> open{false};
  std::atomic<long> sequence{0};
  long processors = 1;
};

TraceState& Trace() {
  // The state is never deleted, so an XTrace that ends during static destruction still finds it
  // alive.
  static TraceState* state = new TraceState;  // left open until the process ends
  return *state;
}

std::uint64_t ThreadCpuNs() {
  timespec now{};
  if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(now.tv_nsec);
}

void CopyBounded(char* to, std::size_t size, const char* from) {
  std::snprintf(to, size, "%s", from != nullptr ? from : "");
}
}  // namespace

int InitTrace() {
  TraceState& trace = Trace();
  if (++trace.openCount > 1) return 1;
  const std::string documents = plat::DocumentsDir();
  if (documents.empty()) {
    XLOG_DIAG("查询日志存储路径失败:");
    return 0;
  }
  const std::string folder = documents + "/VRX/log/xlog/";
  const plat::SYSTEMTIME t = plat::ProcessClock().LocalTime();
  char config[1024];
  // Doubled percent signs reach the writer as single ones (%%Y becomes %Y). The time parts are not
  // padded: 3 May, 14:07 gives "OrvaneMgrBackupXLog 53147.txt".
  std::snprintf(config, sizeof config,
                "FileName=%s%s %d%d%d%d.txt,LogFormat=%%Y/%%m/%%d %%H:%%M:%%S %%03N %%05P %%05T,BackupDays=10,FileSize=40",
                folder.c_str(), "OrvaneMgrBackupXLog", t.wMonth, t.wDay, t.wHour, t.wMinute);
  const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
  trace.processors = cpus > 0 ? cpus : 1;
  // Back to 0 before Open, so that after a refused Open the next call tries again.
  trace.openCount = 0;
  if (trace.logger.Open(nullptr, nullptr, 0, plat::FromUtf8(config).c_str()) != 1) return 0;
  trace.openCount = 1;
  trace.open = true;
  return 1;
}

int WriteTrace(const char* format, ...) {
  if (!Trace().open.load()) return 0;
  char text[kTraceMax + 1];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return 0;
  // vsnprintf returns the length it wanted, not what it wrote: for a text of 1500 bytes n is 1500,
  // and the 1008 bytes that fit are sent.
  return SendTrace(Trace().logger, text, std::min<std::size_t>(static_cast<std::size_t>(n), kTraceMax));
}

double CalcCpuUsage(std::uint64_t startCpuNs, long elapsedMs) {
  if (elapsedMs <= 100) return 0.0;
  const std::uint64_t now = ThreadCpuNs();
  if (now == 0 || now < startCpuNs) return 0.0;
  const std::uint64_t used100ns = (now - startCpuNs) / 100;
  // Nanoseconds / 10000 / milliseconds is already a percentage. 200 ms of processor time in 1000
  // ms on 4 processors: 200000000 / 100 / 100 / 4 = 5000, and 5000 / 1000 = 5.0.
  return static_cast<double>(used100ns / 100 / static_cast<std::uint64_t>(Trace().processors)) /
         static_cast<double>(elapsedMs);
}

XTrace::XTrace(const char* function, const char* file, int line)
    : startTick_(plat::ProcessClock().TickCount()), startCpuNs_(ThreadCpuNs()), line_(line),
      sequence_(++Trace().sequence) {
  CopyBounded(file_, sizeof file_, file);
  CopyBounded(function_, sizeof function_, function);
  WriteTrace("1|%s|%s|%d|%ld", function_, file_, line_, sequence_);
}

XTrace::~XTrace() {
  if (!Trace().open.load()) return;
  const long elapsed = static_cast<long>(plat::ProcessClock().TickCount() - startTick_);
  // The entry record's sequence number again, which pairs the two. ThreadCpuNs reads the calling
  // thread's clock, so a trace must end on the thread that built it.
  WriteTrace("0|%s|%s|%d|%ld|%ld|%.1lf", function_, file_, line_, sequence_, elapsed,
             CalcCpuUsage(startCpuNs_, elapsed));
}

}  // namespace XLOGGER
