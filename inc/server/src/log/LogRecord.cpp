/*
 * Lays out the text of log records: a head line with time, level, process, thread and source
 * place, then the message with its secrets masked, then an empty line. Format failures get a
 * one-line record of their own.
 */
#include "server/src/log/LogRecord.h"

#include <cstring>

#include "plat/Format.h"
#include "server/src/log/LogMask.h"

namespace {

// A null pointer must not reach strlen or append.
const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

std::string LogTimeStamp(const plat::SYSTEMTIME& t) { return plat::TimeStampText(t); }

const char* LogLevelName(int level) {
  static constexpr const char* kNames[] = {"[TRACE]", "[DEBUG]", "[INFO]", "[WARN]",
                                           "[ERROR]", "[FATAL]", "[UNKNWN]"};
  // Levels outside 0 to 5, LOG_OFF among them, share the last name, so the index stays inside the
  // table.
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

// Put together piece by piece: every call of the log composes one, on the caller's thread.
std::string ComposeLogRecord(const LogRecordFields& f, bool withFunction) {
  const char* file = OrEmpty(f.file);
  const char* function = OrEmpty(f.function);
  std::string record;
  // The 96 is an allowance for the fixed parts; a longer record just makes the string grow.
  record.reserve(96 + std::strlen(file) + std::strlen(function) + f.message.size());
  record.append(LogTimeStamp(f.time));
  record.append(" ").append(LogLevelName(f.level));
  record.append("\tProcess[").append(std::to_string(f.processId));
  record.append("]\tThread[").append(std::to_string(f.threadId)).append("]\t");
  record.append(file).append(":").append(std::to_string(f.line));
  if (withFunction) record.append(" \t").append(function).append(":");
  record.append("\r\n");
  AppendMasked(record, f.message);
  record.append("\r\n\r\n");
  return record;
}

std::string ComposeFormatFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId,
                                       const char* file, int line) {
  // Level 4 gives "[ERROR]", whatever level the failed call had.
  return plat::Format("%s %s\t%u %s:%d \t%s:\t%s", LogTimeStamp(time), LogLevelName(4), threadId,
                      file, line, "CLog::Log", "Exception error,the params invalid");
}
