#include "server/src/log/LogRecord.h"

#include <cstdio>

#include "plat/Format.h"
#include "server/src/log/LogMask.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

std::string LogTimeStamp(const plat::SYSTEMTIME& t) {
  char text[48];
  const int n = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned{t.wYear},
                              unsigned{t.wMonth}, unsigned{t.wDay}, unsigned{t.wHour}, unsigned{t.wMinute},
                              unsigned{t.wSecond}, unsigned{t.wMilliseconds});
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

const char* LogLevelName(int level) {
  static constexpr const char* kNames[] = {"[TRACE]", "[DEBUG]", "[INFO]", "[WARN]",
                                           "[ERROR]", "[FATAL]", "[UNKNWN]"};
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

// Put together piece by piece: every call of the log composes one, on the caller's thread.
std::string ComposeLogRecord(const LogRecordFields& f, bool withFunction) {
  std::string record = LogTimeStamp(f.time);
  record.append(" ").append(LogLevelName(f.level));
  record.append("\tProcess[").append(std::to_string(f.processId));
  record.append("]\tThread[").append(std::to_string(f.threadId)).append("]\t");
  record.append(OrEmpty(f.file)).append(":").append(std::to_string(f.line));
  if (withFunction) record.append(" \t").append(OrEmpty(f.function)).append(":");
  record.append("\r\n").append(MaskCredentials(f.message)).append("\r\n\r\n");
  return record;
}

std::string ComposeFormatFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId,
                                       const char* file, int line) {
  return plat::Format("%s %s\t%u %s:%d \t%s:\t%s", LogTimeStamp(time), LogLevelName(4), threadId,
                      file, line, "CLog::Log", "Exception error,the params invalid");
}
