/*
 * Turns the parts of a log call into one UTF-8 record. The "Now" functions collect the time and
 * the thread on the calling thread, then hand over to the composing functions, which work only
 * from what they are given.
 */
#include "Log/LogRecord.h"

#include <cwchar>

#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/Thread.h"
#include "plat/Tick.h"

namespace mgrlog {

namespace {

const wchar_t* TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

std::wstring TimeText(const plat::SYSTEMTIME& t) {
  // Widens char by char, which is enough for the digits and punctuation of a time stamp.
  const std::string text = plat::TimeStampText(t);
  return std::wstring(text.begin(), text.end());
}

const wchar_t* LevelName(int level) {
  static constexpr const wchar_t* kNames[] = {L"[TRACE]", L"[DEBUG]", L"[INFO]", L"[WARN]",
                                              L"[ERROR]", L"[FATAL]", L"[UNKNWN]"};
  // Index 6 is the name for levels outside 0 to 5, so kOff (6) also gets it.
  return level >= 0 && level < 6 ? kNames[level] : kNames[6];
}

// Put together piece by piece in UTF-8: every call of the log composes one, on the
// caller's thread.
std::string ComposeRecord(const RecordFields& f, bool withFunction) {
  // Null names become empty texts here, since wcslen below must not be given null.
  const wchar_t* file = TextOrEmpty(f.file);
  const wchar_t* function = TextOrEmpty(f.function);
  std::string record = plat::TimeStampText(f.time);
  // Only an estimate: 96 covers the fixed parts, and characters that need several UTF-8 bytes may
  // still make the string grow.
  record.reserve(96 + std::wcslen(file) + std::wcslen(function) + (f.message ? f.message->size() : 0));
  record.append(" ").append(plat::ToUtf8(LevelName(f.level)));
  record.append("\tProcess[").append(std::to_string(static_cast<int>(f.processId)));
  record.append("]\tThread[").append(std::to_string(static_cast<int>(f.threadId))).append("]\t");
  record.append(plat::ToUtf8(file)).append(":").append(std::to_string(f.line));
  if (withFunction) record.append(" \t").append(plat::ToUtf8(function)).append(":");
  record.append("\r\n");
  if (f.message) record.append(plat::ToUtf8(*f.message));
  // Ends the message line and adds an empty line between records.
  record.append("\r\n\r\n");
  return record;
}

std::string ComposeFailureRecord(const plat::SYSTEMTIME& time, plat::DWORD threadId, const char* file,
                                 int line) {
  // Level 4 gives "[ERROR]". The message text is fixed, because the caller's format could not be
  // used.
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
  // Only the address is kept; message outlives fields, which is used up before this call returns.
  fields.message = &message;
  return ComposeRecord(fields, withFunction);
}

std::string ComposeFailureRecordNow(plat::Clock& clock, const char* file, int line) {
  return ComposeFailureRecord(clock.LocalTime(), plat::GetCurrentThreadId(), file, line);
}

}  // namespace mgrlog
