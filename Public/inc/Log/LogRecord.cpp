#include "Log/LogRecord.h"

#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/Thread.h"

namespace mgrlog {

namespace {

const wchar_t* TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

std::wstring TimeText(const plat::SYSTEMTIME& t) {
  return plat::Format(L"%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                      t.wSecond, t.wMilliseconds);
}

const wchar_t* LevelName(int level) {
  static constexpr const wchar_t* kNames[] = {L"[TRACE]", L"[DEBUG]", L"[INFO]", L"[WARN]",
                                              L"[ERROR]", L"[FATAL]", L"[UNKNWN]"};
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

std::string ComposeRecord(const RecordFields& f, bool withFunction) {
  const std::wstring message = f.message ? *f.message : std::wstring();
  const std::wstring time = TimeText(f.time);
  const int pid = static_cast<int>(f.processId);
  const int tid = static_cast<int>(f.threadId);
  if (withFunction) {
    return plat::ToUtf8(plat::Format(L"%s %s\tProcess[%d]\tThread[%d]\t%s:%d \t%s:\r\n%s\r\n\r\n", time,
                                     LevelName(f.level), pid, tid, TextOrEmpty(f.file), f.line,
                                     TextOrEmpty(f.function), message));
  }
  return plat::ToUtf8(plat::Format(L"%s %s\tProcess[%d]\tThread[%d]\t%s:%d\r\n%s\r\n\r\n", time,
                                   LevelName(f.level), pid, tid, TextOrEmpty(f.file), f.line, message));
}

std::string ComposeFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId, const char* file,
                                 int line) {
  return plat::ToUtf8(plat::Format(L"%s %s\t%d %s:%d \t%s:\t%s", TimeText(time), LevelName(4),
                                   static_cast<int>(threadId), file, line, L"CLog::Log",
                                   L"Exception error,the params invalid"));
}

std::string ComposeRecordNow(plat::Clock& clock, int level, const wchar_t* file, int line, const wchar_t* function,
                             const std::wstring& message, bool withFunction) {
  RecordFields fields;
  fields.time = clock.LocalTime();
  fields.level = level;
  fields.processId = plat::GetCurrentProcessId();
  fields.threadId = plat::GetCurrentThreadId();
  fields.file = file;
  fields.line = line;
  fields.function = function;
  fields.message = &message;
  return ComposeRecord(fields, withFunction);
}

std::string ComposeFailureRecordNow(plat::Clock& clock, const char* file, int line) {
  return ComposeFailureRecord(clock.LocalTime(), plat::GetCurrentThreadId(), file, line);
}

}  // namespace mgrlog
