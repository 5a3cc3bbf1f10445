#include "server/src/log/LogRecord.h"

#include <cstring>

#include "plat/Format.h"
#include "server/src/log/LogMask.h"

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

// Written digit by digit, as "%0<width>u" would (wider values keep all their digits): every
// record starts with one.
void AppendDigits(std::string& out, unsigned value, int width) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n < width) digits[n++] = '0';
  while (n > 0) out += digits[--n];
}

}  // namespace

std::string LogTimeStamp(const plat::SYSTEMTIME& t) {
  std::string text;
  text.reserve(24);
  AppendDigits(text, t.wYear, 4);
  text += '-';
  AppendDigits(text, t.wMonth, 2);
  text += '-';
  AppendDigits(text, t.wDay, 2);
  text += ' ';
  AppendDigits(text, t.wHour, 2);
  text += ':';
  AppendDigits(text, t.wMinute, 2);
  text += ':';
  AppendDigits(text, t.wSecond, 2);
  text += '.';
  AppendDigits(text, t.wMilliseconds, 3);
  return text;
}

const char* LogLevelName(int level) {
  static constexpr const char* kNames[] = {"[TRACE]", "[DEBUG]", "[INFO]", "[WARN]",
                                           "[ERROR]", "[FATAL]", "[UNKNWN]"};
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

// Put together piece by piece: every call of the log composes one, on the caller's thread.
std::string ComposeLogRecord(const LogRecordFields& f, bool withFunction) {
  const char* file = OrEmpty(f.file);
  const char* function = OrEmpty(f.function);
  std::string record;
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
  return plat::Format("%s %s\t%u %s:%d \t%s:\t%s", LogTimeStamp(time), LogLevelName(4), threadId,
                      file, line, "CLog::Log", "Exception error,the params invalid");
}
