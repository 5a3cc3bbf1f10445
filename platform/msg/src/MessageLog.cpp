/*
 * Passes the message core's log lines to one process-wide sink, or to standard error while none is
 * set, and holds the stall limit for sends, which starts from the environment and can be replaced
 * later.
 */
#include "plat/msg/MessageLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "CoreLog.h"

namespace plat {

namespace {

// The sink's lock is a leaf; the sink runs on a copy, outside it.
struct Sink {
  std::mutex lock;
  MessageLogSink sink;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

void WriteToStandardError(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
}

DWORD LimitFromEnvironment() {
  const char* text = std::getenv("ORVANE_SEND_STALL_MS");
  // Text that does not start with a number gives 0, the same as an unset variable.
  return text ? static_cast<DWORD>(std::strtoul(text, nullptr, 10)) : 0;
}

std::atomic<DWORD>& StallLimit() {
  static std::atomic<DWORD> limit{LimitFromEnvironment()};
  return limit;
}

}  // namespace

void SetMessageLogSink(MessageLogSink sink) {
  Sink& s = TheSink();
  std::lock_guard lock(s.lock);
  // The swap leaves the old sink in the parameter, so it is destroyed after the lock is released.
  std::swap(s.sink, sink);
}

void SetSendStallLimit(DWORD ms) { StallLimit().store(ms); }

void WriteCoreLog(const std::string& line) {
  MessageLogSink sink;
  {
    Sink& s = TheSink();
    std::lock_guard lock(s.lock);
    sink = s.sink;
  }
  if (sink) {
    sink(line);
  } else {
    WriteToStandardError(line);
  }
}

DWORD SendStallLimit() { return StallLimit().load(); }

}  // namespace plat
