#include "server/src/log/LogRecord.h"

#include "plat/Format.h"
#include "server/src/log/LogMask.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

std::string LogTimeStamp(const plat::SYSTEMTIME& t) {
  return plat::Format("%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond, t.wMilliseconds);
}

const char* LogLevelName(int level) {
  static constexpr const char* kNames[] = {"[TRACE]", "[DEBUG]", "[INFO]", "[WARN]",
                                           "[ERROR]", "[FATAL]", "[UNKNWN]"};
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

std::string ComposeLogRecord(const LogRecordFields& f, bool withFunction) {
  const std::string message = MaskCredentials(f.message);
  const std::string head = LogTimeStamp(f.time) + " " + LogLevelName(f.level);
  if (withFunction) {
    return plat::Format("%s\tProcess[%u]\tThread[%u]\t%s:%d \t%s:\r\n%s\r\n\r\n", head, f.processId,
                        f.threadId, OrEmpty(f.file), f.line, OrEmpty(f.function), message);
  }
  return plat::Format("%s\tProcess[%u]\tThread[%u]\t%s:%d\r\n%s\r\n\r\n", head, f.processId,
                      f.threadId, OrEmpty(f.file), f.line, message);
}

std::string ComposeFormatFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId,
                                       const char* file, int line) {
  return plat::Format("%s %s\t%u %s:%d \t%s:\t%s", LogTimeStamp(time), LogLevelName(4), threadId,
                      file, line, "CLog::Log", "Exception error,the params invalid");
}
